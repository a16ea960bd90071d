#pragma once
// One ball icon of a computer-match ball-HUD row (see BallIcon): every change
// is a direct call. Hidden until lit.
#include "shot/BallIcon.h"

namespace pool {

class BallsUIAI;

class BallUITextureAI : public BallIcon<BallsUIAI> {
public:
    void Start() override;

    // Hides the icon and unmarks it; the row's count drops by one, never below 0.
    void DisableTexture();
    // Shows and marks the icon; the row's count grows by one.
    void EnableTexture();
    void SetSolidTexture();
    void SetStripeTexture();
};

}  // namespace pool
