#include "engine/ui/Button.h"

namespace pool {

void Button::Press() {
    if (!interactable()) return;
    auto listeners = onClick;
    for (auto& fn : listeners)
        if (fn) fn();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace pool
