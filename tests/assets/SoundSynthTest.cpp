#include "assets/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace pool::assets {
namespace {

struct Case {
    const char* name;
    std::function<platform::AudioClipData()> make;
    double seconds;
    int channels;
};

TEST(SoundSynth, EachSoundHasItsLengthAndIsAudible) {
    const Case cases[] = {
        {"ball_click", MakeBallClick, 0.07, 1},   {"cue_strike", MakeCueStrike, 0.18, 1},
        {"pocket", MakePocketDrop, 0.45, 1},      {"button_click", MakeButtonClick, 0.045, 1},
        {"music_loop", MakeMusicLoop, kMusicLoopSeconds, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AudioClipData clip = c.make();
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.sampleRate, kSoundRate);
        EXPECT_EQ(clip.channels, c.channels);
        double seconds = static_cast<double>(clip.samples.size()) / clip.channels / clip.sampleRate;
        EXPECT_NEAR(seconds, c.seconds, 0.002);
        int peak = 0;
        for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 20000);
    }
}

TEST(SoundSynth, MusicLoopJoinsWithoutAClick) {
    platform::AudioClipData clip = MakeMusicLoop();
    const size_t frames = clip.samples.size() / 2;
    // The step across the seam is no larger than the loop's usual steps.
    long largestStep = 0;
    for (size_t i = 1; i < frames; ++i)
        largestStep = std::max(largestStep, std::labs(long(clip.samples[i * 2]) - clip.samples[(i - 1) * 2]));
    long seam = std::labs(long(clip.samples[0]) - clip.samples[(frames - 1) * 2]);
    EXPECT_LE(seam, largestStep / 2);
    EXPECT_NE(clip.samples[0], 0);  // tails of the last notes wrapped round
}

}  // namespace
}  // namespace pool::assets
