/*
 * Compares generated avatars, cues and ball icons in pairs and requires a minimum mean channel
 * difference, alpha included, so that players can tell them apart.
 */
#include <gtest/gtest.h>

#include "ImageStats.h"
#include "assets/AvatarArt.h"
#include "assets/BallIcons.h"
#include "assets/CueArt.h"

namespace pool::assets {
namespace {

TEST(PictureVariety, AvatarsAreAllDifferent) {
    std::vector<platform::Image> avatars;
    for (int i = 0; i < kAvatarCount; ++i) avatars.push_back(MakeAvatar(i));
    for (int a = 0; a < kAvatarCount; ++a)
        for (int b = a + 1; b < kAvatarCount; ++b)
            EXPECT_GT(test::MeanDifference(avatars[a], avatars[b]), 20.0) << a << " vs " << b;
}

TEST(PictureVariety, CuesAreAllDifferent) {
    // Cue numbers start at 1 while the array starts at 0. Raising kCueCount needs another entry
    // here.
    platform::Image cues[kCueCount] = {MakeCue(1), MakeCue(2), MakeCue(3)};
    for (int a = 0; a < kCueCount; ++a)
        for (int b = a + 1; b < kCueCount; ++b) EXPECT_GT(test::MeanDifference(cues[a], cues[b]), 4.0);
}

TEST(PictureVariety, SolidAndStripeIconsOfOneColourDiffer) {
    for (int c = 0; c < kGroupColorCount; ++c) {
        // Relies on the group colours being the first values of BallColor.
        BallColor color = static_cast<BallColor>(c);
        // The colour is the same on both sides, so the difference must come from the pattern.
        EXPECT_GT(test::MeanDifference(MakeBallIcon(color, BallKind::solid), MakeBallIcon(color, BallKind::stripe)),
                  8.0)
            << c;
    }
}

}  // namespace
}  // namespace pool::assets
