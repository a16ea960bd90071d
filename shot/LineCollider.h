#pragma once
// Keeps a thin box, the scene object "Line Collider", along the two-point line
// on this object, so the balls the line crosses notice it.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"

namespace pool {

class LineCollider : public Component {
public:
    bool isTrigger = true;
    Handle<LineRenderer> line;
    Handle<BoxCollider> lineCollider;
    float lineWidth = 0.0f;

    static constexpr float kWidthFactor = 4.0f;   // box width over the line's start width
    static constexpr float kBoxHeight = 0.02f;    // units

    void Start() override;
    void Update() override;

    // Sizes, centres and turns the box along the segment.
    void CalculateColliderSize(Vector3 startPoint, Vector3 endPoint);
};

}  // namespace pool
