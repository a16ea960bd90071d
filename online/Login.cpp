#include "online/Login.h"

#include <string>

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
    SavedData::SaveUsername(name);
    if (SavedData::GetFirstLogin() == 0) {
        Bank* bank = scene().FindFirst<Bank>();
        if (POOL_ASSERT(bank != nullptr, "the login scene needs a Bank")) bank->AddCoins(kFirstLoginCoins);
        SavedData::SaveCue_1_Status(SavedData::kCueInUse);
        SavedData::SaveFirstLogin(1);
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
    if (POOL_ASSERT(network != nullptr, "the login scene needs a NetworkManager")) network->ConnectToMasterServer();
}

void Login::DeleteAll() { engine().Settings().DeleteAll(); }

}  // namespace pool
