#include "computer/BallUITextureAI.h"

#include "computer/BallsUIAI.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace pool {

void BallUITextureAI::Start() { DisableTexture(); }

Image* BallUITextureAI::Picture() const { return gameObject().GetComponent<Image>(); }

BallsUIAI* BallUITextureAI::Row() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponentInParent<BallsUIAI>() : nullptr;
}

void BallUITextureAI::DisableTexture() {
    if (Image* image = Picture()) image->SetEnabled(false);
    scored = false;
    if (BallsUIAI* row = Row(); row && row->scoredBalls > 0) --row->scoredBalls;
}

void BallUITextureAI::EnableTexture() {
    if (Image* image = Picture()) image->SetEnabled(true);
    scored = true;
    if (BallsUIAI* row = Row()) ++row->scoredBalls;
}

void BallUITextureAI::SetSolidTexture() {
    if (Image* image = Picture()) image->texture = solid;
    ballKind = BallKind::solid;
}

void BallUITextureAI::SetStripeTexture() {
    if (Image* image = Picture()) image->texture = stripe;
    ballKind = BallKind::stripe;
}

}  // namespace pool
