#pragma once
// One sector of the wheel: its value is the integer printed on its own label
// (a Text on this object or its children). It is read on creation, so a
// sector already under the pointer in the first frame pays its value, and
// again when the sector starts.
#include "engine/Component.h"

namespace pool {

class WheelReward : public Component {
public:
    int chipReward = 0;  // coins

    void Awake() override;
    void Start() override;

private:
    void ReadLabel();
};

}  // namespace pool
