#include "shot/BallsUI.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shot/BallUITexture.h"

namespace pool {

std::vector<BallUITexture*> BallsUI::Icons() const {
    return gameObject().GetComponentsInChildren<BallUITexture>(true);
}

void BallsUI::MakeBallsSolid() { Assign(true); }

void BallsUI::MakeBallsStripe() { Assign(false); }

void BallsUI::Assign(bool ownSolid) {
    std::vector<BallsUI*> rows = scene().FindAll<BallsUI>();
    if (rows.empty()) return;
    BallsUI* own = rows.front();
    BallsUI* other = rows.front();
    for (BallsUI* row : rows) (row->player == player ? own : other) = row;
    if (ownSolid) {
        own->MakeBallsSolidOnly();
        other->MakeBallsStripeOnly();
    } else {
        own->MakeBallsStripeOnly();
        other->MakeBallsSolidOnly();
    }
}

void BallsUI::MakeBallsSolidOnly() {
    for (BallUITexture* icon : Icons()) icon->SetSolidTexture();
}

void BallsUI::MakeBallsStripeOnly() {
    for (BallUITexture* icon : Icons()) icon->SetStripeTexture();
}

}  // namespace pool
