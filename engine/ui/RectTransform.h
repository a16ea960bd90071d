#pragma once
// Rectangle of a UI element relative to its parent's rectangle, with the
// usual anchors, pivot, anchored position and size delta (canvas units).
// The object's transform localScale (x, y) scales the rectangle about the pivot.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class GameObject;

class RectTransform : public Component {
public:
    static constexpr int kUpdateOrder = -500;

    // Where an object lies on screen, and the pixels per canvas unit its children use.
    struct ScreenPlace {
        platform::Rect rect;
        float pixelsPerUnit = 1.0f;
        bool underCanvas = false;
    };
    // An object's place, found by walking up to its canvas (or the screen).
    static ScreenPlace PlaceOf(const GameObject& object);
    // An object's place from its parent's: one step, for walking a tree downwards.
    static ScreenPlace PlaceIn(const ScreenPlace& parent, const GameObject& object);

    Vector2 anchorMin = {0.5f, 0.5f};
    Vector2 anchorMax = {0.5f, 0.5f};
    Vector2 anchoredPosition;       // pivot offset from the anchor reference point
    Vector2 sizeDelta = {100.0f, 100.0f};  // size beyond the anchors' span
    Vector2 pivot = {0.5f, 0.5f};

    // Fixed-size rectangle: both anchors at `anchor`.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent (anchors 0..1, no size delta, centred).
    void Stretch();

    // Screen rectangle in pixels.
    platform::Rect ScreenRect() const;
    // Screen pixels per canvas unit at this element (canvas scale times parent scales).
    float PixelsPerUnit() const;
    // Screen point to this rectangle's local space: canvas units from the pivot.
    // False when the element is not under a canvas.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& localPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
    // Centre of the screen rectangle, pixels.
    Vector2 ScreenCenter() const;
};

}  // namespace pool
