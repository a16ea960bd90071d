#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"

namespace pool {

void Toggle::SetIsOn(bool on) {
    bool changed = on != isOn_;
    isOn_ = on;
    if (GameObject* mark = checkmark.Get()) mark->SetActive(on);
    if (!changed) return;
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(on);
}

void Toggle::Start() {
    if (GameObject* mark = checkmark.Get()) mark->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (interactable()) SetIsOn(!isOn_);
}

}  // namespace pool
