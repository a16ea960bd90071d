#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace pool {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::Update() {
    float wheel = engine().Input().scroll;
    if (wheel == 0) return;
    RectTransform* view = Viewport();
    if (!view || !view->ContainsScreenPoint(engine().Input().pointerPosition)) return;
    // Wheel away from the user shows what lies above (content moves down).
    float amount = -wheel * scrollSensitivity;
    MoveContent({horizontal && !vertical ? -amount : 0.0f, vertical ? amount : 0.0f});
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!c) return;
    float ppu = c->PixelsPerUnit();
    if (ppu <= 0) return;
    MoveContent(data.delta / ppu);
}

void ScrollRect::MoveContent(Vector2 units) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (horizontal) c->anchoredPosition.x += units.x;
    if (vertical) c->anchoredPosition.y += units.y;
    ClampContent();
}

void ScrollRect::ClampContent() {
    RectTransform* c = content.Get();
    RectTransform* view = Viewport();
    if (!c || !view) return;
    platform::Rect cr = c->ScreenRect();
    platform::Rect vr = view->ScreenRect();
    float ppu = c->PixelsPerUnit();
    if (ppu <= 0) return;
    Vector2 shift;
    if (vertical) {
        // Content taller than the view: its top at or above the view's top, its bottom at or below the bottom.
        float top = cr.y + cr.height, viewTop = vr.y + vr.height;
        if (cr.height <= vr.height)
            shift.y = viewTop - top;
        else if (top < viewTop)
            shift.y = viewTop - top;
        else if (cr.y > vr.y)
            shift.y = vr.y - cr.y;
    }
    if (horizontal) {
        float right = cr.x + cr.width, viewRight = vr.x + vr.width;
        if (cr.width <= vr.width)
            shift.x = vr.x - cr.x;
        else if (cr.x > vr.x)
            shift.x = vr.x - cr.x;
        else if (right < viewRight)
            shift.x = viewRight - right;
    }
    c->anchoredPosition += shift / ppu;
}

}  // namespace pool
