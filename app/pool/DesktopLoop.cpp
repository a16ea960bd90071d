#include "app/pool/DesktopLoop.h"

#include <algorithm>
#include <thread>

namespace pool::app {

void RunDesktopLoop(Game& game, const GameOptions& options) {
    using Clock = Game::Clock;
    const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFixedFrameTime));
    bool paced = options.headless && !options.fast;
    bool fixed = options.fixedDt || !options.screenshot.empty();
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last + framePeriod;
    float dt = kFixedFrameTime;  // the first frame has nothing to measure
    while (game.Frame(dt)) {
        if (paced) {
            std::this_thread::sleep_until(deadline);
            deadline = std::max(deadline + framePeriod, Clock::now());
        }
        Clock::time_point now = Clock::now();
        float measured = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = fixed ? kFixedFrameTime : std::clamp(measured, 0.0f, kMaxFrameTime);
    }
}

}  // namespace pool::app
