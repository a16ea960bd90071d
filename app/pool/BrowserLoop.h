#pragma once
// The browser build's outer loop: one Game::Frame per animation frame of the
// page (emscripten_set_main_loop), never blocking. It takes the game and
// destroys it when the game stops, before anything static goes away.
#include <memory>

#include "app/pool/Game.h"

namespace pool::app {

void RunBrowserLoop(std::unique_ptr<Game> game, const GameOptions& options);

}  // namespace pool::app
