/*
 * Compares two frames' draw lists and turns the draws that differ into a few pixel boxes. Between
 * walks the four lists; for each differing draw an Of overload, or the caller's callback for text,
 * gives a footprint in window pixels, and Merge joins the footprints. The Of overloads all end in
 * Around, which pads a box and cuts it to the screen. No state is kept between calls.
 */
#include "backends/sdl/ChangedArea.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/GlRenderer.h"

namespace pool::sdl {
namespace {

// Pixels beyond a draw's outline that still count as its own: rounding, and
// the edge a rasteriser may shade for a pixel whose centre lies just outside.
constexpr float kPad = 2.0f;

// The footprint of `model` applied to the unit cube (every unit mesh and
// sprite quad lies inside it), seen by `camera`.
PixelBox OfUnitCube(const Matrix4& model, const platform::CameraDraw& camera, Vector2 screen) {
    // The range starts inside out so that the first corner sets it. A NaN coordinate loses both
    // comparisons and is ignored; if all are NaN, Around gets the inverted range and returns an
    // empty box.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        Vector2 p = GlRenderer::WorldToScreen(camera, screen, model.TransformPoint(local));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return ChangedArea::Around(x0, y0, x1, y1, screen);
}

// Adds the footprints of the draws of `before` and `now` that differ at the same place.
template <typename Draw, typename Footprint>
void AddChanged(const std::vector<Draw>& before, const std::vector<Draw>& now, const Footprint& footprint,
                std::vector<PixelBox>& boxes) {
    // Draws are matched by position, not searched for: going from {A, B} to {X, A, B} reports all
    // three places, since the drawing order changed there.
    for (size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
        if (i < before.size() && i < now.size() && before[i] == now[i]) continue;
        // The old footprint must be redrawn to remove the draw, the new one to show it.
        for (const std::vector<Draw>* list : {&before, &now}) {
            if (i >= list->size()) continue;
            PixelBox box = footprint((*list)[i]);
            if (!box.Empty()) boxes.push_back(box);
        }
    }
}

}  // namespace

PixelBox PixelBox::United(const PixelBox& o) const {
    // An empty box must not take part in the min and max: {0, 0, 0, 0} would stretch a box at 100
    // down to the origin.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Within(const PixelBox& o) const {
    PixelBox box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Boxes that do not meet give an inverted result; it becomes 0 by 0, because the renderer
    // passes the size to glScissor, which rejects negative sizes.
    return box.Empty() ? PixelBox{} : box;
}

PixelBox ScissorOf(const platform::Rect& clip) {
    int x = static_cast<int>(std::floor(clip.x)), y = static_cast<int>(std::floor(clip.y));
    return {x, y, x + static_cast<int>(std::ceil(clip.width)), y + static_cast<int>(std::ceil(clip.height))};
}

PixelBox ChangedArea::Around(float x0, float y0, float x1, float y1, Vector2 screen, const platform::Rect& clip) {
    if (!(x1 >= x0 && y1 >= y0)) return {};  // nothing, or not a number
    // Low edges are clamped from below and high edges from above while still floats, so an
    // infinite extent becomes a small number before the cast. From 10.3 to 20.6 gives 8 to 23. On
    // a screen 800 wide, 900 to 950 gives 898 to 801, which Within turns into an empty box.
    PixelBox box{static_cast<int>(std::floor(std::max(x0 - kPad, -1.0f))),
                 static_cast<int>(std::floor(std::max(y0 - kPad, -1.0f))),
                 static_cast<int>(std::ceil(std::min(x1 + kPad, screen.x + 1))),
                 static_cast<int>(std::ceil(std::min(y1 + kPad, screen.y + 1)))};
    box = box.Within({0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y)});
    if (clip.width > 0 && clip.height > 0) box = box.Within(ScissorOf(clip));
    return box;
}

PixelBox ChangedArea::Of(const platform::MeshDraw& mesh, const platform::CameraDraw& camera, Vector2 screen) {
    return OfUnitCube(mesh.model, camera, screen);
}

PixelBox ChangedArea::Of(const platform::SpriteDraw& sprite, const platform::CameraDraw& camera, Vector2 screen) {
    return OfUnitCube(sprite.model, camera, screen);
}

PixelBox ChangedArea::Of(const platform::LineDraw& line, const platform::CameraDraw& camera, Vector2 screen) {
    if (line.points.empty()) return {};
    float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
    for (Vector3 p : line.points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // A mitred joint reaches at most twice the line's width from its point.
    float reach = 2 * std::fabs(line.width);
    // DrawLines gives up a mitre whose cosine is below 0.25, so its offset is at most half the
    // width / 0.25, two widths; the two limits must change together. The height passed is 0
    // because WorldToScreen ignores it.
    Vector2 low = GlRenderer::WorldToScreen(camera, screen, {x0 - reach, 0, z0 - reach});
    Vector2 high = GlRenderer::WorldToScreen(camera, screen, {x1 + reach, 0, z1 + reach});
    return Around(low.x, low.y, high.x, high.y, screen);
}

PixelBox ChangedArea::Of(const platform::UiDraw& quad, Vector2 screen) {
    const platform::Rect& r = quad.rect;
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    if (std::fmod(quad.rotationDegrees, 360.0f) != 0) {
        // Turned about its pivot: the box of its corners turned either way.
        Vector2 pivot{r.x + quad.pivot.x * r.width, r.y + quad.pivot.y * r.height};
        // The sine loses its sign and the loop tries both, so the box holds whichever way the
        // shader turns the quad. A 100 by 20 quad turned 90 degrees about its bottom-left corner
        // gives 40 by 200, centred on that corner.
        float c = std::cos(quad.rotationDegrees * kDeg2Rad), s = std::fabs(std::sin(quad.rotationDegrees * kDeg2Rad));
        float rx0 = INFINITY, ry0 = INFINITY, rx1 = -INFINITY, ry1 = -INFINITY;
        for (float sign : {1.0f, -1.0f})
            for (Vector2 corner : {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x0, y1}, Vector2{x1, y1}}) {
                float dx = corner.x - pivot.x, dy = corner.y - pivot.y;
                float px = pivot.x + c * dx - sign * s * dy, py = pivot.y + sign * s * dx + c * dy;
                rx0 = std::min(rx0, px), rx1 = std::max(rx1, px);
                ry0 = std::min(ry0, py), ry1 = std::max(ry1, py);
            }
        x0 = rx0, y0 = ry0, x1 = rx1, y1 = ry1;
    }
    return Around(x0, y0, x1, y1, screen, quad.clip);
}

std::vector<PixelBox> ChangedArea::Between(const platform::DrawList& before, const platform::DrawList& now,
                                           Vector2 screen, const TextBox& textBox, size_t maxBoxes) {
    std::vector<PixelBox> boxes;
    // Old draws are projected with the new camera too, so the result only holds when both frames
    // used an equal one; DrawFrame checks that before building on the last picture.
    const platform::CameraDraw& camera = now.camera;
    AddChanged(before.meshes, now.meshes, [&](const platform::MeshDraw& d) { return Of(d, camera, screen); }, boxes);
    AddChanged(before.sprites, now.sprites, [&](const platform::SpriteDraw& d) { return Of(d, camera, screen); }, boxes);
    AddChanged(before.lines, now.lines, [&](const platform::LineDraw& d) { return Of(d, camera, screen); }, boxes);
    AddChanged(before.ui, now.ui, [&](const platform::UiDraw& d) {
        return d.kind == platform::UiDraw::Kind::text ? textBox(d) : Of(d, screen);
    }, boxes);
    Merge(boxes, maxBoxes);
    return boxes;
}

void ChangedArea::Merge(std::vector<PixelBox>& boxes, size_t maxBoxes) {
    std::erase_if(boxes, [](const PixelBox& b) { return b.Empty(); });
    // Overlapping boxes first: each pixel is then drawn once.
    for (bool merged = true; merged;) {
        merged = false;
        // Each union starts the search again, since the grown box may reach one already passed
        // over. It ends because every union removes a box.
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].Overlaps(boxes[j])) {
                    boxes[i] = boxes[i].United(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    // A limit of 0 counts as 1: with a single box left there is no pair to join, and bestJ would
    // point past the end.
    while (boxes.size() > std::max<size_t>(maxBoxes, 1)) {
        size_t bestI = 0, bestJ = 1;
        int64_t bestGrowth = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // No boxes overlap here, so this is the number of extra pixels drawn: 10 by 10
                // boxes at x = 0 and x = 20 in one row cost 300 - 100 - 100 = 100. On a tie the
                // first pair stays.
                int64_t growth = boxes[i].United(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                if (growth < bestGrowth) bestGrowth = growth, bestI = i, bestJ = j;
            }
        boxes[bestI] = boxes[bestI].United(boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // The union may now overlap others.
        Merge(boxes, maxBoxes);
    }
}

}  // namespace pool::sdl
