#pragma once
// Game time of the frame loop. Game rules read time only from here.
#include <cstdint>

namespace pool {

struct GameTime {
    float deltaTime = 0.0f;          // seconds of this frame, scaled by timeScale
    float unscaledDeltaTime = 0.0f;  // seconds of this frame as the loop gave them
    float time = 0.0f;               // scaled seconds since the engine started
    double exactTime = 0.0;          // the same in double precision (routine due times)
    float timeScale = 1.0f;          // 0 pauses game time (physics and routines)
    float fixedDeltaTime = 1.0f / 120.0f;  // seconds per physics step
    int64_t frameCount = 0;          // frames started so far
};

}  // namespace pool
