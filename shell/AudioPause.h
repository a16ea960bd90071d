#pragma once
// The music toggle: odd presses in this scene pause the music, even ones resume it.
#include "engine/Component.h"

namespace pool {

class AudioPause : public Component {
public:
    int counter = 0;

    void StopMusic();
};

}  // namespace pool
