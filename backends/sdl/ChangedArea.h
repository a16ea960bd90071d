#pragma once
// Where on the window one frame's picture can differ from the last one's.
// A window that keeps its pixels from frame to frame (a browser canvas asked
// to preserve its drawing buffer) then needs only those parts drawn again: the
// renderer copies the still layer into them and draws the moving parts and
// the UI there, scissored, instead of over the whole screen.
//
// A draw's footprint is the box of window pixels it can touch, taken
// generously (a couple of pixels beyond its outline). The changed area is the
// footprints of the draws that are not the same, at the same place in their
// lists, in both frames: the old draw's where it was, the new one's where it
// is. Every pixel outside it is covered by the same draws, in the same
// order, as last frame. No GL here.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/Vector3.h"
#include "platform/Renderer.h"

namespace pool::sdl {

// Window pixels [x0, x1) x [y0, y1), counted from the bottom-left.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox United(const PixelBox& o) const;
    PixelBox Within(const PixelBox& o) const;  // the part inside `o`
    bool operator==(const PixelBox&) const = default;
};

// The pixels a UI clip lets through, as the renderer scissors it: from its
// corner's floor, its size rounded up. Only for a clip that is set (width and height above 0).
PixelBox ScissorOf(const platform::Rect& clip);

class ChangedArea {
public:
    // The box a text draw's glyphs cover (the renderer lays the text out).
    using TextBox = std::function<PixelBox(const platform::UiDraw& text)>;

    // The changed area between two frames drawn with the same camera on a
    // window of `screen` pixels, merged into at most `maxBoxes` boxes.
    static std::vector<PixelBox> Between(const platform::DrawList& before, const platform::DrawList& now,
                                         Vector2 screen, const TextBox& textBox, size_t maxBoxes);

    // Footprints, within the screen.
    static PixelBox Of(const platform::MeshDraw& mesh, const platform::CameraDraw& camera, Vector2 screen);
    static PixelBox Of(const platform::SpriteDraw& sprite, const platform::CameraDraw& camera, Vector2 screen);
    static PixelBox Of(const platform::LineDraw& line, const platform::CameraDraw& camera, Vector2 screen);
    // A UI quad's (a text's is `textBox`'s), within its clip.
    static PixelBox Of(const platform::UiDraw& quad, Vector2 screen);
    // Screen pixels around a box given in fractional pixels, padded and cut to the screen (and `clip`, if any).
    static PixelBox Around(float x0, float y0, float x1, float y1, Vector2 screen, const platform::Rect& clip = {});

    // Overlapping boxes become one; then, while there are more than
    // `maxBoxes`, the two whose union adds the fewest pixels.
    static void Merge(std::vector<PixelBox>& boxes, size_t maxBoxes);
};

}  // namespace pool::sdl
