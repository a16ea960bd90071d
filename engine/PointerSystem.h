#pragma once
// Step 3 of the frame: turns the pointer into notices. The UI goes first
// (topmost element that takes raycasts); otherwise the nearest collider that
// takes pointer events, by a ray straight down from the main camera. A
// notice goes to the nearest object, from the hit one upwards, whose
// components handle that kind of notice. A release goes to the object that
// took the press; a click is a press and a release on the same object,
// unless a drag began that another object (a scroll view) took.
#include "common/Vector3.h"
#include "engine/Handle.h"

namespace pool {

class Engine;
class GameObject;

class PointerSystem {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    static constexpr float kDragThreshold = 5.0f;  // pixels

    explicit PointerSystem(Engine& engine) : engine_(&engine) {}
    void Process();
    GameObject* pressed() const { return pressTarget_.Get(); }
    GameObject* hovered() const { return hovered_.Get(); }

private:
    Engine* engine_;
    Handle<GameObject> pressTarget_;
    Handle<GameObject> dragTarget_;
    Handle<GameObject> hovered_;
    Vector2 pressPosition_;
    bool dragging_ = false;
};

}  // namespace pool
