#include "computer/BallUITextureAI.h"

#include "computer/BallsUIAI.h"

namespace pool {

void BallUITextureAI::Start() { DisableTexture(); }

void BallUITextureAI::DisableTexture() { HideIcon(); }
void BallUITextureAI::EnableTexture() { LightIcon(); }
void BallUITextureAI::SetSolidTexture() { ShowSolidPicture(); }
void BallUITextureAI::SetStripeTexture() { ShowStripePicture(); }

}  // namespace pool
