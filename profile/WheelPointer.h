#pragma once
// The wheel's fixed pointer: a sector whose trigger enters the pointer's
// becomes the wheel's pending reward.
#include "engine/Component.h"

namespace pool {

class WheelPointer : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace pool
