#pragma once
// The catch volume under the pockets: books every pocketed ball. The cue ball
// is held above its spot; an object ball gives the groups their first owner,
// settles an open choice, lights its HUD icon and leaves the table.
#include "engine/Component.h"

namespace pool {

class ShredderAI : public Component {
public:
    bool isFirstBallScored = false;
    bool blackBallScored = false;
    bool whiteBallScored = false;  // in the current shot; cleared when it is resolved

    static constexpr float kRespotHeight = 0.5f;  // units above the cue ball's start spot

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pool
