#pragma once
// A box collider; `size` is the full edge length per axis, scaled by the object's scale.
#include "engine/physics/Collider.h"

namespace pool {

class BoxCollider : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);
    float IntersectRay(Vector3 origin, Vector3 direction) const override;

protected:
    void FillShape(platform::ColliderDef& def, Vector3 scale) const override;
    void ResizeLive() override;

private:
    Vector3 size_ = Vector3::One();
};

}  // namespace pool
