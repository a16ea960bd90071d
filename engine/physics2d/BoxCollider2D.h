#pragma once
// A rectangle of `size` (local x-y units) around `offset`.
#include "engine/physics2d/Collider2D.h"

namespace pool {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size = {1.0f, 1.0f};
    void WorldShape(std::vector<Vector2>& polygon, Vector2& circleCenter, float& radius) const override;
};

}  // namespace pool
