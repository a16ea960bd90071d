#pragma once
// The matchmaking overlay, on the progress-bar image whose fill it drives:
// the bar fills at `loadingSpeed` per second, the opponent slot cycles random
// portraits every 0.2 s, and once the bar is full and the client is in its
// lobby the room search is asked for, once.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

namespace pool {

class GameObject;
class Image;

class Loading : public Component {
public:
    static constexpr float kAvatarPeriod = 0.2f;  // seconds between portraits

    Handle<GameObject> lobbyMenu;
    Handle<GameObject> loadingMenu;
    bool startLoading = false;
    std::vector<Sprite> avatars;
    Handle<Image> AvatarImage;
    float loadingSpeed = 0.2f;  // fill per second
    bool start = false;

    // Hides the stake buttons, shows the overlay and starts filling the bar.
    void StartLoading();
    // Shows a portrait drawn at random from `avatars` in the opponent slot.
    void chnageAvatar();

    void Start() override { start = true; }
    void Update() override;
};

}  // namespace pool
