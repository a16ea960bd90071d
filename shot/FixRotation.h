#pragma once
// Keeps its object's world rotation as it was at creation, whatever its parent does.
#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class FixRotation : public Component {
public:
    Quaternion rotation;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace pool
