#pragma once
// One player's ball-HUD row in the online match: seven icons showing that
// player's group, lit for each pocketed ball; scoredBalls counts the lit ones.
// The icons change only through their own remote calls, so both peers agree.
#include <vector>

#include "engine/Component.h"

namespace pool {

class BallUITexture;

class BallsUI : public Component {
public:
    int player = 1;  // player id this row belongs to
    int scoredBalls = 0;

    // This row's player gets the solids and the other row the stripes.
    void MakeBallsSolid();
    void MakeBallsStripe();
    void MakeBallsSolidOnly();
    void MakeBallsStripeOnly();
    void IncrementScoredBalls() { ++scoredBalls; }
    void IncrementScoredBalls_RPC() { ++scoredBalls; }
    // The icons under this row, in child order.
    std::vector<BallUITexture*> Icons() const;

private:
    void Assign(bool ownSolid);
};

}  // namespace pool
