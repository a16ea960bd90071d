// The game client: a window (or --headless), the first scene, the frame loop.
#include <cstdio>

#include "app/pool/DesktopLoop.h"
#if defined(__EMSCRIPTEN__)
#include "app/pool/BrowserLoop.h"
#endif
#include "app/pool/Game.h"
#include "app/pool/GameOptions.h"

int main(int argc, char** argv) {
    using namespace pool::app;
    Game::Clock::time_point start = Game::Clock::now();
    GameOptions options;
    std::string error;
    if (!ParseGameOptions(argc, argv, options, &error)) {
        std::fprintf(stderr, "pool: %s\n%s", error.c_str(), UsageText().c_str());
        return kExitBadInput;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    int exitCode = kExitOk;
    std::unique_ptr<Game> game = Game::Create(options, argc, argv, start, &error, &exitCode);
    if (!game) {
        std::fprintf(stderr, "pool: %s\n", error.c_str());
        return exitCode;
    }
#if defined(__EMSCRIPTEN__)
    // A page is driven by its animation frames; a headless run under node
    // (the seeded scripts) loops like the desktop.
    if (!options.headless) {
        RunBrowserLoop(std::move(game), options);
        return kExitOk;
    }
#endif
    RunDesktopLoop(*game, options);
    return game->ExitCode();
}
