#include "engine/PointerSystem.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace pool {
namespace {

GameObject* Bubble(GameObject* hit, uint32_t bit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (!o->IsDestroyed() && (o->hooks() & bit)) return o;
    return nullptr;
}

template <class Fn>
int Send(GameObject* target, uint32_t bit, Fn&& fn) {
    if (!target || target->IsDestroyed()) return 0;
    std::vector<Handle<Component>> receivers;
    for (const auto& c : target->components())
        if ((c->hooks() & bit) && c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
    int sent = 0;
    for (auto& h : receivers)
        if (Component* c = h.Get())
            if (c->IsActiveAndEnabled() && !c->IsDestroyed()) {
                fn(*c);
                ++sent;
            }
    return sent;
}

}  // namespace

void PointerSystem::Process() {
    Engine& engine = *engine_;
    InputState& input = engine.input_;
    Vector2 pos = input.pointerPosition;

    GameObject* hit = engine.Ui().HitTest(pos);
    bool overUi = hit != nullptr;
    Vector3 worldPoint;
    if (!hit) {
        if (Camera* camera = Camera::Main(engine)) {
            Vector3 origin = camera->ScreenToWorldPoint({pos.x, pos.y, 0.0f});
            origin.y = camera->transform().position().y;
            if (Collider* c = engine.Physics().PickPointer(origin, {0, -1, 0}, worldPoint)) hit = &c->gameObject();
        }
    }
    input.pointerOverUi = overUi;

    PointerEventData data;
    data.position = pos;
    data.delta = input.pointerDelta;
    data.pressPosition = pressPosition_;
    data.worldPosition = worldPoint;
    data.hitObject = hit;
    data.overUi = overUi;
    data.pressTarget = pressTarget_.Get();
    data.dragging = dragging_;
    int& count = engine.MutableStats().pointerNotices;

    GameObject* hoverTarget = Bubble(hit, hook::kPointerHover);
    GameObject* previous = hovered_.Get();
    if (hoverTarget != previous) {
        count += Send(previous, hook::kPointerHover, [&](Component& c) { c.OnPointerExit(data); });
        hovered_ = hoverTarget;
        count += Send(hoverTarget, hook::kPointerHover, [&](Component& c) { c.OnPointerEnter(data); });
    }
    count += Send(hovered_.Get(), hook::kPointerHover, [&](Component& c) { c.OnPointerOver(data); });

    if (input.pointerPressed) {
        pressPosition_ = pos;
        data.pressPosition = pos;
        pressTarget_ = Bubble(hit, hook::kPointerPress);
        dragTarget_ = Bubble(hit, hook::kPointerDrag);
        dragging_ = false;
        data.pressTarget = pressTarget_.Get();
        count += Send(pressTarget_.Get(), hook::kPointerPress, [&](Component& c) { c.OnPointerDown(data); });
    }

    if (input.pointerHeld && !input.pointerPressed && dragTarget_) {
        if (!dragging_ && (pos - pressPosition_).Magnitude() >= kDragThreshold) {
            dragging_ = true;
            data.dragging = true;
            count += Send(dragTarget_.Get(), hook::kPointerDrag, [&](Component& c) { c.OnBeginDrag(data); });
        }
        if (dragging_ && !(input.pointerDelta == Vector2{}))
            count += Send(dragTarget_.Get(), hook::kPointerDrag, [&](Component& c) { c.OnDrag(data); });
    }

    if (input.pointerReleased) {
        GameObject* pressed = pressTarget_.Get();
        data.pressTarget = pressed;
        if (pressed) {
            count += Send(pressed, hook::kPointerPress, [&](Component& c) { c.OnPointerUp(data); });
            // A drag taken over by another object (a scroll view) cancels the click.
            bool dragStolen = dragging_ && dragTarget_.Get() != pressed;
            if (!dragStolen && Bubble(hit, hook::kPointerPress) == pressed)
                count += Send(pressed, hook::kPointerPress, [&](Component& c) { c.OnPointerClick(data); });
        }
        if (dragging_)
            count += Send(dragTarget_.Get(), hook::kPointerDrag, [&](Component& c) { c.OnEndDrag(data); });
        pressTarget_.Reset();
        dragTarget_.Reset();
        dragging_ = false;
    }
}

}  // namespace pool
