#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace pool {

float Slider::Clean(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clean(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float cleaned = Clean(v);
    bool changed = cleaned != value_;
    value_ = cleaned;
    UpdateVisuals();
    if (!changed) return;
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::Start() { UpdateVisuals(); }

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!interactable()) return;
    SetFromPointer(data.position);
    auto listeners = onPointerDown;
    for (auto& fn : listeners)
        if (fn) fn();
}

void Slider::OnPointerUp(const PointerEventData& data) {
    Selectable::OnPointerUp(data);
    if (!interactable()) return;
    auto listeners = onPointerUp;
    for (auto& fn : listeners)
        if (fn) fn();
}

void Slider::OnBeginDrag(const PointerEventData& data) {
    if (interactable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (interactable()) SetFromPointer(data.position);
}

void Slider::SetFromPointer(Vector2 screen) {
    const RectTransform* area = nullptr;
    if (RectTransform* fill = fillRect.Get())
        if (GameObject* p = fill->gameObject().parent()) area = p->GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* handle = handleRect.Get())
            if (GameObject* p = handle->gameObject().parent()) area = p->GetComponent<RectTransform>();
    if (!area) area = gameObject().GetComponent<RectTransform>();
    if (!area) return;
    platform::Rect r = area->ScreenRect();
    float n = direction == Direction::leftToRight ? (r.width > 0 ? (screen.x - r.x) / r.width : 0.0f)
                                                  : (r.height > 0 ? (screen.y - r.y) / r.height : 0.0f);
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
    float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
    bool horizontal = direction == Direction::leftToRight;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = horizontal ? Vector2{n, 1} : Vector2{1, n};
    }
    if (RectTransform* handle = handleRect.Get()) {
        if (horizontal) {
            handle->anchorMin = {n, 0};
            handle->anchorMax = {n, 1};
        } else {
            handle->anchorMin = {0, n};
            handle->anchorMax = {1, n};
        }
    }
}

}  // namespace pool
