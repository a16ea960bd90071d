#pragma once
// Per-phase timings and counters of the frame loop, printable at run time.
#include <array>
#include <cstdint>
#include <string>

namespace pool {

enum class FramePhase : int {
    network = 0,
    physics,
    pointer,
    update,
    routines,
    lateUpdate,
    destruction,
    drawing,
    count,
};
const char* ToString(FramePhase phase);

struct FrameStats {
    // Wall time of each phase in the last frame, microseconds.
    std::array<double, static_cast<int>(FramePhase::count)> lastMicros{};
    // Sum over all frames, microseconds.
    std::array<double, static_cast<int>(FramePhase::count)> totalMicros{};
    int64_t frames = 0;
    // Counters of the last frame.
    int physicsSteps = 0;
    int contactNotices = 0;
    int triggerNotices = 0;
    int pointerNotices = 0;
    int starts = 0;
    int updates = 0;
    int lateUpdates = 0;
    int routinesRun = 0;
    int destroyed = 0;
    int meshDraws = 0;
    int uiDraws = 0;
    // Sizes now.
    size_t objects = 0;
    size_t components = 0;
    size_t routinesPending = 0;

    void ResetFrameCounters();
    // One line per phase plus the counters.
    std::string ToString() const;
};

}  // namespace pool
