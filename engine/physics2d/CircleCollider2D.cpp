#include "engine/physics2d/CircleCollider2D.h"

namespace pool {

void CircleCollider2D::WorldShape(std::vector<Vector2>& polygon, Vector2& circleCenter, float& outRadius) const {
    polygon.clear();
    circleCenter = ToWorld({0, 0});
    outRadius = radius * WorldRadiusScale();
}

}  // namespace pool
