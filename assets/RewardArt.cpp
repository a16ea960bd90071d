#include "assets/RewardArt.h"

#include <cmath>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {


float WedgeDistance(float x, float y, Vector2 apex, float radius, float halfAngle, float upAngle) {
    float dx = x - apex.x, dy = apex.y - y;  // y up
    float r = std::hypot(dx, dy);
    float a = std::atan2(dy, dx) - upAngle;
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    float angular = (std::abs(a) - halfAngle) * r;
    return std::max(r - radius, angular);
}

}  // namespace

platform::Image MakeCoinSprite() {
    Canvas c(128, 128);
    c.FillCircle({65, 67}, 60, Color{0, 0, 0, 0.3f});
    c.Fill(0, 0, 128, 128, [](float x, float y) { return sdf::Circle(x, y, 64, 64, 60); },
           [](float x, float y) {
               float t = ((x - 20) + (y - 20)) / 180;
               return Mix(Color::Hex(0xFFE27A), Color::Hex(0xC8860F), std::clamp(t, 0.0f, 1.0f));
           });
    c.FillRing({64, 64}, 50, 45, Color::Hex(0xB0740A));
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? 32.0f : 13.0f;
        float a = i * kPi / 5 - kPi / 2;
        star.push_back({64 + r * std::cos(a), 66 + r * std::sin(a)});
    }
    c.Fill(0, 0, 128, 128, [&](float x, float y) { return sdf::Polygon(x, y, star); },
           [](float, float) { return Color::Hex(0xFFF3B0); });
    c.Fill(0, 0, 128, 128,
           [](float x, float y) { return std::max(sdf::Circle(x, y, 64, 64, 60), -sdf::Circle(x, y, 52, 50, 58)); },
           [](float, float) { return Color{1, 1, 1, 0.35f}; });
    return c.ToImage();
}

platform::Image MakeWheelSectorSprite() {
    Canvas c(256, 256);
    const float half = kPi / kWheelSectors;
    const Vector2 apex{128, 256};
    c.Fill(0, 0, 256, 256, [&](float x, float y) { return WedgeDistance(x, y, apex, 250, half, kPi / 2); },
           [&](float x, float y) {
               float r = std::hypot(x - apex.x, y - apex.y) / 250;
               return Mix(Color::White(), Color::Hex(0xD8D8D8), r * r);
           });
    c.Fill(0, 0, 256, 256, [&](float x, float y) {
        float d = WedgeDistance(x, y, apex, 250, half, kPi / 2);
        return std::max(d, -(d + 5));
    }, [](float, float) { return Color::Hex(0xF2C14E); });
    return c.ToImage();
}

platform::Image MakeWheelSprite() {
    Canvas c(512, 512);
    const Color colours[kWheelSectors] = {Color::Hex(0xE53935), Color::Hex(0x1E88E5), Color::Hex(0x43A047),
                                          Color::Hex(0xFDD835), Color::Hex(0x8E24AA), Color::Hex(0xFB8C00),
                                          Color::Hex(0x00ACC1), Color::Hex(0xD81B60)};
    const Vector2 centre{256, 256};
    c.FillCircle(centre, 252, Color::Hex(0x6B3A0C));
    c.FillCircle(centre, 240, Color::Hex(0xF2C14E));
    for (int i = 0; i < kWheelSectors; ++i) {
        float mid = (i + 0.5f) * 2 * kPi / kWheelSectors;
        Color col = colours[i];
        c.Fill(0, 0, 512, 512,
               [&](float x, float y) { return WedgeDistance(x, y, centre, 228, kPi / kWheelSectors - 0.012f, mid); },
               [&](float x, float y) {
                   float r = std::hypot(x - centre.x, y - centre.y) / 228;
                   return Shade(col, 1.12f - 0.3f * r);
               });
    }
    for (int i = 0; i < kWheelSectors; ++i) {
        float a = i * 2 * kPi / kWheelSectors;
        c.FillCircle({centre.x + 234 * std::cos(a), centre.y - 234 * std::sin(a)}, 7, Color::White());
    }
    c.FillCircle(centre, 40, Color::Hex(0x6B3A0C));
    c.FillCircle(centre, 33, Color::Hex(0xF2C14E));
    return c.ToImage();
}

platform::Image MakeWheelPointerSprite() {
    Canvas c(64, 96);
    std::vector<Vector2> shape = {{6, 8}, {58, 8}, {32, 92}};
    c.Fill(0, 0, 64, 96, [&](float x, float y) { return sdf::Polygon(x, y, shape) - 3; },
           [](float, float) { return Color::White(); });
    c.Fill(0, 0, 64, 96, [&](float x, float y) { return sdf::Polygon(x, y, shape); },
           [](float x, float) { return Mix(Color::Hex(0xFF5252), Color::Hex(0xB71C1C), x / 64); });
    return c.ToImage();
}

}  // namespace pool::assets
