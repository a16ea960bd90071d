/*
 * Turns a UI text command into glyph quads. The font breaks the text into lines, the block's
 * height and vertical alignment fix the first baseline, and then each line is measured, aligned by
 * itself and walked glyph by glyph.
 */
#include "backends/sdl/TextLayout.h"

namespace pool::sdl {

TextBlock LayoutText(const Font& font, const platform::UiDraw& d) {
    TextBlock block;
    const float size = d.fontSize;
    std::vector<std::string> lines = font.BreakLines(d.text, size, d.wrap ? d.rect.width : 0.0f);
    const float ascent = font.Ascent(size), descent = font.Descent(size), lineHeight = font.LineHeight(size);
    // N lines take N - 1 line steps plus one ascent-to-descent span: 3 lines with step 20, ascent
    // 15 and descent -5 give 2 * 20 + 20 = 60.
    const float blockHeight = (lines.size() - 1) * lineHeight + (ascent - descent);
    float blockTop = d.rect.y + d.rect.height;
    if (d.vAlign == platform::TextVAlign::middle) blockTop = d.rect.y + d.rect.height / 2 + blockHeight / 2;
    if (d.vAlign == platform::TextVAlign::bottom) blockTop = d.rect.y + blockHeight;
    block.firstBaseline = blockTop - ascent;

    const float k = size / kSdfEmPixels;
    const float invW = 1.0f / font.AtlasWidth(), invH = 1.0f / font.AtlasHeight();
    for (size_t i = 0; i < lines.size(); ++i) {
        float width = font.Measure(lines[i], size);
        block.lineWidths.push_back(width);
        float x = d.rect.x;
        if (d.align == platform::TextAlign::center) x += (d.rect.width - width) / 2;
        if (d.align == platform::TextAlign::right) x += d.rect.width - width;
        float baseline = block.firstBaseline - i * lineHeight;
        font.WalkLine(lines[i], size, [&](const AtlasGlyph& g, float pen) {
            // A glyph with no width in the atlas has nothing to draw.
            if (g.width == 0) return;
            GlyphQuad q;
            q.left = x + pen + g.offsetX * k;
            // Screen y goes up, so offsetY is subtracted to go down from the baseline.
            q.top = baseline - g.offsetY * k;
            q.right = q.left + g.width * k;
            q.bottom = q.top - g.height * k;
            q.u0 = g.x * invW;
            q.v0 = g.y * invH;
            q.u1 = (g.x + g.width) * invW;
            q.v1 = (g.y + g.height) * invH;
            block.quads.push_back(q);
        });
    }
    return block;
}

}  // namespace pool::sdl
