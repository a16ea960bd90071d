#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace pool {

void BoxCollider::SetSize(Vector3 size) {
    size_ = size;
    ResizeLive();
}

void BoxCollider::FillShape(platform::ColliderDef& def, Vector3 scale) const {
    def.shape = platform::ShapeType::box;
    def.halfExtents = Vector3::Scale(size_, scale) * 0.5f;
}

void BoxCollider::ResizeLive() {
    if (auto* w = World()) w->SetBoxHalfExtents(colliderId(), Vector3::Scale(size_, WorldScale()) * 0.5f);
}

float BoxCollider::IntersectRay(Vector3 origin, Vector3 direction) const {
    // Slab test in the object's local frame; an affine map keeps the ray parameter.
    const Transform& t = transform();
    Vector3 o = t.InverseTransformPoint(origin);
    Vector3 d = t.InverseTransformPoint(origin + direction) - o;
    Vector3 lo = center() - size_ * 0.5f;
    Vector3 hi = center() + size_ * 0.5f;
    float tMin = -1e30f, tMax = 1e30f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < los[i] || os[i] > his[i]) return -1.0f;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i];
        float b = (his[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        tMin = std::max(tMin, a);
        tMax = std::min(tMax, b);
        if (tMin > tMax) return -1.0f;
    }
    if (tMax < 0) return -1.0f;
    return tMin >= 0 ? tMin : tMax;
}

}  // namespace pool
