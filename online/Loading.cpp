/*
 * Runs the matchmaking wait on two flags. StartLoading swaps the menus and sets startLoading;
 * Update then advances the bar each frame, and clears the flag once the search is due.
 */
#include "online/Loading.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "online/NetworkManager.h"

namespace pool {

void Loading::StartLoading() {
    if (GameObject* menu = lobbyMenu.Get()) menu->SetActive(false);
    if (GameObject* menu = loadingMenu.Get()) menu->SetActive(true);
    startLoading = true;
}

void Loading::chnageAvatar() {
    Image* slot = AvatarImage.Get();
    if (!slot || avatars.empty()) return;
    slot->texture = avatars[engine().Random().Range(0, static_cast<int32_t>(avatars.size()))].texture;
}

void Loading::Update() {
    if (!startLoading) return;
    auto* bar = gameObject().GetComponent<Image>();
    if (!bar) return;
    // Tested only once loading has begun, and cleared at once so that the repeating timer is
    // registered a single time.
    if (start) {
        start = false;
        chnageAvatar();
        Every(kAvatarPeriod, kAvatarPeriod, [this] { chnageAvatar(); });
    }
    bar->fillAmount = std::min(1.0f, bar->fillAmount + loadingSpeed * engine().Time().deltaTime);
    platform::MultiplayerClient* client = engine().MultiplayerClient();
    // The exact comparison is sound because std::min yields exactly 1.0f at the cap; a full bar
    // keeps waiting here until the lobby is joined.
    if (bar->fillAmount == 1.0f && client && client->State() == platform::ClientState::joinedLobby) {
        if (auto* network = scene().FindFirst<NetworkManager>()) network->JoinRandomRoom();
        startLoading = false;
    }
}

}  // namespace pool
