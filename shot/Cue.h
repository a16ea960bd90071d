#pragma once
// The cue stick's picture: the cue in use in the stored profile.
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class Cue : public Component {
public:
    platform::TextureId cue1 = 0;
    platform::TextureId cue2 = 0;
    platform::TextureId cue3 = 0;

    static constexpr int kInUse = 3;  // stored cue status

    void Start() override { SetupCueImage(); }
    // Puts the picture of the cue whose stored status is "in use" on this object's sprite.
    void SetupCueImage();
};

}  // namespace pool
