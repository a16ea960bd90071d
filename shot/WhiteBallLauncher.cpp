#include "shot/WhiteBallLauncher.h"

#include <cmath>
#include <string>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "shot/AimGeometry.h"

namespace pool {
namespace {
using platform::RpcTarget;
}  // namespace

void WhiteBallLauncher::Awake() {
    view = GetComponent<NetworkView>();
    if (!POOL_ASSERT(view.Get() != nullptr, "the online cue ball needs a NetworkView")) return;
    view->RegisterRpc<Vector3>("SetPosition_RPC", [this](Vector3 pos) { SetPosition_RPC(pos); });
    view->RegisterRpc<Vector3>("SendVelocity_RPC", [this](Vector3 v) { SendVelocity_RPC(v); });
    view->RegisterRpc<Vector3>("SetShotSpin_RPC", [this](Vector3 spin) { SetShotSpin_RPC(spin); });
}

void WhiteBallLauncher::Start() {
    Scene& s = scene();
    player = s.FindFirst<Player>();
    findplayerFix();
    GM = s.FindFirst<GameManager>();
    lineRenderer = gameObject().GetComponentInChildren<LineRenderer>();
    if (!lineRenderer)
        if (GameObject* lineObject = s.Find("Line")) lineRenderer = lineObject->GetComponent<LineRenderer>();
    if (LineRenderer* line = lineRenderer.Get()) {
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, transform().position());
        line->SetPosition(1, transform().position());
    }
    mainCamera = Camera::Main(s);
    body = GetComponent<RigidBody>();
    sphere = GetComponent<SphereCollider>();
    audioSource = GetComponent<AudioSource>();
    if (arrows) arrows->SetEnabled(false);
    SetOutlineShown(false);
    if (AudioSource* source = audioSource.Get(); source && launchSound != 0) source->clip = launchSound;
}

void WhiteBallLauncher::Update() {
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
        if (!player) player = scene().FindFirst<Player>();
        GameObject* cue = player && player->cue ? player->cue.Get() : scene().FindWithTag("Cue");
        if (cue) cue->transform.SetPosition(transform().position());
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

void WhiteBallLauncher::DragStep() {
    if (!threshold || !outline) return;
    endPos = GetMousePosRaw();
    Vector3 ghost = outline->transform.position();
    Vector3 point{ghost.x + endPos.x - startPos.x, BallHeight(), ghost.z + endPos.z - startPos.z};
    aim::ClampToTable(point, tableXLeft, tableXRight, tableYDown, tableYUp);
    threshold->transform.SetPosition(point);

    if (snappedOnBall) {
        Vector3 p = GetMousePosRaw();
        circleAngle += (p - startPos).Magnitude() * aim::SnapSign(p, startPos, kSnapDegreesPerUnit);
        float radians = circleAngle * kDegToRad;
        threshold->transform.SetPosition({r * std::cos(radians) + K.x, BallHeight(), r * std::sin(radians) + K.z});
        if ((GetMousePosRaw() - initStartPos).Magnitude() > kDetachDistance) Detach();
        startPos = GetMousePosRaw();
    } else {
        startPos = endPos;
    }
}

void WhiteBallLauncher::SearchBallAlongAim() {
    if (!threshold || !outline) return;
    Vector3 origin = transform().position();
    Vector3 direction = threshold->transform.position() - origin;
    if (direction == Vector3{}) return;
    RaycastHit hit;
    if (!engine().Physics().Raycast(origin, direction.Normalized(), hit) || !hit.gameObject) return;
    if (hit.gameObject->tag != "Ball") return;
    outline->transform.SetPosition(hit.gameObject->transform.position() + Vector3{0.0f, 0.0f, kGhostOffset});
}

Vector3 WhiteBallLauncher::PointerWorld() const {
    const Camera* camera = mainCamera.Get();
    if (!camera) camera = Camera::Main(scene());
    if (!camera) return {};
    Vector2 screen = engine().Input().pointerPosition;
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
}

float WhiteBallLauncher::BallHeight() const { return transform().position().y; }

Vector3 WhiteBallLauncher::GetMousePos() const {
    Vector3 w = PointerWorld();
    w.y = BallHeight();
    aim::ClampToTable(w, tableXLeft, tableXRight, tableYDown, tableYUp);
    return w;
}

Vector3 WhiteBallLauncher::GetMousePosRaw() const {
    Vector3 w = PointerWorld();
    return {w.x * speed, BallHeight() * speed, w.z};
}

void WhiteBallLauncher::Detach() {
    snappedOnBall = false;
    if (lineRenderer) lineRenderer->SetPosition(0, transform().position());
    SetOutlineShown(true);
}

float WhiteBallLauncher::CalculateAngle() {
    if (!lineRenderer || lineRenderer->positionCount() < 2) return angle;
    Vector3 p0 = lineRenderer->GetPosition(0);
    Vector3 p1 = lineRenderer->GetPosition(1);
    angle = std::atan2(p1.z - p0.z, p1.x - p0.x) * kRadToDeg;
    return angle;
}

void WhiteBallLauncher::ResetLine() {
    if (lineRenderer) {
        lineRenderer->SetPosition(0, {});
        lineRenderer->SetPosition(1, {});
    }
    SetOutlineLine({}, {});
    if (outline) outline->transform.SetPosition({});
    SetOutlineShown(false);
}

void WhiteBallLauncher::SetCircle(Vector3 center, float radius) {
    Vector3 ghost = outline ? outline->transform.position() : Vector3{};
    circleAngle = std::atan2(ghost.z - center.z, ghost.x - center.x) * kRadToDeg;
    initStartPos = GetMousePosRaw();
    startPos = initStartPos;
    K = center;
    r = radius;
}

void WhiteBallLauncher::TeleportToBall(Vector3 position) {
    if (lineRenderer) lineRenderer->SetPosition(1, position);
    if (outline) outline->transform.SetPosition(position);
}

void WhiteBallLauncher::EnableAim() {
    aim = true;
    mouseDown = true;
    startPos = GetMousePosRaw();
    initStartPos = startPos;
}

void WhiteBallLauncher::DisableAim() {
    aim = false;
    mouseDown = false;
}

void WhiteBallLauncher::findplayerFix() {
    players.clear();
    for (Player* p : scene().FindAll<Player>()) players.emplace_back(p);
}

bool WhiteBallLauncher::LocalPlayerHasFreeBall() {
    if (players.size() <= 1) findplayerFix();
    for (const Handle<Player>& p : players)
        if (p && p->IsMine() && p->freeBall) return true;
    return false;
}

Vector3 WhiteBallLauncher::CalculateVelocity(float magnitude) const {
    Vector3 ghost = outline ? outline->transform.position() : Vector3{};
    Vector3 d = ghost - transform().position();
    d = d == Vector3{} ? d : d.Normalized();
    float vertical = body ? body->velocity().y : 0.0f;
    return {d.x * magnitude, vertical, d.z * magnitude};
}

void WhiteBallLauncher::Launch(float magnitude) {
    aim = false;
    mouseDown = false;
    Vector3 v = CalculateVelocity(magnitude);
    if (view) {
        view->Rpc("SetShotSpin_RPC", RpcTarget::all, trickShotAdd);
        view->Rpc("SendVelocity_RPC", RpcTarget::allBuffered, v);
    }
    if (AudioSource* source = audioSource.Get()) {
        if (launchSound != 0) source->clip = launchSound;
        source->Play();
    }
    snappedOnBall = false;
    if (GM) GM->RemoveAllLinesFromBalls();
    ResetLine();
}

bool WhiteBallLauncher::IsLeader() const {
    const GameManager* gm = GM ? GM.Get() : scene().FindFirst<GameManager>();
    return gm && gm->isLeader;
}

void WhiteBallLauncher::SetShotSpin_RPC(Vector3 spin) {
    if (!IsLeader()) return;
    GameManager* gm = GM ? GM.Get() : scene().FindFirst<GameManager>();
    if (!gm->ActorOwnsPlayerOnTurn(view->RpcSender())) {
        Log("Spin refused: actor " + std::to_string(view->RpcSender()) + " does not hold the turn");
        return;
    }
    shotSpin = spin;
}

void WhiteBallLauncher::SendVelocity_RPC(Vector3 v) {
    ++shotCount;
    if (!IsLeader()) return;
    GameManager* gm = GM ? GM.Get() : scene().FindFirst<GameManager>();
    if (!gm->ActorOwnsPlayerOnTurn(view->RpcSender())) {
        Log("Shot refused: actor " + std::to_string(view->RpcSender()) + " does not hold the turn");
        return;
    }
    if (body) body->SetVelocity(v);
    if (players.size() <= 1) findplayerFix();
    for (const Handle<Player>& p : players)
        if (p && p->id == gm->playerHasTurn) p->BallLaunched();
}

void WhiteBallLauncher::SetPosition_RPC(Vector3 pos) { transform().SetPosition(pos); }

Vector3 WhiteBallLauncher::SpinForContact() const { return IsLeader() ? shotSpin : Vector3{}; }

void WhiteBallLauncher::ConsumeSpin() { shotSpin = {}; }

void WhiteBallLauncher::OnPointerDown(const PointerEventData&) {
    if (!LocalPlayerHasFreeBall()) return;
    aim = false;
    freeBall = true;
    mouseDown = false;
}

void WhiteBallLauncher::OnPointerUp(const PointerEventData&) {
    if (view) view->Rpc("SetPosition_RPC", RpcTarget::allBuffered, transform().position());
    freeBall = false;
}

void WhiteBallLauncher::SetOutlineShown(bool shown) {
    if (outline && outline->activeSelf() != shown) outline->SetActive(shown);
}

void WhiteBallLauncher::SetOutlineLine(Vector3 a, Vector3 b) {
    if (!outline) return;
    if (auto* line = outline->GetComponent<LineRenderer>(); line && line->positionCount() >= 2) {
        line->SetPosition(0, a);
        line->SetPosition(1, b);
    }
}

}  // namespace pool
