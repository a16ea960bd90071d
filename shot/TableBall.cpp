#include "shot/TableBall.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"

namespace pool {

void TableBall::TakeStartState() {
    initialPos = transform().position();
    if (AudioSource* audio = GetComponent<AudioSource>()) audio->clip = collisionSound;
    if (!IsWhite()) sign = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    DisableWarning();
}

bool TableBall::IsAimGuide(const GameObject& object) {
    return object.name == "Line Collider" || object.name == "White Ball Outline";
}

void TableBall::SilenceOther(const Collision& collision) {
    AudioSource* audio = GetComponent<AudioSource>();
    if (audio && audio->enabled())
        if (AudioSource* otherAudio = collision.gameObject->GetComponent<AudioSource>()) otherAudio->SetEnabled(false);
}

void TableBall::ClickIfFast(bool gameStarted) {
    RigidBody* body = GetComponent<RigidBody>();
    AudioSource* audio = GetComponent<AudioSource>();
    if (!body || !gameStarted) return;
    Vector3 v = body->velocity();
    if ((std::fabs(v.x) >= kClickSpeed || std::fabs(v.z) >= kClickSpeed) && audio) audio->Play();
}

void TableBall::OnCollisionExit(const Collision&) {
    if (AudioSource* audio = GetComponent<AudioSource>()) audio->SetEnabled(true);
}

void TableBall::OnTriggerExit(Collider&) { DisableWarning(); }

void TableBall::EnableWarning() {
    if (sign) sign->SetEnabled(true);
}

void TableBall::DisableWarning() {
    if (IsWhite()) return;
    if (sign) sign->SetEnabled(false);
}

void TableBall::RemoveLine() {
    if (IsWhite()) return;
    if (LineRenderer* line = GetComponent<LineRenderer>()) {
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, Vector3::Zero());
        line->SetPosition(1, Vector3::Zero());
    }
    DisableWarning();
}

}  // namespace pool
