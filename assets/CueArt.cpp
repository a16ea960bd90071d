#include "assets/CueArt.h"

#include <algorithm>
#include <cmath>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {

struct CueLook {
    uint32_t shaft;
    uint32_t butt;
    uint32_t accent;
    uint32_t wrap;
    bool grain;
};

constexpr CueLook kCues[kCueCount] = {
    {0xE9C98F, 0x5C2A14, 0xF5F0E1, 0x2B2B2B, true},
    {0xEFD6A6, 0x161311, 0xE5B94E, 0x9E1B1B, true},
    {0xE0E4EA, 0x1D4E9E, 0xC9D3E0, 0x111A2E, false},
};

}  // namespace

platform::Image MakeCue(int number) {
    const CueLook& look = kCues[std::clamp(number, 1, kCueCount) - 1];
    const float w = kCueWidth, h = kCueHeight, mid = h / 2;
    Canvas c(kCueWidth, kCueHeight);
    // Radius tapers from the butt (left) to the tip (right).
    auto radius = [&](float x) { return 7.0f - 4.2f * (x / w); };
    Color shaft = Color::Hex(look.shaft), butt = Color::Hex(look.butt);
    Color accent = Color::Hex(look.accent), wrap = Color::Hex(look.wrap);
    c.Fill(0, 0, w, h, [&](float x, float y) {
        float body = std::abs(y - mid) - radius(x);
        return std::max({body, 4 - x, x - (w - 2)});
    }, [&](float x, float y) {
        float t = x / w;
        Color col;
        if (t > 0.985f) col = Color::Hex(0x3F7FBF);                    // chalked tip
        else if (t > 0.965f) col = Color::Hex(0xF7F7F2);               // ferrule
        else if (t > 0.52f) col = shaft;                               // shaft
        else if (t > 0.505f) col = accent;                             // joint ring
        else if (t > 0.2f) {
            col = butt;
            // Points of the forearm inlay.
            float phase = std::fmod((t - 0.2f) * 1400, 100.0f);
            float point = std::abs(y - mid) - (phase < 70 ? (70 - phase) / 70 : 0) * radius(x) * 0.8f;
            if (point < 0 && t > 0.3f) col = accent;
        } else if (t > 0.05f) {
            col = wrap;
            if (static_cast<int>(x / 5) % 2 == 0) col = Shade(wrap, 1.25f);
        } else {
            col = Color::Hex(0x0E0E0E);                                // bumper
        }
        if (look.grain && t > 0.52f && t < 0.965f)
            col = Shade(col, 0.94f + 0.06f * std::sin(x * 0.11f + std::sin(x * 0.013f) * 3));
        if (t > 0.2f && t < 0.505f && t > 0.48f) col = accent;
        // Round shading across the stick.
        float across = (y - mid) / radius(x);
        float light = 1.15f - 0.45f * across * across - 0.15f * across;
        return Shade(col, std::clamp(light, 0.4f, 1.35f));
    });
    return c.ToImage();
}

}  // namespace pool::assets
