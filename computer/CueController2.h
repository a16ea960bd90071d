#pragma once
// A virtual joystick: the knob follows the finger inside the pad; lifting the
// finger asks the first seat to shoot.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"

namespace pool {

class CueController2 : public Component {
public:
    Handle<Image> jsContainer;
    Handle<Image> joystick;
    Vector3 InputDirection;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Direction for a point in the pad's local space (canvas units from its pivot).
    void MoveTo(Vector2 localPoint);
};

}  // namespace pool
