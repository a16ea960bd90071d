#pragma once
// A circle of `radius` (local units, scaled by the largest x-y scale) around `offset`.
#include "engine/physics2d/Collider2D.h"

namespace pool {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void WorldShape(std::vector<Vector2>& polygon, Vector2& circleCenter, float& radius) const override;
};

}  // namespace pool
