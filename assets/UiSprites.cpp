/*
 * Draws the interface pictures in code. Shapes are mostly given as signed distances, negative
 * inside, and painted back to front on a Canvas that ToImage turns into the result, so the order
 * of the fills matters: shadows and outlines come before what covers them. Image y grows
 * downwards.
 */
#include "assets/UiSprites.h"

#include <cmath>

#include "assets/Canvas.h"

namespace pool::assets {
namespace {


std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float rotDeg) {
    std::vector<Vector2> p;
    // Outer and inner corners alternate every 180 / points degrees, 36 for five points. The
    // quarter turn taken off puts the first tip at the top when rotDeg is 0.
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = (rotDeg + i * 180.0f / points) * kDeg2Rad - kPi / 2;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace

platform::Image MakeButtonSprite() {
    Canvas c(256, 96);
    c.Fill(0, 0, 256, 96,
           [](float x, float y) { return sdf::RoundedBox(x, y, 128, 50, 124, 44, 40); },
           [](float, float) { return Color{0, 0, 0, 0.35f}; });
    c.Fill(0, 0, 256, 96,
           [](float x, float y) { return sdf::RoundedBox(x, y, 128, 46, 124, 42, 40); },
           [](float, float y) {
               float t = y / 96.0f;
               return Mix(Color::Hex(0xFFFFFF), Color::Hex(0xC8C8C8), t);
           });
    c.Fill(0, 0, 256, 96,
           [](float x, float y) {
               float outer = sdf::RoundedBox(x, y, 128, 46, 124, 42, 40);
               // Keeps only a band 2.5 pixels deep inside the edge: at outer = -1 the result is
               // -1, inside, while at outer = -10 it is 7.5, outside.
               return std::max(outer, -(outer + 2.5f));
           },
           [](float, float) { return Color{1, 1, 1, 0.9f}; });
    return c.ToImage();
}

platform::Image MakePanelSprite() {
    Canvas c(256, 256);
    c.Fill(0, 0, 256, 256,
           [](float x, float y) { return sdf::RoundedBox(x, y, 128, 128, 124, 124, 32); },
           [](float, float y) { return Mix(Color::Hex(0xFFFFFF), Color::Hex(0xDADADA), y / 256); });
    c.Fill(0, 0, 256, 256,
           [](float x, float y) {
               float d = sdf::RoundedBox(x, y, 128, 128, 124, 124, 32);
               return std::max(d, -(d + 4));
           },
           [](float, float) { return Color{1, 1, 1, 0.8f}; });
    return c.ToImage();
}

platform::Image MakeRingSprite() {
    Canvas c(256, 256);
    c.FillRing({128, 128}, 126, 126 * 0.78f, Color::White());
    return c.ToImage();
}

platform::Image MakeArrowsSprite() {
    Canvas c(256, 256);
    const Vector2 centre{128, 128};
    for (int i = 0; i < 4; ++i) {
        float a = i * kPi / 2;
        Vector2 dir{std::cos(a), std::sin(a)}, side{-dir.y, dir.x};
        Vector2 tip = centre + dir * 122, base = centre + dir * 78;
        std::vector<Vector2> head = {tip, base + side * 34, base - side * 34};
        Vector2 stemA = centre + dir * 30, stemB = base;
        for (int pass = 0; pass < 2; ++pass) {
            // The dark pass comes first and is 5 pixels bigger all round, since subtracting from a
            // distance moves the edge outwards; the white pass leaves that much visible as an
            // outline.
            float grow = pass == 0 ? 5.0f : 0.0f;
            Color col = pass == 0 ? Color{0, 0, 0, 0.55f} : Color::White();
            c.Fill(0, 0, 256, 256, [&](float x, float y) {
                float d = std::min(sdf::Polygon(x, y, head), sdf::Segment(x, y, stemA, stemB) - 11);
                return d - grow;
            }, [&](float, float) { return col; });
        }
    }
    return c.ToImage();
}

platform::Image MakeShadowSprite() {
    Canvas c(128, 128);
    c.FillAll([](float, float) { return -1.0f; }, [](float x, float y) {
        float r = std::hypot(x - 64, y - 64) / 62;
        // Fades to 0 at 62 pixels, just inside the image, so no hard edge shows. Past that 1 - r *
        // r is negative and its square would rise again, darkening the corners, hence the test.
        float a = r >= 1 ? 0.0f : std::pow(1 - r * r, 2.0f) * 0.6f;
        return Color{0, 0, 0, a};
    });
    return c.ToImage();
}

platform::Image MakeWarningSprite() {
    Canvas c(128, 128);
    c.FillCircle({64, 66}, 60, Color{0, 0, 0, 0.4f});
    c.FillCircle({64, 64}, 58, Color::White());
    // Radii 58 and 52 leave a white rim 6 pixels wide around the red.
    c.FillCircle({64, 64}, 52, Color::Hex(0xE02424));
    c.FillRoundedRect(30, 56, 68, 16, 6, Color::White());
    return c.ToImage();
}

platform::Image MakeSpinBallSprite() {
    Canvas c(256, 256);
    const Vector3 light = Vector3{-0.4f, 0.5f, 0.77f}.Normalized();
    c.Fill(0, 0, 256, 256, [](float x, float y) { return sdf::Circle(x, y, 128, 128, 124); },
           [&](float x, float y) {
               // Rebuilds the sphere's normal from the pixel; y is turned over because image rows
               // run downwards.
               float nx = (x - 128) / 124, ny = -(y - 128) / 124;
               // Edge pixels can lie slightly beyond the radius, and without the cap the square
               // root would be of a negative number.
               float rr = std::min(nx * nx + ny * ny, 1.0f);
               Vector3 n{nx, ny, std::sqrt(1 - rr)};
               float diffuse = std::max(Vector3::Dot(n, light), 0.0f);
               Color base = Shade(Color::Hex(0xF4F2EC), 0.6f + 0.4f * diffuse);
               return Mix(base, Color::White(), std::pow(std::max(n.z, 0.0f), 30.0f) * 0.3f);
           });
    Color line{0.55f, 0.55f, 0.6f, 0.6f};
    c.StrokeLine({128, 22}, {128, 234}, 3, line);
    c.StrokeLine({22, 128}, {234, 128}, 3, line);
    c.FillRing({128, 128}, 64, 61, line);
    return c.ToImage();
}

platform::Image MakeDotSprite() {
    Canvas c(64, 64);
    c.FillCircle({32, 33}, 30, Color{0, 0, 0, 0.35f});
    c.Fill(0, 0, 64, 64, [](float x, float y) { return sdf::Circle(x, y, 32, 32, 28); },
           [](float x, float y) {
               // Measured from a point up and to the left of the centre, which makes the dot look
               // round; the far edge is about 39 away, close to the full dark colour.
               float t = std::hypot(x - 24, y - 24) / 40;
               return Mix(Color::Hex(0xFF5A5A), Color::Hex(0xB80F14), std::min(t, 1.0f));
           });
    return c.ToImage();
}

platform::Image MakeStarSprite() {
    Canvas c(128, 128);
    auto outline = StarPoints({64, 68}, 60, 26, 5, 0);
    auto star = StarPoints({64, 68}, 54, 23, 5, 0);
    c.Fill(0, 0, 128, 128, [&](float x, float y) { return sdf::Polygon(x, y, outline); },
           [](float, float) { return Color::Hex(0xB8740C); });
    c.Fill(0, 0, 128, 128, [&](float x, float y) { return sdf::Polygon(x, y, star); },
           [](float, float y) { return Mix(Color::Hex(0xFFF07A), Color::Hex(0xF5A623), y / 128); });
    return c.ToImage();
}

platform::Image MakeSparkleSprite() {
    Canvas c(128, 128);
    c.FillAll([](float, float) { return -1.0f; }, [](float x, float y) {
        float dx = std::abs(x - 64) / 62, dy = std::abs(y - 64) / 62;
        // Each arm reaches 62 / 8, about 8 pixels, either side of its axis and fades towards its
        // end. The two add up to 2 in the middle, so alpha is capped at 1 below.
        float cross = std::max(1 - dx * 8, 0.0f) * (1 - dy) + std::max(1 - dy * 8, 0.0f) * (1 - dx);
        float glow = std::max(0.0f, 1 - std::hypot(dx, dy) * 2.2f);
        float a = std::min(1.0f, cross * cross + glow * glow);
        return Color{1, 1, 0.92f, a};
    });
    return c.ToImage();
}

platform::Image MakePowerBarSprite() {
    Canvas c(64, 512);
    c.Fill(0, 0, 64, 512, [](float x, float y) { return sdf::RoundedBox(x, y, 32, 256, 30, 254, 28); },
           [](float x, float y) {
               float t = 1 - y / 512;  // 0 at the bottom
               // t = 0.25 is halfway from green to yellow and t = 0.75 halfway from yellow to red.
               // The colour is tied to the height, so a partial fill from the bottom ends in the
               // colour of its level.
               Color col = t < 0.5f ? Mix(Color::Hex(0x2ECC40), Color::Hex(0xFFDC00), t * 2)
                                    : Mix(Color::Hex(0xFFDC00), Color::Hex(0xFF3B1F), (t - 0.5f) * 2);
               float gloss = 1.0f + 0.25f * std::max(0.0f, 1 - std::abs(x - 22) / 14);
               return Shade(col, gloss);
           });
    return c.ToImage();
}

platform::Image MakeCircleSprite() {
    Canvas c(128, 128);
    c.FillCircle({64, 64}, 63, Color::White());
    return c.ToImage();
}

}  // namespace pool::assets
