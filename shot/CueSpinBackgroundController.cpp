#include "shot/CueSpinBackgroundController.h"

#include "engine/GameObject.h"

namespace pool {

void CueSpinBackgroundController::Start() {
    coll = gameObject().GetComponent<BoxCollider>();
    animator = gameObject().GetComponent<Animator>();
}

void CueSpinBackgroundController::Update() {
    Animator* a = animator.Get();
    if (!a) return;
    const std::string& state = a->currentState();
    bool playing = a->isPlaying();
    bool restarted = playing && (state != seenState || !seenPlaying);
    if (restarted && state == "ChangeAlpha") enableCollider();
    if (!playing && seenPlaying && state == "ChangeAlphaBackwards") disableCollider();
    seenState = state;
    seenPlaying = playing;
}

void CueSpinBackgroundController::enableCollider() {
    if (coll) coll->SetEnabled(true);
}

void CueSpinBackgroundController::disableCollider() {
    if (coll) coll->SetEnabled(false);
}

}  // namespace pool
