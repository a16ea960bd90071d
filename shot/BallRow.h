#pragma once
// One player's ball-HUD row in either match kind: seven icons showing that
// player's group, lit for each pocketed ball; scoredBalls counts the lit ones.
// `Derived` is the row type the scene lists; it gives MakeBallsSolidOnly and
// MakeBallsStripeOnly for its own icons.
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace pool {

template <class Derived>
class BallRow : public Component {
public:
    int player = 1;  // player id (seat) this row belongs to
    int scoredBalls = 0;

    // This row's player gets the solids and the other row the stripes.
    void MakeBallsSolid() { Assign(true); }
    void MakeBallsStripe() { Assign(false); }
    void IncrementScoredBalls() { ++scoredBalls; }

private:
    // Own row and other row: the last match of each in scene order, both starting at the first row.
    void Assign(bool ownSolid) {
        std::vector<Derived*> rows = scene().template FindAll<Derived>();
        if (rows.empty()) return;
        Derived* own = rows.front();
        Derived* other = rows.front();
        for (Derived* row : rows) (row->player == player ? own : other) = row;
        if (ownSolid) {
            own->MakeBallsSolidOnly();
            other->MakeBallsStripeOnly();
        } else {
            own->MakeBallsStripeOnly();
            other->MakeBallsSolidOnly();
        }
    }
};

}  // namespace pool
