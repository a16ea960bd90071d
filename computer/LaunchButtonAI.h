#pragma once
// The computer match's launch control: once the power slider has been dragged
// and the finger lifts, the human seat shoots. Runs before the seats so the
// shot reads the slider before the seat sets it back to 0 on release.
#include "engine/Component.h"

namespace pool {

class LaunchButtonAI : public Component {
public:
    static constexpr int kUpdateOrder = 5;  // before PlayerAI

    bool dragging = false;  // the slider was dragged since the last launch

    void Update() override;

    // Wired to the slider's drag: arms while the pointer is held.
    void Drag();
    // Wired to the button: shoots and disarms.
    void Launch();
    // The first human seat's LaunchBall.
    void LaunchBall();
    // The first human seat's GiveNextTurn.
    void GiveNextTurn();
};

}  // namespace pool
