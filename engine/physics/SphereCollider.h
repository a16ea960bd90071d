#pragma once
// A sphere collider; the radius is scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace pool {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    // The radius in world units: scaled by the largest axis of the world scale.
    float WorldRadius() const;
    void SetRadius(float radius);
    float IntersectRay(Vector3 origin, Vector3 direction) const override;

protected:
    void FillShape(platform::ColliderDef& def, Vector3 scale) const override;
    void ResizeLive() override;

private:
    float radius_ = 0.5f;
};

}  // namespace pool
