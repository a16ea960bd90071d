#include "assets/BallIcons.h"

#include <algorithm>
#include <cmath>

#include "assets/BallPalette.h"
#include "assets/Canvas.h"
#include "assets/DigitFont.h"

namespace pool::assets {
namespace {

// Paints a lit sphere filling the icon; `surface(nx, ny)` gives the printed
// colour at a point of the disc (nx, ny in [-1, 1], y up).
template <class Surface>
platform::Image ShadedBall(int pixels, Surface&& surface) {
    const float size = static_cast<float>(pixels);
    const float k = size / kBallIconSize;  // the shadow's offsets scale with the icon
    const float r = size / 2 - 3 * k;
    const Vector2 c{size / 2, size / 2};
    Canvas canvas(pixels, pixels);
    // Soft contact shadow under the ball.
    canvas.Fill(0, 0, size, size,
                [&](float x, float y) { return sdf::Circle(x, y, c.x + 1.5f * k, c.y + 2.5f * k, r + 1.0f * k); },
                [&](float, float) { return Color{0, 0, 0, 0.35f}; });
    const Vector3 light = Vector3{-0.45f, 0.55f, 0.7f}.Normalized();
    canvas.Fill(c.x - r, c.y - r, c.x + r, c.y + r,
                [&](float x, float y) { return sdf::Circle(x, y, c.x, c.y, r); },
                [&](float x, float y) {
                    float nx = (x - c.x) / r, ny = -(y - c.y) / r;
                    float rr = std::min(nx * nx + ny * ny, 1.0f);
                    Vector3 n{nx, ny, std::sqrt(1 - rr)};
                    Color base = surface(nx, ny);
                    float diffuse = std::max(Vector3::Dot(n, light), 0.0f);
                    float shade = 0.42f + 0.68f * diffuse;
                    Color lit = Shade(base, std::min(shade, 1.0f));
                    Vector3 half = (light + Vector3{0, 0, 1}).Normalized();
                    float highlight = std::pow(std::max(Vector3::Dot(n, half), 0.0f), 40.0f) * 0.85f;
                    float rim = std::pow(rr, 4.0f) * 0.25f;
                    return Mix(Mix(lit, Color{0, 0, 0, 1}, rim), Color{1, 1, 1, 1}, highlight);
                });
    return canvas.ToImage();
}

}  // namespace

platform::Image MakeBallIcon(BallColor color, BallKind kind) {
    Color paint = PaintOf(color);
    Color white = PaintOf(BallColor::white);
    bool stripe = kind == BallKind::stripe && color != BallColor::white && color != BallColor::black;
    return ShadedBall(kBallIconSize, [&](float, float ny) {
        if (!stripe) return paint;
        float t = std::clamp((0.5f - std::abs(ny)) * kBallIconSize * 0.5f + 0.5f, 0.0f, 1.0f);
        return Mix(white, paint, t);
    });
}

platform::Image MakeNumberedBallIcon(int number, int size) {
    Color paint = PaintOf(BallColorOfNumber(number));
    Color white = PaintOf(BallColor::white);
    bool stripe = IsStripeNumber(number);
    const float pixel = 2.0f / static_cast<float>(size);
    return ShadedBall(size, [&](float nx, float ny) {
        Color c = paint;
        if (stripe) {
            float t = std::clamp((0.52f - std::abs(ny)) / pixel + 0.5f, 0.0f, 1.0f);
            c = Mix(white, paint, t);
        }
        float disc = std::hypot(nx, ny) - 0.46f;
        c = Mix(c, white, std::clamp(0.5f - disc / pixel, 0.0f, 1.0f));
        float glyph = number >= 10 ? 0.42f : 0.5f;
        float ink = NumberDistance(number, Vector2{nx, ny} / glyph) * glyph;
        return Mix(c, Color::Hex(0x1A1A1A), std::clamp(0.5f - ink / pixel, 0.0f, 1.0f));
    });
}

}  // namespace pool::assets
