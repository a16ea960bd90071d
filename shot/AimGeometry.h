#pragma once
// Aim geometry shared by the online and the computer launcher: the clamp of a
// point to the table rectangle (x first, then z), the sign of a snapped drag,
// and where the cue ball first touches a ball along the aim.
#include <algorithm>
#include <cmath>

#include "common/Vector3.h"

namespace pool::aim {

// Limits x to [left, right] and z to [down, up], leaving y alone.
inline void ClampToTable(Vector3& p, float left, float right, float down, float up) {
    if (p.x < left) {
        p.x = left;
    } else if (p.x > right) {
        p.x = right;
    }
    if (p.z > up) {
        p.z = up;
    } else if (p.z < down) {
        p.z = down;
    }
}

// Direction of a snapped drag from s to p on the table: the axis the pointer
// travelled further along decides, +step towards +x or +z, -step towards -x
// or -z. (Comparing signed travels, or the ball's height, which never changes,
// let a hair of sideways jitter flip the sign from one frame to the next.)
inline float SnapSign(Vector3 p, Vector3 s, float step) {
    float dx = p.x - s.x;
    float dz = p.z - s.z;
    if (std::fabs(dx) >= std::fabs(dz)) return dx > 0.0f ? step : -step;
    return dz > 0.0f ? step : -step;
}

// Where a ball moving from `origin` along the unit `direction` has its centre
// when it first touches a ball centred at `target`, `touching` being the
// distance of two touching centres. `fallback` (the distance a sweep found) is
// used when the line passes the target too far to touch it.
inline Vector3 FirstTouch(Vector3 origin, Vector3 direction, Vector3 target, float touching, float fallback) {
    Vector3 toTarget = target - origin;
    float along = Vector3::Dot(toTarget, direction);
    float missSquared = Vector3::Dot(toTarget, toTarget) - along * along;
    float inside = touching * touching - missSquared;
    float travel = inside >= 0.0f ? along - std::sqrt(inside) : fallback;
    return origin + direction * std::max(travel, 0.0f);
}

}  // namespace pool::aim
