#include "engine/physics2d/PolygonCollider2D.h"

namespace pool {

void PolygonCollider2D::WorldShape(std::vector<Vector2>& polygon, Vector2&, float& radius) const {
    polygon.clear();
    for (Vector2 p : points) polygon.push_back(ToWorld(p));
    radius = -1;
}

}  // namespace pool
