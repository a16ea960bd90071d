#include "online/LobbyManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "online/Loading.h"
#include "online/NetworkManager.h"
#include "profile/SavedData.h"

namespace pool {

void LobbyManager::Play(int stake, void (NetworkManager::*joinLobby)()) {
    if (SavedData::GetCoins() < stake) {
        GameObject* error = scene().FindWithTag("ErrorUI");
        Text* label = error ? error->GetComponent<Text>() : nullptr;
        if (POOL_ASSERT(label != nullptr, "the stake scene needs a Text tagged \"ErrorUI\""))
            label->text = NetworkManager::kNotEnoughMoney;
        return;
    }
    NetworkManager* network = scene().FindFirst<NetworkManager>();
    Loading* loading = scene().FindFirst<Loading>(true);
    if (!POOL_ASSERT(network && loading, "the stake scene needs a NetworkManager and a Loading overlay")) return;
    (network->*joinLobby)();
    loading->StartLoading();
}

void LobbyManager::Play100() { Play(100, &NetworkManager::JoinLobby1); }
void LobbyManager::Play500() { Play(500, &NetworkManager::JoinLobby2); }
void LobbyManager::Play1000() { Play(1000, &NetworkManager::JoinLobby3); }
void LobbyManager::Play5000() { Play(5000, &NetworkManager::JoinLobby4); }
void LobbyManager::Play20000() { Play(20000, &NetworkManager::JoinLobby5); }
void LobbyManager::Play50000() { Play(50000, &NetworkManager::JoinLobby6); }

}  // namespace pool
