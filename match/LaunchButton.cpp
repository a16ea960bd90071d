#include "match/LaunchButton.h"

#include "engine/Scene.h"
#include "match/Player.h"

namespace pool {

static_assert(LaunchButton::kUpdateOrder < Player::kUpdateOrder,
              "the launch must read the slider before the player resets it on release");

void LaunchButton::LaunchBall() {
    for (Player* player : scene().FindAll<Player>()) {
        if (player->IsMine()) {
            player->LaunchBall();
            return;
        }
    }
}

}  // namespace pool
