#include "match/BallsUI.h"

#include "engine/GameObject.h"
#include "match/BallUITexture.h"

namespace pool {

std::vector<BallUITexture*> BallsUI::Icons() const {
    return gameObject().GetComponentsInChildren<BallUITexture>(true);
}

void BallsUI::MakeBallsSolidOnly() {
    for (BallUITexture* icon : Icons()) icon->SetSolidTexture();
}

void BallsUI::MakeBallsStripeOnly() {
    for (BallUITexture* icon : Icons()) icon->SetStripeTexture();
}

}  // namespace pool
