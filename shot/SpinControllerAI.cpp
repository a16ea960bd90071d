#include "shot/SpinControllerAI.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "shot/WhiteBallLauncher.h"

namespace pool {

void SpinControllerAI::Awake() {
    if (!instance) instance = this;
}

void SpinControllerAI::FindLauncher() {
    if (GameObject* white = scene().Find("White Ball")) cueControllerScript = white->GetComponent<WhiteBallLauncher>();
}

void SpinControllerAI::Start() {
    if (blackRect) {
        anim2 = blackRect->GetComponent<Animator>();
        rectCollider = blackRect->GetComponent<BoxCollider>();
    }
    if (GameObject* face = scene().Find("cueSpinBallBig")) anim = face->GetComponent<Animator>();
    FindLauncher();
    if (circle2) initialPosStart = circle2->transform.localPosition();
    if (circle1) localPosInit = circle1->transform.localPosition();
}

void SpinControllerAI::OnPointerDown(const PointerEventData&) {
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

void SpinControllerAI::OnPointerOver(const PointerEventData& data) {
    if (mouseDown) DragTo(data.position);
}

void SpinControllerAI::DragTo(Vector2 screen) {
    if (!circle1 || !circle2) return;
    Camera* camera = Camera::Main(scene());
    if (!camera) return;
    // The face lies in a horizontal plane at its own height; screen up is world +z.
    Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    p.y = centerStart.y;
    Vector3 fromCenter = p - centerStart;
    if (fromCenter.Magnitude() > kDotLimit) p = centerStart + fromCenter.Normalized() * kDotLimit;
    circle1->transform.SetPosition(p);
    circle2->transform.SetPosition(initialPosCircle2 + Vector3{p.x - initialPos.x, 0.0f, p.z - initialPos.z});
    Vector3 off = circle2->transform.localPosition() - initialPosStart;
    if (cueControllerScript) cueControllerScript->trickShotAdd = {0.0f, -off.x / kSpinPerUnit, -off.z / kSpinPerUnit};
}

void SpinControllerAI::OnPointerUp(const PointerEventData&) { hideController(); }

void SpinControllerAI::hideController() {
    mouseDown = false;
    firstTouchDone = false;
    if (anim) anim->Play("CueSpinFadeOut");
    if (anim2) anim2->Play("ChangeAlphaBackwards");
    if (rectCollider) rectCollider->SetEnabled(false);
}

void SpinControllerAI::resetPositions() {
    if (circle1) circle1->transform.SetLocalPosition(localPosInit);
    if (circle2) circle2->transform.SetLocalPosition(initialPosStart);
    if (!cueControllerScript) FindLauncher();
    if (cueControllerScript) cueControllerScript->trickShotAdd = {};
}

void SpinControllerAI::changePositionOpponent(Vector3 pos) {
    if (circle1) circle1->transform.SetLocalPosition(pos);
    if (circle2) circle2->transform.SetLocalPosition(pos);
}

}  // namespace pool
