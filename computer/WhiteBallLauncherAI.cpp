#include "computer/WhiteBallLauncherAI.h"

#include <cmath>

#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace pool {

void WhiteBallLauncherAI::Start() {
    if (GameObject* lineObject = scene().Find("Line")) lineRenderer = lineObject->GetComponent<LineRenderer>();
    mainCamera = Camera::Main(scene());
    GMAI = scene().FindFirst<GameManagerAI>();
    for (PlayerAI* seat : scene().FindAll<PlayerAI>()) seats.emplace_back(seat);
    cueObject = scene().FindWithTag("Cue");
    body = gameObject().GetComponent<RigidBody>();
    sphere = gameObject().GetComponent<SphereCollider>();
    audioSource = gameObject().GetComponent<AudioSource>();
    SetOutlineShown(false);
}

void WhiteBallLauncherAI::Update() {
    if (LocalPlayerHasFreeBall()) {
        if (arrows) arrows->SetEnabled(true);
        if (trigger) trigger->SetEnabled(true);
    } else {
        if (arrows) arrows->SetEnabled(false);
        if (trigger) trigger->SetEnabled(false);
        if (sphere) sphere->SetEnabled(true);
        if (body) body->SetKinematic(false);
    }

    if (freeBall) {
        transform().SetPosition(GetMousePos());
        SetOutlineShown(false);
        SetOutlineLine({}, {});
    } else if (aim) {
        // Undoes the hold of a re-spotted cue ball once the human aims.
        if (body) body->SetKinematic(false);
        if (GameObject* cue = cueObject.Get()) cue->transform.SetPosition(transform().position());
        if (mouseDown) DragStep();
        if (lineRenderer) lineRenderer->SetPosition(0, transform().position());
        SetOutlineShown(true);
        if (threshold) {
            if (lineRenderer) lineRenderer->SetPosition(1, threshold->transform.position());
            if (outline) outline->transform.SetPosition(threshold->transform.position());
        }
        CalculateAngle();
    }

    SearchBallAlongAim();
}

void WhiteBallLauncherAI::DragStep() {
    if (!threshold || !outline) return;
    endPos = GetMousePosRaw();
    Vector3 ghost = outline->transform.position();
    Vector3 point{ghost.x + endPos.x - startPos.x, BallHeight(), ghost.z + endPos.z - startPos.z};
    if (point.x < tableXLeft) {
        point.x = tableXLeft;
    } else if (point.x > tableXRight) {
        point.x = tableXRight;
    }
    if (point.z > tableYUp) {
        point.z = tableYUp;
    } else if (point.z < tableYDown) {
        point.z = tableYDown;
    }
    threshold->transform.SetPosition(point);

    if (snappedOnBall) {
        Vector3 p = GetMousePosRaw();
        Vector3 s = startPos;
        float sign;
        if (p.x - s.x > p.y - s.y) {
            sign = p.x > s.x ? kSnapDegreesPerUnit : -kSnapDegreesPerUnit;
        } else {
            sign = p.y > s.y ? kSnapDegreesPerUnit : -kSnapDegreesPerUnit;
        }
        circleAngle += (p - s).Magnitude() * sign;
        float radians = circleAngle * kDegToRad;
        threshold->transform.SetPosition({r * std::cos(radians) + K.x, BallHeight(), r * std::sin(radians) + K.z});
        if ((GetMousePosRaw() - initStartPos).Magnitude() > kDetachDistance) Detach();
        startPos = GetMousePosRaw();
    } else {
        startPos = endPos;
    }
}

void WhiteBallLauncherAI::SearchBallAlongAim() {
    if (!threshold || !outline) return;
    Vector3 origin = transform().position();
    Vector3 direction = (threshold->transform.position() - origin).Normalized();
    if (direction == Vector3{}) return;
    RaycastHit hit;
    if (!engine().Physics().Raycast(origin, direction, hit) || !hit.gameObject) return;
    if (hit.gameObject->tag != "Ball") return;
    outline->transform.SetPosition(hit.gameObject->transform.position() - Vector3{0.0f, 0.0f, kGhostOffset});
}

Vector3 WhiteBallLauncherAI::PointerWorld() const {
    const Camera* camera = mainCamera.Get();
    if (!camera) camera = Camera::Main(scene());
    if (!camera) return {};
    Vector2 screen = engine().Input().pointerPosition;
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
}

float WhiteBallLauncherAI::BallHeight() const { return transform().position().y; }

Vector3 WhiteBallLauncherAI::GetMousePos() const {
    Vector3 w = PointerWorld();
    float x = w.x;
    float z = w.z;
    if (x < tableXLeft) {
        x = tableXLeft;
    } else if (x > tableXRight) {
        x = tableXRight;
    }
    if (z > tableYUp) {
        z = tableYUp;
    } else if (z < tableYDown) {
        z = tableYDown;
    }
    return {x, BallHeight(), z};
}

Vector3 WhiteBallLauncherAI::GetMousePosRaw() const {
    Vector3 w = PointerWorld();
    return {w.x * speed, BallHeight() * speed, w.z * speed};
}

void WhiteBallLauncherAI::Detach() {
    snappedOnBall = false;
    if (lineRenderer) lineRenderer->SetPosition(0, transform().position());
    SetOutlineShown(true);
}

float WhiteBallLauncherAI::CalculateAngle() {
    if (!lineRenderer || lineRenderer->positionCount() < 2) return angle;
    Vector3 p0 = lineRenderer->GetPosition(0);
    Vector3 p1 = lineRenderer->GetPosition(1);
    angle = std::atan2(p1.z - p0.z, p1.x - p0.x) * kRadToDeg;
    return angle;
}

void WhiteBallLauncherAI::ResetLine() {
    if (lineRenderer) {
        lineRenderer->SetPosition(0, {});
        lineRenderer->SetPosition(1, {});
    }
    SetOutlineLine({}, {});
    if (outline) outline->transform.SetPosition({});
    SetOutlineShown(false);
}

void WhiteBallLauncherAI::SetCircle(Vector3 center, float radius) {
    Vector3 ghost = outline ? outline->transform.position() : Vector3{};
    circleAngle = std::atan2(ghost.z - center.z, ghost.x - center.x) * kRadToDeg;
    initStartPos = GetMousePosRaw();
    startPos = initStartPos;
    K = center;
    r = radius;
}

void WhiteBallLauncherAI::EnableAim() {
    aim = true;
    mouseDown = true;
    startPos = GetMousePosRaw();
    initStartPos = startPos;
}

void WhiteBallLauncherAI::DisableAim() {
    aim = false;
    mouseDown = false;
}

bool WhiteBallLauncherAI::LocalPlayerHasFreeBall() const {
    for (const Handle<PlayerAI>& seat : seats)
        if (seat && seat->isLocal && seat->freeBall) return true;
    return false;
}

Vector3 WhiteBallLauncherAI::CalculateVelocity(float magnitude) const {
    Vector3 ghost = outline ? outline->transform.position() : Vector3{};
    Vector3 d = (ghost - transform().position()).Normalized();
    float vertical = body ? body->velocity().y : 0.0f;
    return {d.x * magnitude, vertical, d.z * magnitude};
}

void WhiteBallLauncherAI::Launch(float magnitude) {
    aim = false;
    mouseDown = false;
    SendVelocity(CalculateVelocity(magnitude));
    if (lineRenderer && lineRenderer->positionCount() >= 2) lineRenderer->SetPosition(1, lineRenderer->GetPosition(0));
    PlayLaunchSound();
    if (GMAI) GMAI->RemoveAllLinesFromBalls();
    snappedOnBall = false;
    ResetLine();
}

void WhiteBallLauncherAI::SendVelocity(Vector3 velocity) {
    if (body) body->SetVelocity(velocity);
    int onTurn = GMAI ? GMAI->playerHasTurn : 0;
    for (const Handle<PlayerAI>& seat : seats)
        if (seat && seat->id == onTurn) seat->BallLaunched();
}

void WhiteBallLauncherAI::LaunchAI(Vector3 velocity) {
    SendVelocity(velocity);
    PlayLaunchSound();
}

void WhiteBallLauncherAI::OnPointerDown(const PointerEventData&) {
    if (!LocalPlayerHasFreeBall()) return;
    aim = false;
    freeBall = true;
    mouseDown = false;
}

void WhiteBallLauncherAI::OnPointerUp(const PointerEventData&) { freeBall = false; }

void WhiteBallLauncherAI::SetOutlineShown(bool shown) {
    if (outline && outline->activeSelf() != shown) outline->SetActive(shown);
}

void WhiteBallLauncherAI::SetOutlineLine(Vector3 a, Vector3 b) {
    if (!outline) return;
    if (auto* line = outline->GetComponent<LineRenderer>(); line && line->positionCount() >= 2) {
        line->SetPosition(0, a);
        line->SetPosition(1, b);
    }
}

void WhiteBallLauncherAI::PlayLaunchSound() {
    AudioSource* source = audioSource.Get();
    if (!source) return;
    if (launchSound != 0) source->clip = launchSound;
    source->Play();
}

}  // namespace pool
