#pragma once
// One ball icon of an online ball-HUD row: its colour, the group it shows and
// whether that ball has been pocketed. Every change goes to all peers through
// the icon's own network view, buffered; hidden until lit.
#include "common/Ball.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "platform/Renderer.h"

namespace pool {

class BallsUI;
class Image;
class NetworkView;

class BallUITexture : public Component {
public:
    platform::TextureId solid = 0;
    platform::TextureId stripe = 0;
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;  // group the icon shows
    bool scored = false;

    void Awake() override;
    void Start() override;

    void DisableTexture();
    void EnableTexture();
    void SetSolidTexture();
    void SetStripeTexture();

    // Hides the icon and unmarks it; the row's count drops by one, never below 0.
    void DisableTexture_RPC();
    // Shows and marks the icon; the row's count grows by one.
    void EnableTexture_RPC();
    void SetSolidTexture_RPC();
    void SetStripeTexture_RPC();

private:
    void Send(const char* method);
    Image* Picture() const;
    BallsUI* Row() const;

    Handle<NetworkView> view;
};

}  // namespace pool
