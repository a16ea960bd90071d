#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace pool {

RectTransform::ScreenPlace RectTransform::PlaceIn(const ScreenPlace& parent, const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return {canvas->ScreenRect(), canvas->ScaleFactor(), true};
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return parent;
    const platform::Rect& p = parent.rect;
    float ppu = parent.pixelsPerUnit;
    float minX = p.x + rt->anchorMin.x * p.width;
    float maxX = p.x + rt->anchorMax.x * p.width;
    float minY = p.y + rt->anchorMin.y * p.height;
    float maxY = p.y + rt->anchorMax.y * p.height;
    Vector3 scale = object.transform.localScale();
    float w = ((maxX - minX) + rt->sizeDelta.x * ppu) * scale.x;
    float h = ((maxY - minY) + rt->sizeDelta.y * ppu) * scale.y;
    float pivotX = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x * ppu;
    float pivotY = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y * ppu;
    ScreenPlace out;
    out.rect = {pivotX - rt->pivot.x * w, pivotY - rt->pivot.y * h, w, h};
    out.pixelsPerUnit = ppu * scale.x;
    out.underCanvas = parent.underCanvas;
    return out;
}

RectTransform::ScreenPlace RectTransform::PlaceOf(const GameObject& object) {
    if (object.GetComponent<Canvas>()) return PlaceIn({}, object);
    ScreenPlace parent;
    if (GameObject* parentObject = object.parent()) {
        parent = PlaceOf(*parentObject);
    } else {
        Vector2 screen = object.engine().Input().screenSize;
        parent = {{0, 0, screen.x, screen.y}, 1.0f, false};
    }
    return PlaceIn(parent, object);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    pivot = {0.5f, 0.5f};
}

platform::Rect RectTransform::ScreenRect() const { return PlaceOf(gameObject()).rect; }

float RectTransform::PixelsPerUnit() const { return PlaceOf(gameObject()).pixelsPerUnit; }

Vector2 RectTransform::ScreenCenter() const {
    platform::Rect r = ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const {
    ScreenPlace r = PlaceOf(gameObject());
    if (!r.underCanvas || r.pixelsPerUnit == 0) {
        localPoint = {};
        return false;
    }
    Vector2 pivotScreen = {r.rect.x + pivot.x * r.rect.width, r.rect.y + pivot.y * r.rect.height};
    localPoint = (screenPoint - pivotScreen) / r.pixelsPerUnit;
    return true;
}

}  // namespace pool
