/*
 * Samples NumberDistance, which is negative inside a number's strokes, on grids of points to check
 * that the digits have ink, differ from one another and widen with a second digit.
 */
#include "assets/DigitFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace pool::assets {
namespace {

// Ink mask of `number` on a small grid covering its box.
std::vector<bool> Mask(int number) {
    // 24 rows of 30 cells, 0.05 apart and centred on the origin, so equal indices in two masks
    // mean the same point.
    std::vector<bool> mask;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            mask.push_back(NumberDistance(number, {(x - 15) / 20.0f, (y - 12) / 20.0f}) < 0);
    return mask;
}

TEST(DigitFont, EveryDigitHasItsOwnShape) {
    std::vector<std::vector<bool>> masks;
    for (int d = 0; d <= 9; ++d) masks.push_back(Mask(d));
    for (int a = 0; a <= 9; ++a) {
        int ink = 0;
        for (bool b : masks[a]) ink += b;
        // Keeps an empty digit from passing merely by differing from the rest.
        EXPECT_GT(ink, 20) << a;
        // Starting after a visits each pair once.
        for (int b = a + 1; b <= 9; ++b) {
            int differing = 0;
            for (size_t i = 0; i < masks[a].size(); ++i) differing += masks[a][i] != masks[b][i];
            EXPECT_GT(differing, 15) << a << " vs " << b;
        }
    }
}

TEST(DigitFont, TwoDigitNumbersAreWiderThanOne) {
    // Ink reaches further out horizontally for 15 than for 5.
    auto widest = [](int number) {
        // Stays 0 if no sampled point has ink.
        float best = 0;
        for (int x = 0; x <= 200; ++x)
            for (int y = -50; y <= 50; ++y) {
                float px = (x - 100) / 100.0f;
                if (NumberDistance(number, {px, y / 100.0f}) < 0) best = std::max(best, std::abs(px));
            }
        return best;
    };
    // The margin asks for a real second digit, not a slightly wider shape.
    EXPECT_GT(widest(15), widest(5) + 0.3f);
}

}  // namespace
}  // namespace pool::assets
