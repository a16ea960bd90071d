#include "engine/physics2d/BoxCollider2D.h"

namespace pool {

void BoxCollider2D::WorldShape(std::vector<Vector2>& polygon, Vector2&, float& radius) const {
    Vector2 h = size * 0.5f;
    polygon = {ToWorld({-h.x, -h.y}), ToWorld({h.x, -h.y}), ToWorld({h.x, h.y}), ToWorld({-h.x, h.y})};
    radius = -1;
}

}  // namespace pool
