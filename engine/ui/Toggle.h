#pragma once
// An on/off UI switch; `checkmark` is shown while on.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace pool {

class Toggle : public Selectable {
public:
    Handle<GameObject> checkmark;
    std::vector<std::function<void(bool)>> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);

    void Start() override;
    void OnPointerClick(const PointerEventData&) override;

private:
    bool isOn_ = false;
};

}  // namespace pool
