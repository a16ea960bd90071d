#include "computer/SpinController.h"

#include <vector>

#include "computer/PlayerAI.h"

namespace pool {

bool SpinController::AcceptsPress() const {
    std::vector<PlayerAI*> seats = scene().FindAll<PlayerAI>();
    if (seats.empty()) return false;
    PlayerAI* holder = seats.front();
    for (PlayerAI* seat : seats)
        if (seat->hasTurn) holder = seat;
    return holder->isLocal;
}

}  // namespace pool
