#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics2d/Physics2D.h"

namespace pool {
namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

void Project(const std::vector<Vector2>& poly, Vector2 axis, float& lo, float& hi) {
    lo = std::numeric_limits<float>::max();
    hi = std::numeric_limits<float>::lowest();
    for (Vector2 p : poly) {
        float d = Dot(p, axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Separating axis test; a circle (radius >= 0) is projected as centre +- radius.
bool Separated(const std::vector<Vector2>& a, const std::vector<Vector2>& b, Vector2 axis, Vector2 circle,
               float radius) {
    float len = axis.Magnitude();
    if (len < 1e-9f) return false;
    axis = axis / len;
    float aLo, aHi, bLo, bHi;
    Project(a, axis, aLo, aHi);
    if (radius >= 0) {
        float c = Dot(circle, axis);
        bLo = c - radius;
        bHi = c + radius;
    } else {
        Project(b, axis, bLo, bHi);
    }
    return aHi <= bLo || bHi <= aLo;
}

bool PolygonEdgesSeparate(const std::vector<Vector2>& poly, const std::vector<Vector2>& other, Vector2 circle,
                          float radius) {
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 e = poly[(i + 1) % poly.size()] - poly[i];
        if (Separated(poly, other, {-e.y, e.x}, circle, radius)) return true;
    }
    return false;
}

bool PolygonCircle(const std::vector<Vector2>& poly, Vector2 c, float r) {
    if (poly.empty()) return false;
    if (PolygonEdgesSeparate(poly, {}, c, r)) return false;
    Vector2 nearest = poly[0];
    for (Vector2 p : poly)
        if ((p - c).Magnitude() < (nearest - c).Magnitude()) nearest = p;
    return !Separated(poly, {}, nearest - c, c, r);
}

}  // namespace

void Collider2D::Awake() { engine().Physics2D().Register(*this); }
void Collider2D::OnDestroy() { engine().Physics2D().Unregister(*this); }

Vector2 Collider2D::ToWorld(Vector2 local) const {
    Vector3 w = transform().TransformPoint({local.x + offset.x, local.y + offset.y, 0.0f});
    return {w.x, w.y};
}

float Collider2D::WorldRadiusScale() const {
    Vector3 s = transform().lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}

bool Collider2D::Overlap(const Collider2D& a, const Collider2D& b) {
    std::vector<Vector2> pa, pb;
    Vector2 ca, cb;
    float ra = -1, rb = -1;
    a.WorldShape(pa, ca, ra);
    b.WorldShape(pb, cb, rb);
    bool circleA = pa.empty() && ra >= 0;
    bool circleB = pb.empty() && rb >= 0;
    if (circleA && circleB) return (ca - cb).Magnitude() < ra + rb;
    if (circleA) return PolygonCircle(pb, ca, ra);
    if (circleB) return PolygonCircle(pa, cb, rb);
    if (pa.size() < 2 || pb.size() < 2) return false;
    return !PolygonEdgesSeparate(pa, pb, {}, -1) && !PolygonEdgesSeparate(pb, pa, {}, -1);
}


}  // namespace pool
