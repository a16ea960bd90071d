#pragma once
// A ribbon through indexed points, in world space or the object's local space.
#include <vector>

#include "common/Color.h"
#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class LineRenderer : public Component {
public:
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;    // world units (the renderer draws startWidth)
    Color color = Color::White();
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    // The points in world space.
    std::vector<Vector3> WorldPoints() const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<Vector3> points_;
};

}  // namespace pool
