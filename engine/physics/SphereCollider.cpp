#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace pool {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ResizeLive();
}

float SphereCollider::WorldRadius() const {
    Vector3 s = WorldScale();
    return radius_ * std::max({s.x, s.y, s.z});
}

void SphereCollider::FillShape(platform::ColliderDef& def, Vector3 scale) const {
    def.shape = platform::ShapeType::sphere;
    def.radius = radius_ * std::max({scale.x, scale.y, scale.z});
}

void SphereCollider::ResizeLive() {
    if (auto* w = World()) {
        Vector3 s = WorldScale();
        w->SetSphereRadius(colliderId(), radius_ * std::max({s.x, s.y, s.z}));
    }
}

float SphereCollider::IntersectRay(Vector3 origin, Vector3 direction) const {
    float r = WorldRadius();
    Vector3 c = transform().TransformPoint(center());
    Vector3 oc = origin - c;
    float b = Vector3::Dot(oc, direction);
    float q = oc.SqrMagnitude() - r * r;
    float disc = b * b - q;
    if (disc < 0) return -1.0f;
    float root = std::sqrt(disc);
    float t = -b - root;
    if (t < 0) t = -b + root;
    return t;
}

}  // namespace pool
