#include "computer/LaunchButtonAI.h"

#include "computer/PlayerAI.h"
#include "engine/Scene.h"

namespace pool {

static_assert(LaunchButtonAI::kUpdateOrder < PlayerAI::kUpdateOrder,
              "the launch must read the slider before the seat resets it on release");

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
