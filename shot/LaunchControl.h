#pragma once
// The launch control both match kinds share: once the power slider has been
// dragged and the finger lifts, the seat of this device shoots. `Derived`
// names that seat through its LaunchBall, and states its own kUpdateOrder so
// the shot reads the slider before the seat sets it back to 0 on release.
#include "engine/Component.h"
#include "engine/Engine.h"

namespace pool {

template <class Derived>
class LaunchControl : public Component {
public:
    bool dragging = false;  // the slider was dragged since the last launch

    void Update() override {
        if (!engine().Input().pointerHeld && dragging) {
            static_cast<Derived*>(this)->LaunchBall();
            dragging = false;
        }
    }

    // Wired to the slider's drag: arms while the pointer is held.
    void Drag() {
        if (engine().Input().pointerHeld) dragging = true;
    }

    // Wired to the button: shoots and disarms.
    void Launch() {
        static_cast<Derived*>(this)->LaunchBall();
        dragging = false;
    }
};

}  // namespace pool
