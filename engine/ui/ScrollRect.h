#pragma once
// A scroll view: dragging or the wheel moves `content` inside the viewport
// (this object's rectangle unless set); children are clipped to the viewport.
#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"

namespace pool {

class ScrollRect : public Component {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // default: this object's RectTransform
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 30.0f;  // canvas units per wheel notch
    bool clip = true;

    RectTransform* Viewport() const;
    // Keeps the content covering the viewport along the scrolled axes.
    void ClampContent();

    void Update() override;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData&) override {}

private:
    void MoveContent(Vector2 canvasUnits);
};

}  // namespace pool
