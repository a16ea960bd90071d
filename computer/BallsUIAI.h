#pragma once
// One seat's ball-HUD row: seven icons showing the seat's group, lit for each
// pocketed ball; scoredBalls counts the lit ones.
#include <vector>

#include "engine/Component.h"

namespace pool {

class BallUITextureAI;

class BallsUIAI : public Component {
public:
    int player = 1;  // seat this row belongs to
    int scoredBalls = 0;

    // This row's seat gets the solids and the other row the stripes.
    void MakeBallsSolid();
    void MakeBallsStripe();
    void MakeBallsSolidOnly();
    void MakeBallsStripeOnly();
    void IncrementScoredBalls() { ++scoredBalls; }
    // The icons under this row, in child order.
    std::vector<BallUITextureAI*> Icons() const;

private:
    void Assign(bool ownSolid);
};

}  // namespace pool
