#include "engine/render/LineRenderer.h"

#include "common/Log.h"
#include "engine/GameObject.h"

namespace pool {

void LineRenderer::SetPositionCount(int count) { points_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (!POOL_ASSERT(index >= 0 && index < positionCount(), "LineRenderer::SetPosition index out of range")) return;
    points_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (!POOL_ASSERT(index >= 0 && index < positionCount(), "LineRenderer::GetPosition index out of range"))
        return {};
    return points_[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return points_;
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (Vector3 p : points_) out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace pool
