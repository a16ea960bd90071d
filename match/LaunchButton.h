#pragma once
// The online launch control (see LaunchControl): the player object owned by
// this peer shoots.
#include "shot/LaunchControl.h"

namespace pool {

class LaunchButton : public LaunchControl<LaunchButton> {
public:
    static constexpr int kUpdateOrder = 5;  // before Player

    // The first player object owned by this peer plays its shot; none, nothing happens.
    void LaunchBall();
};

}  // namespace pool
