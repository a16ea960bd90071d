#include "computer/CueController2.h"

#include "computer/PlayerAI.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"

namespace pool {

namespace {

RectTransform* RectOf(const Handle<Image>& image) {
    return image ? image->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void CueController2::OnPointerDown(const PointerEventData& data) { OnDrag(data); }

void CueController2::OnDrag(const PointerEventData& data) {
    RectTransform* pad = RectOf(jsContainer);
    if (!pad) return;
    Vector2 local;
    if (!pad->ScreenPointToLocalPoint(data.position, local)) return;
    MoveTo(local);
}

void CueController2::MoveTo(Vector2 localPoint) {
    RectTransform* pad = RectOf(jsContainer);
    if (!pad || pad->sizeDelta.x <= 0.0f || pad->sizeDelta.y <= 0.0f) return;
    Vector2 size = pad->sizeDelta;
    float x = localPoint.x / size.x;
    float y = localPoint.y / size.y;
    x = 2.0f * x + (pad->pivot.x == 1.0f ? 1.0f : -1.0f);
    y = 2.0f * y + (pad->pivot.y == 1.0f ? 1.0f : -1.0f);
    Vector3 direction{x, y, 0.0f};
    if (direction.Magnitude() > 1.0f) direction = direction.Normalized();
    InputDirection = direction;
    if (RectTransform* knob = RectOf(joystick))
        knob->anchoredPosition = {InputDirection.x * size.x / 3.0f, InputDirection.y * size.y / 3.0f};
}

void CueController2::OnPointerUp(const PointerEventData&) {
    if (PlayerAI* seat = scene().FindFirst<PlayerAI>()) seat->LaunchBall();
    if (RectTransform* knob = RectOf(joystick)) knob->anchoredPosition = {0.0f, 0.0f};
}

}  // namespace pool
