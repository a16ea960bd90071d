#pragma once
// The online match's turn and foul messages (see TurnNotices) on this device:
// read from the controller, the two player objects, the pocket bookkeeping
// and the HUD names each frame, announced one frame after the turn changes
// hands, when the turn flags sent with it have arrived too.
#include "shot/TurnNotices.h"

namespace pool {

class TurnNoticesOnline : public TurnNotices {
public:
    void Update() override;

private:
    std::string NameOf(int32_t id);

    int32_t lastHolder_ = 0;
    int32_t changedTo_ = 0;     // the turn changed to this id last frame
    bool cueBallDown_ = false;  // the cue ball was pocketed since the turn last changed
};

}  // namespace pool
