#pragma once
// The online launch control: once the power slider has been dragged and the
// finger lifts, the local player shoots. Runs before the players so the shot
// reads the slider before the player sets it back to 0 on release.
#include "engine/Component.h"

namespace pool {

class LaunchButton : public Component {
public:
    static constexpr int kUpdateOrder = 5;  // before Player

    bool dragging = false;  // the slider was dragged since the last launch

    void Update() override;

    // Wired to the slider's drag: arms while the pointer is held.
    void Drag();
    // Wired to the button: shoots and disarms.
    void Launch();
    // The first player object owned by this peer plays its shot; none, nothing happens.
    void LaunchBall();
};

}  // namespace pool
