#pragma once
// One ball icon of a ball-HUD row: its colour, the group it shows and whether
// that ball has been pocketed. Hidden until lit.
#include "common/Ball.h"
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class BallsUIAI;
class Image;

class BallUITextureAI : public Component {
public:
    platform::TextureId solid = 0;
    platform::TextureId stripe = 0;
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;  // group the icon shows
    bool scored = false;

    void Start() override;

    // Hides the icon and unmarks it; the row's count drops by one, never below 0.
    void DisableTexture();
    // Shows and marks the icon; the row's count grows by one.
    void EnableTexture();
    void SetSolidTexture();
    void SetStripeTexture();

private:
    Image* Picture() const;
    BallsUIAI* Row() const;
};

}  // namespace pool
