#pragma once
// The computer match's turn and foul messages (see TurnNotices): read from
// the controller, the seats and the pocket bookkeeping each frame, announced
// when the turn changes hands. The human is the device's player.
#include "shot/TurnNotices.h"

namespace pool {

class TurnNoticesAI : public TurnNotices {
public:
    void Update() override;

private:
    int lastHolder_ = 0;
    bool cueBallDown_ = false;  // the cue ball was pocketed since the turn last changed
};

}  // namespace pool
