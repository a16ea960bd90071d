#include "assets/DigitFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {

using Polyline = std::vector<Vector2>;

void Arc(Polyline& out, Vector2 c, float rx, float ry, float fromDeg, float toDeg) {
    const int steps = 20;
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * i / steps) * kDeg2Rad;
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
}

void Bezier(Polyline& out, Vector2 a, Vector2 ctrl, Vector2 b) {
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps, u = 1 - t;
        out.push_back(a * (u * u) + ctrl * (2 * u * t) + b * (t * t));
    }
}

std::vector<Polyline> BuildDigit(int d) {
    std::vector<Polyline> s;
    Polyline p;
    switch (d) {
        case 0: Arc(p, {0.3f, 0.5f}, 0.22f, 0.4f, 0, 360); s.push_back(p); break;
        case 1:
            s.push_back({{0.12f, 0.76f}, {0.34f, 0.9f}, {0.34f, 0.1f}});
            break;
        case 2:
            Arc(p, {0.3f, 0.68f}, 0.21f, 0.22f, 160, -20);
            p.push_back({0.07f, 0.1f});
            p.push_back({0.54f, 0.1f});
            s.push_back(p);
            break;
        case 3:
            Arc(p, {0.29f, 0.71f}, 0.19f, 0.19f, 155, -90);
            Arc(p, {0.29f, 0.3f}, 0.22f, 0.22f, 90, -155);
            s.push_back(p);
            break;
        case 4:
            s.push_back({{0.44f, 0.1f}, {0.44f, 0.9f}, {0.05f, 0.34f}, {0.57f, 0.34f}});
            break;
        case 5:
            p = {{0.52f, 0.9f}, {0.14f, 0.9f}, {0.1f, 0.53f}};
            Arc(p, {0.3f, 0.33f}, 0.23f, 0.23f, 120, -145);
            s.push_back(p);
            break;
        case 6:
            Bezier(p, {0.5f, 0.88f}, {0.08f, 0.86f}, {0.08f, 0.32f});
            s.push_back(p);
            p.clear();
            Arc(p, {0.3f, 0.31f}, 0.22f, 0.22f, 0, 360);
            s.push_back(p);
            break;
        case 7: s.push_back({{0.05f, 0.9f}, {0.55f, 0.9f}, {0.22f, 0.1f}}); break;
        case 8:
            Arc(p, {0.3f, 0.71f}, 0.18f, 0.19f, 0, 360);
            s.push_back(p);
            p.clear();
            Arc(p, {0.3f, 0.3f}, 0.22f, 0.21f, 0, 360);
            s.push_back(p);
            break;
        default:
            Arc(p, {0.3f, 0.69f}, 0.22f, 0.22f, 0, 360);
            s.push_back(p);
            p.clear();
            Bezier(p, {0.52f, 0.68f}, {0.52f, 0.14f}, {0.1f, 0.12f});
            s.push_back(p);
            break;
    }
    return s;
}

const std::array<std::vector<Polyline>, 10>& Glyphs() {
    static const std::array<std::vector<Polyline>, 10> glyphs = [] {
        std::array<std::vector<Polyline>, 10> g;
        for (int i = 0; i < 10; ++i) g[i] = BuildDigit(i);
        return g;
    }();
    return glyphs;
}

}  // namespace

float DigitCentreLineDistance(int digit, Vector2 p) {
    float best = 1e30f;
    for (const Polyline& line : Glyphs()[std::clamp(digit, 0, 9)])
        for (size_t i = 1; i < line.size(); ++i)
            best = std::min(best, sdf::Segment(p.x, p.y, line[i - 1], line[i]));
    return best;
}

float NumberDistance(int number, Vector2 p) {
    number = std::clamp(number, 0, 99);
    int count = number >= 10 ? 2 : 1;
    float total = count * kDigitWidth + (count - 1) * kDigitGap;
    float x = p.x + total / 2;
    float y = p.y + 0.5f;
    float best = 1e30f;
    int digits[2] = {number / 10, number % 10};
    for (int i = 0; i < count; ++i) {
        int digit = count == 2 ? digits[i] : number;
        float ox = i * (kDigitWidth + kDigitGap);
        best = std::min(best, DigitCentreLineDistance(digit, {x - ox, y}));
    }
    return best - kDigitStroke / 2;
}

}  // namespace pool::assets
