#pragma once
// The computer match's launch control (see LaunchControl): the human seat shoots.
#include "shot/LaunchControl.h"

namespace pool {

class LaunchButtonAI : public LaunchControl<LaunchButtonAI> {
public:
    static constexpr int kUpdateOrder = 5;  // before PlayerAI

    // The first human seat's LaunchBall.
    void LaunchBall();
    // The first human seat's GiveNextTurn.
    void GiveNextTurn();
};

}  // namespace pool
