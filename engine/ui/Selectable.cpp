#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace pool {

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
    ApplyTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Image>();
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Image>();
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!interactable_)
        g->tint = colors.disabledColor;
    else if (pressed_)
        g->tint = colors.pressedColor;
    else if (hovered_)
        g->tint = colors.highlightedColor;
    else
        g->tint = colors.normalColor;
}

}  // namespace pool
