#include "backends/sdl/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    std::vector<std::string> split = font.BreakLines("Supercalifragilistic", 40, 120);
    EXPECT_GE(split.size(), 3u);
    for (const std::string& line : split) EXPECT_LE(font.Measure(line, 40), 120);
    TextBlock block = LayoutText(font, TextIn({0, 0, 300, 400}, "Not enough coins to play in this lobby",
                                              platform::TextAlign::left, platform::TextVAlign::top, true));
    EXPECT_EQ(block.lineWidths.size(), lines.size());
}

TEST(TextLayout, UnknownCharactersStillTakeRoomAndBadUtf8IsSurvived) {
    const Font& font = Regular();
    EXPECT_GT(font.Measure("\xE4\xB8\xAD", 30), 5);      // a CJK character outside the atlas
    EXPECT_GT(font.Measure("a\xFF\xFE" "b", 30), font.Measure("ab", 30));
}

TEST(TextLayout, LatinGreekAndCyrillicHaveTheirOwnGlyphsAndTheRestAVisibleBox) {
    const Font& font = Regular();
    const char* names[] = {"Ёлка O'Brien", "Zoë Łukasz Ærøskøbing", "Αλέξης", "Иван Петров", "Şükrü Ștefan", "Їжак"};
    for (const char* name : names) {
        std::string_view text = name;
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

}  // namespace
}  // namespace pool::sdl
