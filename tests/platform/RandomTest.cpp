// Seeded random numbers are the same on every platform: the values below were
// drawn natively and must come out of the browser build unchanged (the
// standard library's distributions gave other numbers there).
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace pool::platform {
namespace {

TEST(RandomSource, SeededIntegersArePinned) {
    RandomSource r(7);
    std::vector<int32_t> got;
    for (int i = 0; i < 10; ++i) got.push_back(r.Range(0, 10));
    // The order is pinned along with the values, so drawing a different number of raw values per
    // call would shift the numbers that follow.
    EXPECT_EQ(got, (std::vector<int32_t>{5, 0, 8, 6, 1, 8, 9, 8, 1, 0}));
}

TEST(RandomSource, SeededFloatsArePinned) {
    RandomSource r(7);
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), 0.508770585f);
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), 0.898602426f);
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), -0.765171409f);
}

TEST(RandomSource, TheWholeIntegerRangeIsReachableWithoutOverflow) {
    RandomSource r(7);
    // The distance between these bounds is 2^32 - 1, which does not fit an int32_t, so it cannot
    // be computed in the argument type.
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), 746995417);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), -314955593);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), -1099414385);
}

TEST(RandomSource, EveryValueOfASmallRangeComesUpAndNoneOutside) {
    RandomSource r(11);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        int32_t v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // The offset maps -2..2 to the indices 0..4. The two ASSERTs must come first, since they
        // end the test before a stray value could index outside the vector.
        ++seen[v + 2];
    }
    for (int count : seen) EXPECT_GT(count, 800);  // about 1000 each
}

TEST(RandomSource, FloatsStayInsideTheirRange) {
    RandomSource r(3);
    for (int i = 0; i < 5000; ++i) {
        float v = r.Range(2.0f, 2.5f);
        ASSERT_GE(v, 2.0f);
        // The upper end is accepted here, whereas the integer draws above must stay below theirs.
        ASSERT_LE(v, 2.5f);
    }
}

TEST(RandomSource, AnEmptyRangeGivesItsLowerEnd) {
    RandomSource r(1);
    EXPECT_EQ(r.Range(4, 4), 4);
    // A range whose ends are reversed counts as empty and also gives its first argument.
    EXPECT_EQ(r.Range(4, 2), 4);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(r.Range(1.5f, -3.0f), 1.5f);
}

TEST(RandomSource, ReseedingRepeatsTheSequence) {
    RandomSource r(42);
    // The two initialisers run from left to right, so a is the first draw after seeding and b the
    // second.
    int32_t a = r.Range(0, 1000), b = r.Range(0, 1000);
    r.Seed(42);
    EXPECT_EQ(r.Range(0, 1000), a);
    EXPECT_EQ(r.Range(0, 1000), b);
}

}  // namespace
}  // namespace pool::platform
