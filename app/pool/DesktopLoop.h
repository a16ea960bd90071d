#pragma once
// The desktop's outer loop: measures each frame's time and calls Game::Frame
// until it returns false. The window's vsync paces it; headless runs are
// paced at 60 frames a second of wall time unless --fast.
#include "app/pool/Game.h"

namespace pool::app {

inline constexpr float kMaxFrameTime = 0.25f;  // seconds: a stall is not replayed as one long frame

void RunDesktopLoop(Game& game, const GameOptions& options);

}  // namespace pool::app
