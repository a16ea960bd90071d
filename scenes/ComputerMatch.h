#pragma once
// Puts the computer-match rules on a built table: the controller, the table's
// rest test, the pockets and catch volume, the groups, the ball HUD, the seats
// with their HUD records, the bank and the avatar list. Shared by "AI" and the
// reward-coins challenge.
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
};

struct ComputerMatchParts {
    GameManagerAI* gm = nullptr;
    PlayerAI* human = nullptr;
    PlayerAI* computer = nullptr;
};

ComputerMatchParts AttachComputerMatch(Scene& scene, const table::TableParts& parts,
                                       const ComputerMatchOptions& options = {});

}  // namespace pool::scenes
