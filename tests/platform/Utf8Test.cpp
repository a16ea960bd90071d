// Cuts and sanitising of text from outside the game (names typed or received).
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pool {
namespace {

TEST(Utf8, CutsNeverSplitACharacter) {
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string kept;
    };
    const Case cases[] = {
        {"Ann", 64, "Ann"},
        {"Ёлка", 3, "Ё"},         // Ё is 2 bytes, л is 2: the cut falls inside л
        {"Ёлка", 4, "Ёл"},
        {"ab€", 4, "ab"},          // € is 3 bytes
        {"ab€", 5, "ab€"},
        {"x😀", 4, "x"},           // 😀 is 4 bytes
        {"😀", 3, ""},
        {std::string(70, 'a'), 64, std::string(64, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Prefix(c.text, c.maxBytes), c.kept) << c.text << " at " << c.maxBytes;
    }
    // Any cut of a long name of two-byte letters is well formed.
    std::string greek;
    for (int i = 0; i < 40; ++i) greek += "λ";
    for (size_t max = 0; max < greek.size(); ++max) {
        std::string_view kept = Utf8Prefix(greek, max);
        EXPECT_EQ(kept.size(), max - max % 2);
        EXPECT_EQ(SanitizedForDisplay(kept), std::string(kept));
    }
}

TEST(Utf8, SanitisingReplacesBrokenBytesAndControlCharacters) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Ёлка O'Brien", "Ёлка O'Brien"},
        {"Zoë\tΑλέξης\nИван", "Zoë Αλέξης Иван"},
        {std::string("a\0b", 3), "a b"},
        {"\x1b[31mred", " [31mred"},
        {"bad\xff\xfe", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"half\xd0", "half\xEF\xBF\xBD"},
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // an overlong '/'
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"😀 ok", "😀 ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitizedForDisplay(c.text), c.shown);
    EXPECT_EQ(SanitizedForDisplay("Ёлка Ёлка", 4), "Ёлка...");
    EXPECT_EQ(SanitizedForDisplay(std::string(5000, 'W'), 24), std::string(24, 'W') + "...");
}

}  // namespace
}  // namespace pool
