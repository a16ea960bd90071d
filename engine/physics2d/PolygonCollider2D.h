#pragma once
// A convex polygon through `points` (local x-y, either winding), shifted by `offset`.
#include "engine/physics2d/Collider2D.h"

namespace pool {

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;
    void WorldShape(std::vector<Vector2>& polygon, Vector2& circleCenter, float& radius) const override;
};

}  // namespace pool
