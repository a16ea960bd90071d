#pragma once
// A UI slider: pressing or dragging over it sets the value from the pointer.
// onPointerDown/onPointerUp let other components react to the press itself
// (other components on the same object also receive OnPointerDown/Up).
#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace pool {

class Slider : public Selectable {
public:
    enum class Direction { leftToRight, bottomToTop };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::leftToRight;
    // Stretched from the start up to the value; its parent is the fill area.
    Handle<RectTransform> fillRect;
    // Put at the value; its parent is the handle area.
    Handle<RectTransform> handleRect;
    std::vector<std::function<void(float)>> onValueChanged;
    std::vector<std::function<void()>> onPointerDown;
    std::vector<std::function<void()>> onPointerUp;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); notifies when it changed.
    void SetValue(float value);
    // Sets without notifying.
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void Start() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();
    float Clean(float value) const;

    float value_ = 0.0f;
};

}  // namespace pool
