// Numbers read from text and float bits, in the forms that the browser
// build's standard library lacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "common/BitCast.h"
#include "common/ParseNumber.h"

namespace pool {
namespace {

TEST(ParseFiniteDouble, ReadsWhatFromCharsReads) {
    struct Case {
        std::string_view text;
        double value;
    } cases[] = {
        {"0", 0.0}, {"12", 12.0}, {"-3.5", -3.5}, {"0.25", 0.25}, {".5", 0.5},
        {"5.", 5.0}, {"1e3", 1000.0}, {"2.5E-2", 0.025}, {"-1e+2", -100.0},
    };
    for (const Case& c : cases) {
        // The start value -99 matches no expected result, so a parse that reports success without
        // writing its output fails the comparison.
        double out = -99;
        EXPECT_TRUE(ParseFiniteDouble(c.text, out)) << c.text;
        EXPECT_DOUBLE_EQ(out, c.value) << c.text;
    }
}

// Being well formed is not enough: 1e400 follows the grammar but lies beyond the largest double,
// about 1.8e308, so it is refused too.
TEST(ParseFiniteDouble, RejectsEverythingElseAndLeavesTheOutputAlone) {
    for (std::string_view bad : {"", "-", ".", "+1", " 1", "1 ", "1x", "0x10", "inf", "nan", "1e", "1e+",
                                 "--1", "1.2.3", "1e400", "e5"}) {
        double out = 7.0;
        EXPECT_FALSE(ParseFiniteDouble(bad, out)) << bad;
        EXPECT_EQ(out, 7.0) << bad;
    }
}

TEST(BitCast, FloatBitsRoundTrip) {
    // 1.0f has biased exponent 127 and an empty fraction, and 127 << 23 is 0x3F800000. -2.5f is
    // -1.25 * 2^1: the sign bit, exponent 128 and fraction 0x200000 give 0xC0200000.
    EXPECT_EQ(BitCast<uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(BitCast<uint32_t>(-2.5f), 0xC0200000u);
    EXPECT_EQ(BitCast<float>(0x3F800000u), 1.0f);
    EXPECT_EQ(BitCast<float>(BitCast<uint32_t>(0.1f)), 0.1f);
}

}  // namespace
}  // namespace pool
