/*
 * Measures, breaks, lays out and rasterises text with a real font face. The layout tests share one
 * loaded face and judge the result by the bounds of the glyph quads, with y growing upwards. The
 * tests that count glyphs or look at atlas pixels load a face of their own, because MakeGlyphs
 * changes the face and the counts must start at zero.
 */
#include "backends/sdl/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"

namespace pool::sdl {
namespace {

const Font& Regular() {
    static std::unique_ptr<Font> font = [] {
        std::string error;
        auto f = Font::Load(FindDejaVuFont(false), &error);
        EXPECT_NE(f, nullptr) << error << " (fonts-dejavu-core is installed by scripts/setup.sh)";
        return f;
    }();
    return *font;
}

platform::UiDraw TextIn(platform::Rect rect, std::string text, platform::TextAlign align,
                        platform::TextVAlign vAlign = platform::TextVAlign::middle, bool wrap = false) {
    platform::UiDraw d;
    d.kind = platform::UiDraw::Kind::text;
    d.rect = rect;
    d.text = std::move(text);
    d.fontSize = 40;
    d.align = align;
    d.vAlign = vAlign;
    d.wrap = wrap;
    return d;
}

// The bounds start inside out, so the first quad sets all four sides; a block without quads keeps
// left at 1e9 and right at -1e9.
struct Extent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
Extent Ink(const TextBlock& b) {
    Extent e;
    for (const GlyphQuad& q : b.quads) {
        e.left = std::min(e.left, q.left);
        e.right = std::max(e.right, q.right);
        e.bottom = std::min(e.bottom, q.bottom);
        e.top = std::max(e.top, q.top);
    }
    return e;
}

TEST(TextLayout, WidthGrowsWithSizeAndTextAndIgnoresNothing) {
    const Font& font = Regular();
    float w = font.Measure("Player", 20);
    EXPECT_GT(w, 40);
    // Width is proportional to size, and text with a line break is as wide as its widest line,
    // here "abcd".
    EXPECT_NEAR(font.Measure("Player", 40), 2 * w, 0.01f);
    EXPECT_GT(font.Measure("Player 2", 20), w);
    EXPECT_NEAR(font.Measure("ab\nabcd", 20), font.Measure("abcd", 20), 0.01f);
}

TEST(TextLayout, HorizontalAlignmentPlacesTheLineInTheBox) {
    const platform::Rect box{100, 100, 600, 80};
    const float width = Regular().Measure("Menu", 40);
    struct Case {
        platform::TextAlign align;
        float expectedLeft;
    } cases[] = {{platform::TextAlign::left, 100},
                 {platform::TextAlign::center, 100 + (600 - width) / 2},
                 {platform::TextAlign::right, 700 - width}};
    for (const Case& c : cases) {
        Extent ink = Ink(LayoutText(Regular(), TextIn(box, "Menu", c.align)));
        // Side bearings and the distance-field padding keep ink within a few pixels of the pen.
        EXPECT_NEAR(ink.left, c.expectedLeft, 8) << static_cast<int>(c.align);
        EXPECT_NEAR(ink.right - ink.left, width, 14);
    }
}

TEST(TextLayout, VerticalAlignmentKeepsTheLineInsideTheBox) {
    // Spans y = 100 to 300 with its middle at 200: top-aligned ink must stay in the upper half and
    // bottom-aligned ink in the lower half, with 4 pixels of slack at the outer edge.
    const platform::Rect box{0, 100, 400, 200};
    Extent top = Ink(LayoutText(Regular(), TextIn(box, "Hx", platform::TextAlign::left, platform::TextVAlign::top)));
    Extent mid = Ink(LayoutText(Regular(), TextIn(box, "Hx", platform::TextAlign::left, platform::TextVAlign::middle)));
    Extent low = Ink(LayoutText(Regular(), TextIn(box, "Hx", platform::TextAlign::left, platform::TextVAlign::bottom)));
    EXPECT_LE(top.top, 300 + 4);
    EXPECT_GT(top.bottom, 200);
    EXPECT_NEAR((mid.top + mid.bottom) / 2, 200, 10);
    EXPECT_GE(low.bottom, 100 - 4);
    EXPECT_LT(low.top, 200);
}

TEST(TextLayout, WrappingBreaksAtSpacesWithinTheWidth) {
    const Font& font = Regular();
    std::vector<std::string> lines =
        font.BreakLines("Not enough coins to play in this lobby", 40, 300);
    ASSERT_GE(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_LE(font.Measure(line, 40), 300);
        EXPECT_NE(line.front(), ' ');
    }
    // A single word wider than the limit has no space to break at, so it is cut inside the word
    // and each piece must still fit in 120.
    std::vector<std::string> split = font.BreakLines("Supercalifragilistic", 40, 120);
    EXPECT_GE(split.size(), 3u);
    for (const std::string& line : split) EXPECT_LE(font.Measure(line, 40), 120);
    // LayoutText with wrap on must come to the same number of lines as BreakLines at the same size
    // of 40 and width of 300.
    TextBlock block = LayoutText(font, TextIn({0, 0, 300, 400}, "Not enough coins to play in this lobby",
                                              platform::TextAlign::left, platform::TextVAlign::top, true));
    EXPECT_EQ(block.lineWidths.size(), lines.size());
}

TEST(TextLayout, UnknownCharactersStillTakeRoomAndBadUtf8IsSurvived) {
    const Font& font = Regular();
    EXPECT_GT(font.Measure("\xE4\xB8\xAD", 30), 5);      // a CJK character outside the atlas
    // Two bytes that are never valid in UTF-8 must add width rather than vanish. The literal is
    // split because a b straight after \xFE would be read as another hex digit.
    EXPECT_GT(font.Measure("a\xFF\xFE" "b", 30), font.Measure("ab", 30));
}

TEST(TextLayout, LatinGreekAndCyrillicHaveTheirOwnGlyphsAndTheRestAVisibleBox) {
    const Font& font = Regular();
    const char* names[] = {"Ёлка O'Brien", "Zoë Łukasz Ærøskøbing", "Αλέξης", "Иван Петров", "Şükrü Ștefan", "Їжак"};
    for (const char* name : names) {
        std::string_view text = name;
        // NextCodepoint moves i past the character it reads, so the loop has no step of its own.
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = NextCodepoint(text, i);
            EXPECT_TRUE(font.HasGlyph(cp)) << name << ": U+" << std::hex << cp;
        }
    }
    // Emoji and CJK are outside the face: a box with ink, not a question mark.
    for (uint32_t cp : {0x1F600u, 0x4E2Du, 0x05D0u}) EXPECT_FALSE(font.HasGlyph(cp)) << std::hex << cp;
    const AtlasGlyph& box = font.FallbackGlyph();
    EXPECT_GT(box.width, 0);
    EXPECT_GT(box.advance, 0);
    float boxWidth = font.Measure("\xE2\x96\xA1", 30);  // U+25A1 itself
    EXPECT_FLOAT_EQ(font.Measure("\xF0\x9F\x98\x80", 30), boxWidth);
    EXPECT_NE(font.Measure("\xF0\x9F\x98\x80", 30), font.Measure("?", 30));
}

std::unique_ptr<Font> FreshFace() {
    std::string error;
    auto f = Font::Load(FindDejaVuFont(false), &error);
    EXPECT_NE(f, nullptr) << error;
    return f;
}

// Looks for a non-zero pixel in the glyph's rectangle of the atlas, which is stored row by row;
// the row is widened to size_t before the multiplication. A glyph of zero width or height has no
// ink.
bool HasInk(const Font& font, const AtlasGlyph& g) {
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col)
            if (font.AtlasPixels()[static_cast<size_t>(g.y + row) * font.AtlasWidth() + g.x + col]) return true;
    return false;
}

TEST(TextLayout, GlyphsAreRasterisedOnFirstUseOnly) {
    auto font = FreshFace();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GlyphsMade(), 0);
    EXPECT_GT(font->Measure("Menu", 40), 0);  // measuring needs no distance field
    EXPECT_EQ(font->GlyphsMade(), 0);
    int first = 0, last = 0;
    EXPECT_FALSE(font->TakeChangedRows(first, last));

    EXPECT_TRUE(font->MakeGlyphs("Menu"));
    EXPECT_EQ(font->GlyphsMade(), 4);
    // Gives the range of atlas rows touched since the last call and resets it, which is why the
    // later call with nothing new returns false. The range must reach from the top of each new
    // glyph to its y + height.
    ASSERT_TRUE(font->TakeChangedRows(first, last));
    size_t i = 0;
    std::string_view word = "Menu";
    while (i < word.size()) {
        uint32_t cp = NextCodepoint(word, i);
        AtlasGlyph g;
        // WalkLine passes the glyph to the callback, which copies it out. The cast to char holds
        // because the letters of "Menu" are ASCII.
        font->WalkLine(std::string(1, static_cast<char>(cp)), 40, [&](const AtlasGlyph& found, float) { g = found; });
        EXPECT_TRUE(HasInk(*font, g)) << static_cast<char>(cp);
        EXPECT_LE(first, g.y);
        EXPECT_GE(last, g.y + g.height);
    }
    EXPECT_FALSE(font->MakeGlyphs("Menu unMe"));  // nothing new (a space has no field)
    EXPECT_FALSE(font->TakeChangedRows(first, last));
    EXPECT_TRUE(font->MakeGlyphs("\xF0\x9F\x98\x80"));  // outside the face: the fallback box is made
    EXPECT_TRUE(HasInk(*font, font->FallbackGlyph()));
}

TEST(TextLayout, EveryFieldFitsItsPlaceAndTheOrderMakesNoDifference) {
    std::vector<std::string> errors;
    SetLogSink([&](bool isError, std::string_view line) {
        if (isError) errors.emplace_back(line);
    });
    auto inOrder = FreshFace(), scattered = FreshFace();
    ASSERT_NE(inOrder, nullptr);
    ASSERT_NE(scattered, nullptr);
    inOrder->MakeAllGlyphs();
    // Makes some glyphs early and out of sequence, then the rest. The two atlases can be equal
    // byte for byte only if a glyph's place does not depend on when it was asked for.
    scattered->MakeGlyphs("Ёлка Zoë Αλέξης \xE2\x80\xA6 Play 100");
    scattered->MakeAllGlyphs();
    SetLogSink(nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{});  // no field came out another size than its place
    EXPECT_EQ(inOrder->GlyphsMade(), inOrder->GlyphCount());
    EXPECT_GT(inOrder->GlyphCount(), 600);
    EXPECT_TRUE(inOrder->AtlasPixels() == scattered->AtlasPixels());
    for (const char* text : {"A", "g", "\xD0\x96", "\xCE\xA9", "\xE2\x82\xAC"}) {
        AtlasGlyph g;
        inOrder->WalkLine(text, 40, [&](const AtlasGlyph& found, float) { g = found; });
        size_t at = 0;
        EXPECT_TRUE(inOrder->HasGlyph(NextCodepoint(text, at))) << text;
        EXPECT_TRUE(HasInk(*inOrder, g)) << text;
    }
}

}  // namespace
}  // namespace pool::sdl
