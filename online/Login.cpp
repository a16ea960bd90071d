#include "online/Login.h"

#include <string>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/NetworkManager.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {

void Login::Start() {
    if (InputField* field = usernameInput.Get()) field->SetText(SavedData::GetUsername());
}

void Login::LoginToMaster(bool offline) {
    InputField* field = usernameInput.Get();
    if (!POOL_ASSERT(field != nullptr, "Login needs its name field")) return;
    // Only the empty name is refused; any other text, blanks included, is the player's choice.
    const std::string name = field->text();
    if (name.empty()) {
        if (Text* error = errorUI.Get()) error->text = kEnterName;
        return;
    }
    if (SavedData::GetFirstLogin() == 0) {
        // The grant, the cue and the mark that it was given are one commit:
        // a game killed in between neither pays twice nor loses the grant.
        platform::SettingsBatch first;
        first.SetString(SavedData::USERNAME_KEY, name)
            .SetInt(SavedData::CUE_1_STATUS_KEY, SavedData::kCueInUse)
            .SetInt(SavedData::FIRST_LOGIN_KEY, 1);
        Bank* bank = scene().FindFirst<Bank>();
        if (POOL_ASSERT(bank != nullptr, "the login scene needs a Bank") &&
            !bank->AddCoins(kFirstLoginCoins, first))
            Log("the starting coins were not given: the profile cannot be saved");
    } else {
        SavedData::SaveUsername(name);
    }
    platform::MultiplayerClient* client = engine().MultiplayerClient();
    if (offline) {
        if (client) {
            client->SetOfflineMode(true);
            // The menus show the service's player name; offline it is the typed one too.
            client->SetLocalPlayerName(name);
        }
        engine().Scenes().LoadScene("Main");
        return;
    }
    if (client) client->SetOfflineMode(false);
    NetworkManager* network = scene().FindFirst<NetworkManager>();
    if (POOL_ASSERT(network != nullptr, "the login scene needs a NetworkManager"))
        network->ConnectToMasterServer();
}

void Login::DeleteAll() {
    engine().Settings().DeleteAll();
}

}  // namespace pool
