#include "online/MainMenuManager.h"

#include <string>

#include "ads/AdsManager.h"
#include "common/Log.h"
#include "common/Utf8.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"

namespace pool {

void MainMenuManager::Start() {
    if (AdsManager::instance)
        AdsManager::instance->ShowInterstitial();
    else
        Log("MainMenuManager: no advert manager in this run");
}

void MainMenuManager::Update() {
    Text* label = playerNameUI.Get();
    platform::MultiplayerClient* client = engine().MultiplayerClient();
    if (!label || !client) return;
    // Set (and so fit) only when the name changes: a long name costs its fit once, not every frame.
    std::string name = client->LocalPlayerName();
    if (hasShownName_ && name == shownName_) return;
    hasShownName_ = true;
    shownName_ = name;
    label->text = SanitizedForDisplay(name, kMaxShownCharacters);
}

}  // namespace pool
