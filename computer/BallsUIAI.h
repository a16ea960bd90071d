#pragma once
// One seat's ball-HUD row in the computer match (see BallRow).
#include <vector>

#include "shot/BallRow.h"

namespace pool {

class BallUITextureAI;

class BallsUIAI : public BallRow<BallsUIAI> {
public:
    void MakeBallsSolidOnly();
    void MakeBallsStripeOnly();
    // The icons under this row, in child order.
    std::vector<BallUITextureAI*> Icons() const;
};

}  // namespace pool
