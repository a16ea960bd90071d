// Cost of one engine frame with many components that do nothing.
#include <benchmark/benchmark.h>

#include "backends/headless/HeadlessInput.h"
#include "backends/headless/HeadlessRenderer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {

class Idle : public pool::Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

class IdleLate : public pool::Component {
public:
    static constexpr int kUpdateOrder = 5;
    void Update() override { benchmark::DoNotOptimize(this); }
    void LateUpdate() override { benchmark::DoNotOptimize(this); }
};

void RunFrames(benchmark::State& state, bool withRenderer) {
    pool::headless::HeadlessInput input;
    pool::headless::HeadlessRenderer renderer;
    pool::Engine engine(pool::EngineServices{.input = &input, .renderer = withRenderer ? &renderer : nullptr});
    const int count = static_cast<int>(state.range(0));
    // Ten components on each of count/10 objects, in a shallow tree.
    for (int i = 0; i < count / 10; ++i) {
        pool::GameObject* parent = engine.ActiveScene().CreateObject("Holder");
        pool::GameObject* o = engine.ActiveScene().CreateObject("Object", parent);
        for (int k = 0; k < 9; ++k) o->AddComponent<Idle>();
        o->AddComponent<IdleLate>();
    }
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.counters["components"] = static_cast<double>(engine.Stats().components);
    state.counters["updates"] = static_cast<double>(engine.Stats().updates);
}

// All eight phases except drawing (no renderer).
void BM_FrameWithIdleComponents(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with the draw list gathered for the headless renderer.
void BM_FrameWithIdleComponentsAndDrawing(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameWithIdleComponentsAndDrawing)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
