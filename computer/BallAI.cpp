#include "computer/BallAI.h"

#include <cmath>

#include "computer/GameManagerAI.h"
#include "computer/KindMenuAI.h"
#include "computer/PlayerAI.h"
#include "computer/ShredderAI.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "shot/SpinController.h"

namespace pool {
namespace {

bool IsAimGuide(const GameObject& object) {
    return object.name == "Line Collider" || object.name == "White Ball Outline";
}

void ResetSpin() {
    if (SpinController* spin = SpinController::instance.Get()) spin->resetPositions();
}

}  // namespace

void BallAI::Start() {
    initialPos = transform().position();
    if (AudioSource* audio = gameObject().GetComponent<AudioSource>()) audio->clip = collisionSound;
    if (!IsWhite()) sign = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    PLayers.clear();
    for (PlayerAI* seat : scene().FindAll<PlayerAI>()) PLayers.emplace_back(seat);
    GMAI = scene().FindFirst<GameManagerAI>();
    WhiteBallLauncher = scene().FindFirst<WhiteBallLauncherAI>();
    DisableWarning();
}

void BallAI::OnCollisionEnter(const Collision& collision) {
    RigidBody* body = gameObject().GetComponent<RigidBody>();
    AudioSource* audio = gameObject().GetComponent<AudioSource>();
    if (collision.gameObject && collision.gameObject->GetComponent<BallAI>()) {
        // The spin acts once, on the first ball-to-ball contact after it was set.
        if (body && WhiteBallLauncher) body->SetVelocity(body->velocity() - WhiteBallLauncher->trickShotAdd);
        if (audio && audio->enabled())
            if (AudioSource* otherAudio = collision.gameObject->GetComponent<AudioSource>())
                otherAudio->SetEnabled(false);
        ResetSpin();
    }
    if (!body || !GMAI || !GMAI->gameStarted) return;
    Vector3 v = body->velocity();
    if ((std::fabs(v.x) >= kClickSpeed || std::fabs(v.z) >= kClickSpeed) && audio) audio->Play();
}

void BallAI::OnCollisionExit(const Collision&) {
    if (AudioSource* audio = gameObject().GetComponent<AudioSource>()) audio->SetEnabled(true);
}

void BallAI::OnTriggerEnter(Collider& other) {
    PlayerAI* shooter = nullptr;
    for (const Handle<PlayerAI>& seat : PLayers)
        if (seat && seat->isLocal && GMAI && seat->id == GMAI->playerHasTurn) shooter = seat.Get();
    if (!shooter) return;
    if (!IsAimGuide(other.gameObject())) return;
    BallKind group = shooter->GetBallKind();
    KindMenuAI* kinds = scene().FindFirst<KindMenuAI>();
    ShredderAI* shredder = scene().FindFirst<ShredderAI>();
    bool groupsShown = shredder && shredder->isFirstBallScored && !(kinds && kinds->choosing);
    if (groupsShown && !IsWhite() && !IsBlack() && ballKind != group) EnableWarning();
    if (!IsWhite()) Snap();
}

void BallAI::OnTriggerExit(Collider&) {
    if (!IsWhite()) DisableWarning();
}

void BallAI::EnableWarning() {
    if (sign) sign->SetEnabled(true);
}

void BallAI::DisableWarning() {
    if (IsWhite()) return;
    if (sign) sign->SetEnabled(false);
}

void BallAI::Snap() {
    if (!WhiteBallLauncher) return;
    WhiteBallLauncher->SetCircle(transform().position(), transform().lossyScale().x);
    WhiteBallLauncher->snappedOnBall = true;
}

void BallAI::RemoveLine() {
    if (IsWhite()) return;
    if (LineRenderer* line = gameObject().GetComponent<LineRenderer>()) {
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, Vector3::Zero());
        line->SetPosition(1, Vector3::Zero());
    }
    DisableWarning();
}

}  // namespace pool
