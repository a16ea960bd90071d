#pragma once
// A small CPU raster for generated pictures: shapes given as signed distances
// in pixels are painted with one-pixel anti-aliasing, source-over.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Color.h"
#include "common/Vector3.h"
#include "platform/Renderer.h"

namespace pool::assets {

// Angles of the generated pictures, in radians.
inline constexpr float kPi = 3.14159265f;

// Canvas pixels: x to the right, y down (image rows), pixel centres at +0.5.
class Canvas {
public:
    Canvas(int width, int height, Color fill = Color::Clear());

    int Width() const { return width; }
    int Height() const { return height; }

    // Paints inside the box [minX,maxX]x[minY,maxY]; `sdf(x, y)` is the signed
    // distance in pixels (negative inside), `paint(x, y)` the colour there.
    template <class Sdf, class Paint>
    void Fill(float minX, float minY, float maxX, float maxY, Sdf&& sdf, Paint&& paint) {
        int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(maxX)) + 1);
        int y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float coverage = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                if (coverage > 0.0f) Blend(x, y, paint(px, py), coverage);
            }
    }
    // Whole-canvas fill.
    template <class Sdf, class Paint>
    void FillAll(Sdf&& sdf, Paint&& paint) {
        Fill(0, 0, static_cast<float>(width), static_cast<float>(height), sdf, paint);
    }

    void FillCircle(Vector2 centre, float radius, Color color);
    void FillRing(Vector2 centre, float outerRadius, float innerRadius, Color color);
    void FillRoundedRect(float x, float y, float w, float h, float radius, Color color);
    void StrokeLine(Vector2 a, Vector2 b, float width, Color color);
    // Source-over of `color` with its alpha scaled by `coverage`.
    void Blend(int x, int y, Color color, float coverage);
    // Straight-alpha colour of a pixel.
    Color At(int x, int y) const;
    platform::Image ToImage() const;

private:
    int width;
    int height;
    std::vector<Color> premultiplied;
};

// Signed distances (pixels or any unit), negative inside.
namespace sdf {
inline float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
// Box centred at (cx, cy) with half sizes hx, hy and corner radius r.
inline float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Distance to the segment a-b (unsigned).
inline float Segment(float x, float y, Vector2 a, Vector2 b) {
    Vector2 pa{x - a.x, y - a.y}, ba = b - a;
    float len2 = ba.x * ba.x + ba.y * ba.y;
    float h = len2 > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h);
}
// Signed distance to a polygon (any winding, simple).
float Polygon(float x, float y, const std::vector<Vector2>& points);
}  // namespace sdf

Color Mix(Color a, Color b, float t);
Color Shade(Color c, float factor);  // factor < 1 darkens, > 1 lightens towards white

}  // namespace pool::assets
