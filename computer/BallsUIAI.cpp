#include "computer/BallsUIAI.h"

#include "computer/BallUITextureAI.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace pool {

std::vector<BallUITextureAI*> BallsUIAI::Icons() const {
    std::vector<BallUITextureAI*> icons;
    for (Transform* child : gameObject().transform.children())
        for (BallUITextureAI* icon : child->gameObject().GetComponentsInChildren<BallUITextureAI>(true))
            icons.push_back(icon);
    return icons;
}

void BallsUIAI::MakeBallsSolid() { Assign(true); }

void BallsUIAI::MakeBallsStripe() { Assign(false); }

void BallsUIAI::Assign(bool ownSolid) {
    std::vector<BallsUIAI*> rows = scene().FindAll<BallsUIAI>();
    if (rows.empty()) return;
    BallsUIAI* own = rows.front();
    BallsUIAI* other = rows.front();
    for (BallsUIAI* row : rows) (row->player == player ? own : other) = row;
    if (ownSolid) {
        own->MakeBallsSolidOnly();
        other->MakeBallsStripeOnly();
    } else {
        own->MakeBallsStripeOnly();
        other->MakeBallsSolidOnly();
    }
}

void BallsUIAI::MakeBallsSolidOnly() {
    for (BallUITextureAI* icon : Icons()) icon->SetSolidTexture();
}

void BallsUIAI::MakeBallsStripeOnly() {
    for (BallUITextureAI* icon : Icons()) icon->SetStripeTexture();
}

}  // namespace pool
