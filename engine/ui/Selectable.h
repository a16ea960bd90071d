#pragma once
// Colour transitions of interactive widgets (Button, Toggle, Slider) on a target graphic.
#include "common/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

namespace pool {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::Hex(0xF5F5F5);
    Color pressedColor = Color::Hex(0xC8C8C8);
    Color disabledColor = Color::Hex(0xC8C8C8, 0.5f);
};

class Selectable : public Component {
public:
    ColorBlock colors;
    // Defaults to the Image on the same object at Awake.
    Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    void Awake() override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;

protected:
    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace pool
