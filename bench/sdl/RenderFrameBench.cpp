// Cost of drawing the showcase table frame (Mesa's software GL under Xvfb at
// 1280x720 is the reference), of generating the assets, and of start-up to
// the first drawn frame. Run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "assets/AssetLibrary.h"
#include "assets/ShowcaseScene.h"
#include "backends/sdl/GlApi.h"
#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/SdlWindow.h"

namespace {

using namespace pool;

struct Presentation {
    std::unique_ptr<sdl::SdlWindow> window;
    std::unique_ptr<sdl::GlRenderer> renderer;
    std::string error;
    bool Open() {
        sdl::WindowOptions options;
        options.vsync = false;
        window = sdl::SdlWindow::Create(options, &error);
        if (!window) return false;
        sdl::SdlWindow* w = window.get();
        renderer = sdl::GlRenderer::Create([w] { return w->ScreenSize(); }, w->IsGles(), &error);
        return renderer != nullptr;
    }
};

void BM_ShowcaseFrame(benchmark::State& state) {
    Presentation p;
    if (!p.Open()) {
        state.SkipWithError(("no window: " + p.error).c_str());
        return;
    }
    assets::AssetLibrary library;
    library.UploadTextures(*p.renderer);
    assets::Showcase showcase = assets::BuildShowcase(library, p.window->ScreenSize());
    // Each run opens a new context: let Mesa compile the frame's shaders (a
    // few hundred milliseconds on this thread) and draw the still layer
    // before the clock starts, or a short run measures the compiler.
    for (int i = 0; i < 3; ++i) {
        p.renderer->Render(showcase.list);
        p.window->SwapBuffers();
    }
    glFinish();
    // Argument 1: the balls roll a little each frame (the frame is drawn
    // again where they were and are); 0: the same frame again (its copy only).
    const bool rolling = state.range(0) == 1;
    float step = 0.02f;
    for (auto _ : state) {
        if (rolling) {
            step = -step;
            for (auto& mesh : showcase.list.meshes)
                if (mesh.mesh == platform::MeshKind::sphere) mesh.model.m[12] += step;
        }
        p.renderer->Render(showcase.list);
        p.window->SwapBuffers();
        glFinish();  // count the rasterisation, not just the queued commands
    }
    state.counters["pixels_drawn"] = static_cast<double>(p.renderer->PixelsDrawnLastFrame());
    state.counters["draw_calls"] = p.renderer->DrawCallsLastFrame();
    state.counters["msaa"] = p.renderer->MsaaSamples();
    state.counters["to_window"] = p.renderer->DrawsToWindow() ? 1 : 0;  // no offscreen target, no blit
    state.counters["width"] = p.window->ScreenSize().x;
}
BENCHMARK(BM_ShowcaseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Hands out texture ids without drawing, for building draw lists alone.
class IdRenderer : public platform::Renderer {
public:
    platform::TextureId CreateTexture(const platform::Image&) override { return ++last; }
    void DestroyTexture(platform::TextureId) override {}
    void Render(const platform::DrawList&) override {}
    float MeasureText(std::string_view, float, bool) const override { return 0; }
    bool ReadPixels(platform::Image&) override { return false; }

private:
    platform::TextureId last = 0;
};

void BM_ShowcaseDrawListBuild(benchmark::State& state) {
    assets::AssetLibrary library;
    IdRenderer ids;
    library.UploadTextures(ids);
    for (auto _ : state) benchmark::DoNotOptimize(assets::BuildShowcase(library, {1280, 720}));
}
BENCHMARK(BM_ShowcaseDrawListBuild)->Unit(benchmark::kMicrosecond);

void BM_AssetGeneration(benchmark::State& state) {
    for (auto _ : state) {
        assets::AssetLibrary library;
        library.MakeAll();
        benchmark::DoNotOptimize(library.FindImage("ball_1"));
    }
}
BENCHMARK(BM_AssetGeneration)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Presentation p;
        if (!p.Open()) {
            state.SkipWithError(("no window: " + p.error).c_str());
            return;
        }
        assets::AssetLibrary library;  // the showcase's pictures are made as it asks for them
        library.Attach(p.renderer.get(), nullptr);
        p.renderer->Render(assets::BuildShowcase(library, p.window->ScreenSize()).list);
        p.window->SwapBuffers();
        platform::Image first;
        p.renderer->ReadPixels(first);
        benchmark::DoNotOptimize(first.rgba.data());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
