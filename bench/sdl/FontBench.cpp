// What text costs at start-up: loading a face (its metrics and atlas layout)
// and rasterising glyph distance fields, all of them or the few a first
// screen shows. Needs no window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backends/sdl/Font.h"

namespace {

using namespace pool;

std::unique_ptr<sdl::Font> Face(benchmark::State& state) {
    std::string error;
    std::unique_ptr<sdl::Font> font = sdl::Font::Load(sdl::FindDejaVuFont(false), &error);
    if (!font) state.SkipWithError(error.c_str());
    return font;
}

void BM_FaceLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Face(state));
}
BENCHMARK(BM_FaceLoad)->Unit(benchmark::kMillisecond);

void BM_FaceEveryGlyph(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<sdl::Font> font = Face(state);
        if (!font) return;
        font->MakeAllGlyphs();
        state.counters["glyphs"] = font->GlyphsMade();
    }
}
BENCHMARK(BM_FaceEveryGlyph)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FaceFirstScreenGlyphs(benchmark::State& state) {
    const char* text = "Eight-Ball Pool. We care about your privacy. Accept Decline 0123456789 Login Offline Online";
    for (auto _ : state) {
        std::unique_ptr<sdl::Font> font = Face(state);
        if (!font) return;
        font->MakeGlyphs(text);
        state.counters["glyphs"] = font->GlyphsMade();
    }
}
BENCHMARK(BM_FaceFirstScreenGlyphs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
