#include "computer/TurnNoticesAI.h"

#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "computer/PlayerPropertiesAI.h"
#include "computer/ShredderAI.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

namespace pool {
namespace {

// The name the seat's HUD shows, as the match's own messages use it.
std::string SeatName(const PlayerAI& seat) {
    if (seat.properties && seat.properties->usernameUI) return seat.properties->usernameUI->text;
    return seat.username;
}

}  // namespace

void TurnNoticesAI::Update() {
    GameManagerAI* gm = scene().FindFirst<GameManagerAI>();
    if (ShredderAI* shredder = scene().FindFirst<ShredderAI>(); shredder && shredder->whiteBallScored)
        cueBallDown_ = true;
    if (gm && gm->gameStarted && gm->playerHasTurn != lastHolder_ && gm->playerHasTurn != 0) {
        PlayerAI* holder = nullptr;
        PlayerAI* shooter = nullptr;
        for (PlayerAI* seat : scene().FindAll<PlayerAI>()) {
            if (seat->id == gm->playerHasTurn) holder = seat;
            if (seat->id == lastHolder_) shooter = seat;
        }
        if (holder) {
            TurnChange change;
            change.localTurn = holder->isLocal;
            change.holderName = SeatName(*holder);
            change.shooterName = shooter ? SeatName(*shooter) : "";
            change.freeBall = holder->freeBall;
            change.cueBallPocketed = cueBallDown_;
            Announce(NoticeFor(change));
        }
        lastHolder_ = gm->playerHasTurn;
        cueBallDown_ = false;
    }
    TurnNotices::Update();
}

}  // namespace pool
