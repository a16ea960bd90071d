/*
 * Paints two surface textures pixel by pixel from hashed noise, so the same picture comes out
 * every time. Value gives one number per grid cell, Smooth blends the four surrounding ones into
 * soft patches, and each texture layers the two over a computed base: a lamp falloff for cloth, a
 * warped sine for wood.
 */
#include "assets/TableArt.h"

#include <cmath>
#include <cstdint>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {

// Deterministic value noise in [0, 1].
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Value(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0f; }
float Smooth(float x, float y, uint32_t seed) {
    // Uses floor rather than a plain cast, so cells stay equal in size below zero too.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Value(ix, iy, seed), b = Value(ix + 1, iy, seed);
    float c = Value(ix, iy + 1, seed), d = Value(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace

platform::Image MakeClothTexture() {
    Canvas c(512, 256, Color::White());
    c.FillAll([](float, float) { return -1.0f; }, [](float x, float y) {
        float grain = Value(static_cast<int>(x), static_cast<int>(y), 7) * 0.06f;
        float cloud = Smooth(x / 24, y / 24, 3) * 0.05f;
        float nx = (x / 512 - 0.5f) * 2, ny = (y / 256 - 0.5f) * 2;
        float lamp = 1.0f - 0.16f * (nx * nx * 0.6f + ny * ny);
        // The sum can reach 0.92 + 0.06 + 0.05 = 1.03, hence the clamp. At the corners lamp has
        // dropped to 1 - 0.16 * 1.6 = 0.744.
        float v = std::clamp(lamp * (0.92f + grain + cloud), 0.0f, 1.0f);
        return Color{v, v, v, 1};
    });
    return c.ToImage();
}

platform::Image MakeRailWoodTexture() {
    Canvas c(512, 64, Color::White());
    c.FillAll([](float, float) { return -1.0f; }, [](float x, float y) {
        float warp = Smooth(x / 60, y / 10, 11) * 6;
        // Bands repeat about every 7 pixels of y (2 pi / 0.9); the noise bends them by up to 6
        // pixels and shifts their phase along the length.
        float ring = 0.5f + 0.5f * std::sin((y + warp) * 0.9f + Smooth(x / 140, 0, 5) * 4);
        float fine = Value(static_cast<int>(x / 3), static_cast<int>(y), 13) * 0.08f;
        Color light = Color::Hex(0x9C5A2C), dark = Color::Hex(0x5E3116);
        Color col = Mix(dark, light, ring * 0.7f + fine);
        float gloss = 1.0f + 0.18f * std::exp(-std::pow((y - 20) / 8, 2.0f));
        return Shade(col, gloss);
    });
    return c.ToImage();
}

}  // namespace pool::assets
