#pragma once
// Data of one pointer notice. Transient: do not keep it past the call.
#include "common/Vector3.h"

namespace pool {

class GameObject;

struct PointerEventData {
    Vector2 position;       // screen pixels now
    Vector2 delta;          // pixels moved since last frame
    Vector2 pressPosition;  // screen pixels where the press began
    // Point on the collider hit by the camera ray (colliders only; zero for UI).
    Vector3 worldPosition;
    GameObject* pressTarget = nullptr;  // object that took the press, if any
    GameObject* hitObject = nullptr;    // object under the pointer now (UI element or collider)
    bool dragging = false;
    bool overUi = false;  // the hit came from a UI element
};

}  // namespace pool
