#include "online/MainMenuManager.h"

#include "ads/AdsManager.h"
#include "common/Log.h"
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
    if (label && client) label->text = client->LocalPlayerName();
}

}  // namespace pool
