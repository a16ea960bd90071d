#include "computer/BallsUIAI.h"

#include "computer/BallUITextureAI.h"
#include "engine/GameObject.h"

namespace pool {

std::vector<BallUITextureAI*> BallsUIAI::Icons() const {
    std::vector<BallUITextureAI*> icons;
    for (Transform* child : gameObject().transform.children())
        for (BallUITextureAI* icon : child->gameObject().GetComponentsInChildren<BallUITextureAI>(true))
            icons.push_back(icon);
    return icons;
}

void BallsUIAI::MakeBallsSolidOnly() {
    for (BallUITextureAI* icon : Icons()) icon->SetSolidTexture();
}

void BallsUIAI::MakeBallsStripeOnly() {
    for (BallUITextureAI* icon : Icons()) icon->SetStripeTexture();
}

}  // namespace pool
