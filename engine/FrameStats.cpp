#include "engine/FrameStats.h"

#include <cstdio>

namespace pool {

const char* ToString(FramePhase phase) {
    switch (phase) {
        case FramePhase::network: return "network";
        case FramePhase::physics: return "physics";
        case FramePhase::pointer: return "pointer";
        case FramePhase::update: return "update";
        case FramePhase::routines: return "routines";
        case FramePhase::lateUpdate: return "lateUpdate";
        case FramePhase::destruction: return "destruction";
        case FramePhase::drawing: return "drawing";
        case FramePhase::count: break;
    }
    return "?";
}

void FrameStats::ResetFrameCounters() {
    physicsSteps = contactNotices = triggerNotices = pointerNotices = 0;
    starts = updates = lateUpdates = routinesRun = destroyed = 0;
    meshDraws = uiDraws = 0;
}

std::string FrameStats::ToString() const {
    std::string out;
    char line[160];
    for (int i = 0; i < static_cast<int>(FramePhase::count); ++i) {
        double mean = frames > 0 ? totalMicros[i] / static_cast<double>(frames) : 0.0;
        std::snprintf(line, sizeof line, "%-12s last %8.1f us  mean %8.1f us\n",
                      pool::ToString(static_cast<FramePhase>(i)), lastMicros[i], mean);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "frames %lld objects %zu components %zu routines %zu | steps %d contacts %d triggers %d "
                  "pointer %d starts %d updates %d late %d routinesRun %d destroyed %d meshes %d ui %d",
                  static_cast<long long>(frames), objects, components, routinesPending, physicsSteps,
                  contactNotices, triggerNotices, pointerNotices, starts, updates, lateUpdates, routinesRun,
                  destroyed, meshDraws, uiDraws);
    out += line;
    return out;
}

}  // namespace pool
