#pragma once
// Base of the 2D colliders: shapes in the x-y plane of the object's world
// transform (position x, y; rotation about z; scale x, y). Overlaps are
// checked once a frame; a pair with at least one trigger raises
// OnTriggerEnter2D/Stay2D/Exit2D on both objects.
#include <vector>

#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset;  // local x-y offset of the shape

    // The shape in world x-y: a convex polygon (counter-clockwise or clockwise),
    // or a circle when `radius` comes back >= 0 and the polygon is empty.
    virtual void WorldShape(std::vector<Vector2>& polygon, Vector2& circleCenter, float& radius) const = 0;
    // True when the two colliders' shapes overlap now.
    static bool Overlap(const Collider2D& a, const Collider2D& b);

    void Awake() override;
    void OnDestroy() override;

protected:
    Vector2 ToWorld(Vector2 local) const;
    // Largest absolute x-y scale (circles).
    float WorldRadiusScale() const;
};

}  // namespace pool
