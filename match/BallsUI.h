#pragma once
// One player's ball-HUD row in the online match (see BallRow). The icons
// change only through their own remote calls, so both peers agree.
#include <vector>

#include "shot/BallRow.h"

namespace pool {

class BallUITexture;

class BallsUI : public BallRow<BallsUI> {
public:
    void MakeBallsSolidOnly();
    void MakeBallsStripeOnly();
    void IncrementScoredBalls_RPC() { ++scoredBalls; }
    // The icons under this row, in child order.
    std::vector<BallUITexture*> Icons() const;
};

}  // namespace pool
