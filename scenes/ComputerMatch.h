#pragma once
// Puts the computer match on a built table: its shot input (the launcher on
// the cue ball, which the ghost ball previews, the spin pad's selector,
// backdrop switch and icon, the launch button on the power slider) and its
// rules (the controller, the table's rest test, the pockets and catch volume,
// the groups, the ball HUD, the seats with their HUD records, the bank and the
// avatar list). Shared by "AI" and the reward-coins challenge.
#include "scenes/table/TableBuilder.h"

namespace pool {
class GameManagerAI;
class PlayerAI;
class Scene;
}  // namespace pool

namespace pool::scenes {

struct ComputerMatchOptions {
    bool withComputerSeat = true;  // the reward challenge plays alone
    bool holeDeclaration = false;
    float launcherSpeed = 1.0f;    // drag sensitivity of the aim
};

struct ComputerMatchParts {
    GameManagerAI* gm = nullptr;
    PlayerAI* human = nullptr;
    PlayerAI* computer = nullptr;
};

ComputerMatchParts AttachComputerMatch(Scene& scene, const table::TableParts& parts,
                                       const ComputerMatchOptions& options = {});

}  // namespace pool::scenes
