// A whole match of the computer against itself in "AI" on the headless
// backend with a fixed frame time: simulated seconds per wall second, the
// worst frame's cost, shots played and how the match ended.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;        // seconds per frame
constexpr float kMatchLimit = 1800.0f;        // simulated seconds before a match is cut off

void ComputerAgainstComputerMatch(benchmark::State& state) {
    double simulated = 0;
    double wall = 0;
    double worstFrameMs = 0;
    int matches = 0;
    int ended = 0;
    int shots = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        pool::StaticState::ResetAll();
        pool::headless::RigOptions options;
        options.frameTime = kFrame;
        options.seed = seed++;
        pool::headless::HeadlessRig rig(options);
        pool::scenes::RegisterCatalog(rig.engine());
        rig.settings().SetInt("COINS", 100000);
        rig.engine().Scenes().LoadSceneNow("AI");
        rig.RunFrames(1);
        // Both seats are played by the computer.
        std::vector<pool::PlayerAI*> seats = rig.scene().FindAll<pool::PlayerAI>();
        for (pool::PlayerAI* seat : seats) seat->isLocal = false;
        pool::GameManagerAI* gm = rig.scene().FindFirst<pool::GameManagerAI>();
        bool launchedBefore = false;
        float t = 0;
        while (t < kMatchLimit && rig.engine().Scenes().ActiveSceneName() == "AI" && gm->gameStarted) {
            auto start = std::chrono::steady_clock::now();
            rig.engine().Frame(kFrame);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worstFrameMs = std::max(worstFrameMs, ms);
            wall += ms / 1000.0;
            t += kFrame;
            bool launchedNow = false;
            for (pool::PlayerAI* seat : seats) launchedNow |= seat->launched;
            if (launchedNow && !launchedBefore) ++shots;
            launchedBefore = launchedNow;
        }
        ended += gm->gameStarted ? 0 : 1;
        simulated += t;
        ++matches;
    }
    state.counters["realtime_factor"] = wall > 0 ? simulated / wall : 0;
    state.counters["worst_frame_ms"] = worstFrameMs;
    state.counters["simulated_s_per_match"] = simulated / std::max(matches, 1);
    state.counters["shots_per_match"] = static_cast<double>(shots) / std::max(matches, 1);
    state.counters["matches_ended"] = ended;
}

BENCHMARK(ComputerAgainstComputerMatch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
