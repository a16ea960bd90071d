#pragma once
// Places the glyphs of a UI text command in its rectangle: lines broken for
// wrapping, aligned left/centre/right and top/middle/bottom. The renderer
// draws these quads; tests read them without a window.
#include <vector>

#include "backends/sdl/Font.h"
#include "platform/Renderer.h"

namespace pool::sdl {

struct GlyphQuad {
    float left, bottom, right, top;  // screen pixels, y up
    float u0, v0, u1, v1;            // atlas coordinates, v0 at the top edge
};

struct TextBlock {
    std::vector<GlyphQuad> quads;
    std::vector<float> lineWidths;  // pixels
    float firstBaseline = 0;        // screen pixels, y up
};

TextBlock LayoutText(const Font& font, const platform::UiDraw& text);

}  // namespace pool::sdl
