#include "shot/Ball.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "match/GameManager.h"
#include "match/KindMenu.h"
#include "match/Player.h"
#include "match/Shredder.h"
#include "match/Table.h"
#include "shot/SpinControllerAI.h"
#include "shot/WhiteBallLauncher.h"

namespace pool {
namespace {

bool IsAimGuide(const GameObject& object) {
    return object.name == "Line Collider" || object.name == "White Ball Outline";
}

}  // namespace

void Ball::Start() {
    initialPos = transform().position();
    if (AudioSource* audio = GetComponent<AudioSource>()) audio->clip = collisionSound;
    if (!IsWhite()) sign = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    DisableWarning();
    table = scene().FindFirst<Table>();
}

void Ball::LateUpdate() {
    if (!table || !table->allBallsAreStill) return;
    if (RigidBody* body = GetComponent<RigidBody>()) body->SetAngularVelocity({});
}

void Ball::OnCollisionEnter(const Collision& collision) {
    RigidBody* body = GetComponent<RigidBody>();
    AudioSource* audio = GetComponent<AudioSource>();
    if (collision.gameObject && collision.gameObject->GetComponent<Ball>()) {
        // The spin acts once, at the first ball-to-ball contact of the shot, in the
        // leader's simulation; every peer's selector goes back to no spin.
        if (WhiteBallLauncher* launcher = scene().FindFirst<WhiteBallLauncher>()) {
            if (body) body->SetVelocity(body->velocity() - launcher->SpinForContact());
            launcher->ConsumeSpin();
        }
        if (audio && audio->enabled())
            if (AudioSource* otherAudio = collision.gameObject->GetComponent<AudioSource>()) otherAudio->SetEnabled(false);
        if (SpinControllerAI* spin = SpinControllerAI::instance.Get()) spin->resetPositions();
    }
    GameManager* gm = scene().FindFirst<GameManager>();
    if (!body || !gm || !gm->gameStarted) return;
    Vector3 v = body->velocity();
    if ((std::fabs(v.x) >= kClickSpeed || std::fabs(v.z) >= kClickSpeed) && audio) audio->Play();
}

void Ball::OnCollisionExit(const Collision&) {
    if (AudioSource* audio = GetComponent<AudioSource>()) audio->SetEnabled(true);
}

void Ball::OnTriggerEnter(Collider& other) {
    GameManager* gm = scene().FindFirst<GameManager>();
    if (!gm) return;
    Player* shooter = nullptr;
    for (Player* p : scene().FindAll<Player>())
        if (p->IsMine() && p->id == gm->playerHasTurn) shooter = p;
    if (!shooter) return;
    if (!IsAimGuide(other.gameObject())) return;
    KindMenu* kinds = scene().FindFirst<KindMenu>();
    Shredder* shredder = scene().FindFirst<Shredder>();
    bool groupsShown = shredder && shredder->isFirstBallScored && !(kinds && kinds->choosing);
    if (groupsShown && !IsWhite() && !IsBlack() && shooter->GetBallKind() != ballKind) EnableWarning();
    if (!IsWhite()) Snap();
}

void Ball::OnTriggerExit(Collider&) { DisableWarning(); }

void Ball::EnableWarning() {
    if (sign) sign->SetEnabled(true);
}

void Ball::DisableWarning() {
    if (IsWhite()) return;
    if (sign) sign->SetEnabled(false);
}

void Ball::Snap() {
    WhiteBallLauncher* launcher = scene().FindFirst<WhiteBallLauncher>();
    if (!launcher) return;
    launcher->SetCircle(transform().position(), transform().lossyScale().x);
    launcher->snappedOnBall = true;
}

void Ball::RemoveLine() {
    if (IsWhite()) return;
    if (LineRenderer* line = GetComponent<LineRenderer>()) {
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, Vector3::Zero());
        line->SetPosition(1, Vector3::Zero());
    }
    DisableWarning();
}

}  // namespace pool
