/*
 * Samples generated ball textures at chosen directions on the sphere and compares the colours
 * found with the palette. The picture is a longitude and latitude map whose poles lie on the z
 * axis, and ColourAt turns a direction back into a texel.
 */
#include "assets/BallTextures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assets/BallPalette.h"

namespace pool::assets {
namespace {

constexpr float kPi = 3.14159265f;

// Colour of the texel that shows direction `d` on the ball.
Color ColourAt(const platform::Image& image, Vector3 d) {
    // Needs a unit vector, as acos is undefined beyond 1. Straight up, {0, 1, 0}, gives a quarter
    // turn for both angles: about column 128, row 128 of a 512 by 256 picture.
    float theta = std::acos(d.z), phi = std::atan2(d.y, d.x);
    // atan2 returns -pi to pi, while columns count from 0 to a full turn.
    if (phi < 0) phi += 2 * kPi;
    // A full turn would land one column past the end, so it is clamped.
    int x = std::min(image.width - 1, static_cast<int>(phi / (2 * kPi) * image.width));
    int y = std::min(image.height - 1, static_cast<int>(theta / kPi * image.height));
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Near(Color a, Color b) {
    // About 5 steps of 255 per channel. Alpha is not compared.
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(BallTextures, DirectionMappingPutsTheTopOfTheBallOnTheEquator) {
    Vector3 top = BallDirection(0.25f, 0.5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    // Row 0 is the pole for any column, so the 0.6 is arbitrary.
    Vector3 pole = BallDirection(0.6f, 0.0f);
    EXPECT_NEAR(pole.z, 1.0f, 1e-5f);
}

TEST(BallTextures, EachBallShowsItsColourDiscAndBand) {
    const Color white = PaintOf(BallColor::white);
    // Just inside the number disc's rim, away from the digit strokes.
    const Vector3 discRim = Vector3{std::sin(0.36f), std::cos(0.36f), 0}.Normalized();
    for (int n = 0; n <= 15; ++n) {
        SCOPED_TRACE(n);
        platform::Image image = MakeBallTexture(n);
        ASSERT_EQ(image.width, kBallTextureWidth);
        ASSERT_EQ(image.height, kBallTextureHeight);
        Color paint = PaintOf(BallColorOfNumber(n));
        // This direction lies near the x axis and the next about 11 degrees from the z pole. A
        // stripe must be white at the first and painted at the second, a solid painted at both.
        Vector3 side = Vector3{1, 0, 0.35f}.Normalized();  // off the band, away from the cue ball marks
        Vector3 band = Vector3{0, 0.2f, 1}.Normalized();
        if (n == 0) {
            EXPECT_TRUE(Near(ColourAt(image, side), white));
            // The cue ball has a red mark at the top, where numbered balls have their disc.
            EXPECT_TRUE(Near(ColourAt(image, {0, 1, 0}), Color::Hex(0xC8202A)));
        } else if (IsStripeNumber(n)) {
            EXPECT_TRUE(Near(ColourAt(image, side), white));
            EXPECT_TRUE(Near(ColourAt(image, band), paint));
            EXPECT_TRUE(Near(ColourAt(image, discRim), white));
        } else {
            EXPECT_TRUE(Near(ColourAt(image, side), paint));
            EXPECT_TRUE(Near(ColourAt(image, band), paint));
            EXPECT_TRUE(Near(ColourAt(image, discRim), white));
        }
    }
}

}  // namespace
}  // namespace pool::assets
