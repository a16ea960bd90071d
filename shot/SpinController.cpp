#include "shot/SpinController.h"

#include "computer/PlayerAI.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"

namespace pool {

void SpinController::Awake() {
    if (!instance) instance = this;
}

void SpinController::Start() {
    if (blackRect) {
        anim2 = blackRect->GetComponent<Animator>();
        rectCollider = blackRect->GetComponent<BoxCollider>();
    }
    if (GameObject* face = scene().Find("cueSpinBallBig")) anim = face->GetComponent<Animator>();
    if (GameObject* white = scene().Find("White Ball")) cueControllerScript = white->GetComponent<WhiteBallLauncherAI>();
    if (circle2) initialPosStart = circle2->transform.localPosition();
    if (circle1) localPosInit = circle1->transform.localPosition();
}

bool SpinController::LocalSeatHasTurn() const {
    std::vector<PlayerAI*> seats = scene().FindAll<PlayerAI>();
    if (seats.empty()) return false;
    PlayerAI* holder = seats.front();
    for (PlayerAI* seat : seats)
        if (seat->hasTurn) holder = seat;
    return holder->isLocal;
}

void SpinController::OnPointerDown(const PointerEventData&) {
    if (!LocalSeatHasTurn()) return;
    if (!circle1 || !circle2) return;
    if (!firstTouchDone) {
        firstTouchDone = true;
        initialPos = circle1->transform.position();
        initialPosCircle2 = circle2->transform.localPosition();
    }
    if (!fT) {
        fT = true;
        centerStart = circle1->transform.position();
    }
    mouseDown = true;
}

void SpinController::OnPointerOver(const PointerEventData& data) {
    if (mouseDown) DragTo(data.position);
}

void SpinController::DragTo(Vector2 screen) {
    if (!circle1 || !circle2) return;
    Camera* camera = Camera::Main(scene());
    if (!camera) return;
    // The pad lies in a horizontal plane at the face's height; screen up is world +z.
    Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    p.y = centerStart.y;
    Vector3 fromCenter = p - centerStart;
    if (fromCenter.Magnitude() > kDotLimit) p = centerStart + fromCenter.Normalized() * kDotLimit;
    circle1->transform.SetPosition(p);
    circle2->transform.SetPosition(initialPosCircle2 + Vector3{p.x - initialPos.x, 0.0f, p.z - initialPos.z});
    Vector3 off = circle2->transform.localPosition() - initialPosStart;
    if (cueControllerScript) cueControllerScript->trickShotAdd = {0.0f, -off.x / kSpinPerUnit, -off.z / kSpinPerUnit};
}

void SpinController::OnPointerUp(const PointerEventData&) { hideController(); }

void SpinController::hideController() {
    mouseDown = false;
    firstTouchDone = false;
    if (anim) anim->Play("CueSpinFadeOut");
    if (anim2) anim2->Play("ChangeAlphaBackwards");
    if (rectCollider) rectCollider->SetEnabled(false);
}

void SpinController::resetPositions() {
    if (circle1) circle1->transform.SetLocalPosition(localPosInit);
    if (circle2) circle2->transform.SetLocalPosition(initialPosStart);
    if (!cueControllerScript)
        if (GameObject* white = scene().Find("White Ball")) cueControllerScript = white->GetComponent<WhiteBallLauncherAI>();
    if (cueControllerScript) cueControllerScript->trickShotAdd = {};
}

void SpinController::changePositionOpponent(Vector3 pos) {
    if (circle1) circle1->transform.SetLocalPosition(pos);
    if (circle2) circle2->transform.SetLocalPosition(pos);
}

}  // namespace pool
