#pragma once
// Keeps its object's world rotation as it was at creation, whatever its parent does.
#include <limits>

#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class FixRotation : public Component {
public:
    // Last among the end-of-frame steps, so nothing turns the object after the fix.
    static constexpr int kUpdateOrder = std::numeric_limits<int>::max();

    Quaternion rotation;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace pool
