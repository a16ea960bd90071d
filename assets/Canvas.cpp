#include "assets/Canvas.h"

#include <cstdint>

namespace pool::assets {

Canvas::Canvas(int width_, int height_, Color fill)
    : width(width_), height(height_),
      premultiplied(static_cast<size_t>(width_) * height_,
                    Color{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a}) {}

void Canvas::FillCircle(Vector2 c, float r, Color color) {
    Fill(c.x - r, c.y - r, c.x + r, c.y + r,
         [&](float x, float y) { return sdf::Circle(x, y, c.x, c.y, r); },
         [&](float, float) { return color; });
}

void Canvas::FillRing(Vector2 c, float outer, float inner, Color color) {
    Fill(c.x - outer, c.y - outer, c.x + outer, c.y + outer,
         [&](float x, float y) {
             float d = std::hypot(x - c.x, y - c.y);
             return std::max(d - outer, inner - d);
         },
         [&](float, float) { return color; });
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, Color color) {
    Fill(x, y, x + w, y + h,
         [&](float px, float py) {
             return sdf::RoundedBox(px, py, x + w / 2, y + h / 2, w / 2, h / 2, radius);
         },
         [&](float, float) { return color; });
}

void Canvas::StrokeLine(Vector2 a, Vector2 b, float w, Color color) {
    float r = w / 2;
    Fill(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
         std::max(a.y, b.y) + r, [&](float x, float y) { return sdf::Segment(x, y, a, b) - r; },
         [&](float, float) { return color; });
}

void Canvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    Color& d = premultiplied[static_cast<size_t>(y) * width + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

Color Canvas::At(int x, int y) const {
    const Color& p = premultiplied[static_cast<size_t>(y) * width + x];
    if (p.a <= 0.0f) return Color::Clear();
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

platform::Image Canvas::ToImage() const {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    auto toByte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c = At(x, y);
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            out[0] = toByte(c.r);
            out[1] = toByte(c.g);
            out[2] = toByte(c.b);
            out[3] = toByte(c.a);
        }
    return image;
}

namespace sdf {
float Polygon(float x, float y, const std::vector<Vector2>& v) {
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, Segment(x, y, v[j], v[i]));
        if (((v[i].y > y) != (v[j].y > y)) &&
            (x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -d : d;
}
}  // namespace sdf

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float f) {
    if (f <= 1.0f) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(f - 1.0f, 1.0f);
    return Mix(c, Color{1, 1, 1, c.a}, t);
}

}  // namespace pool::assets
