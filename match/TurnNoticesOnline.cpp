#include "match/TurnNoticesOnline.h"

#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "match/PlayerProperties.h"
#include "match/Shredder.h"

namespace pool {

std::string TurnNoticesOnline::NameOf(int32_t id) {
    for (PlayerProperties* record : scene().FindAll<PlayerProperties>())
        if (record->id == id && record->usernameUI) return record->usernameUI->text;
    return "Player " + std::to_string(id);
}

void TurnNoticesOnline::Update() {
    GameManager* gm = scene().FindFirst<GameManager>();
    if (Shredder* shredder = scene().FindFirst<Shredder>(); shredder && shredder->whiteBallScored) cueBallDown_ = true;
    if (changedTo_ != 0 && gm && gm->gameStarted && gm->playerHasTurn == changedTo_) {
        Player* holder = nullptr;
        for (Player* p : scene().FindAll<Player>())
            if (p->id == changedTo_) holder = p;
        if (holder) {
            TurnChange change;
            change.localTurn = holder->IsMine();
            change.holderName = NameOf(changedTo_);
            change.shooterName = lastHolder_ != 0 ? NameOf(lastHolder_) : "";
            change.freeBall = holder->freeBall;
            change.cueBallPocketed = cueBallDown_;
            Announce(NoticeFor(change));
        }
        lastHolder_ = changedTo_;
        changedTo_ = 0;
        cueBallDown_ = false;
    } else if (gm && gm->playerHasTurn != 0 && gm->playerHasTurn != lastHolder_ && changedTo_ == 0) {
        changedTo_ = gm->playerHasTurn;
    } else if (changedTo_ != 0 && gm && gm->playerHasTurn != changedTo_) {
        changedTo_ = 0;
    }
    TurnNotices::Update();
}

}  // namespace pool
