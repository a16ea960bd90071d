#pragma once
// A clickable UI element: onClick runs on a click while interactable.
// A non-interactable button still blocks the pointer but ignores it.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace pool {

class Button : public Selectable {
public:
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Runs the listeners as a click would (when interactable).
    void Press();

    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace pool
