#include "computer/LaunchButtonAI.h"

#include "computer/PlayerAI.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace pool {

static_assert(LaunchButtonAI::kUpdateOrder < PlayerAI::kUpdateOrder,
              "the launch must read the slider before the seat resets it on release");

void LaunchButtonAI::Update() {
    if (!engine().Input().pointerHeld && dragging) {
        LaunchBall();
        dragging = false;
    }
}

void LaunchButtonAI::Drag() {
    if (engine().Input().pointerHeld) dragging = true;
}

void LaunchButtonAI::Launch() {
    LaunchBall();
    dragging = false;
}

void LaunchButtonAI::LaunchBall() {
    for (PlayerAI* seat : scene().FindAll<PlayerAI>()) {
        if (seat->isLocal) {
            seat->LaunchBall();
            return;
        }
    }
}

void LaunchButtonAI::GiveNextTurn() {
    for (PlayerAI* seat : scene().FindAll<PlayerAI>()) {
        if (seat->isLocal) {
            seat->GiveNextTurn();
            return;
        }
    }
}

}  // namespace pool
