#pragma once
// Aim geometry shared by the online and the computer launcher: the clamp of a
// point to the table rectangle (x first, then z) and the sign of a snapped drag.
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

// Direction of a snapped drag from s to p: +step when the x travel exceeds the y
// travel and goes towards +x, or else when y grows; -step otherwise.
inline float SnapSign(Vector3 p, Vector3 s, float step) {
    if (p.x - s.x > p.y - s.y) return p.x > s.x ? step : -step;
    return p.y > s.y ? step : -step;
}

}  // namespace pool::aim
