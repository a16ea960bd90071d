/*
 * Feeds constant-valued clips to the mixer and reads the mixed samples, so each expected level is
 * plain arithmetic on values and volumes. Clips are added first, and the id that returns is what
 * starts a voice; the voice's own id then pauses, stops or queries it. Voices advance only as
 * frames are mixed, so the tests control time by the number of frames they ask for.
 */
#include "backends/sdl/AudioMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace pool::sdl {
namespace {

// The default rate equals that of the mixers set to 100, where one clip frame lasts one output
// frame.
platform::AudioClipData Constant(int16_t value, int frames, int rate = 100) {
    platform::AudioClipData clip;
    clip.name = "constant";
    clip.sampleRate = rate;
    clip.samples.assign(frames, value);
    return clip;
}

std::vector<int16_t> Mix(AudioMixer& mixer, int frames) {
    // Two interleaved samples a frame, for the stereo mixers; the mono tests size their own
    // buffers.
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, VoicesAddUpWithTheirVolumes) {
    AudioMixer mixer(100, 2);
    platform::ClipId a = mixer.AddClip(Constant(8000, 50)), b = mixer.AddClip(Constant(4000, 50));
    mixer.Play(a, 1.0f, false);
    mixer.Play(b, 0.5f, false);
    std::vector<int16_t> out = Mix(mixer, 10);
    // 8000 at full volume plus 4000 at half volume is 10000.
    EXPECT_NEAR(out[0], 10000, 2);  // left
    EXPECT_NEAR(out[1], 10000, 2);  // mono clips reach both channels
}

TEST(AudioMixer, OneShotEndsAndLoopWrapsRound) {
    AudioMixer mixer(100, 2);
    platform::ClipId clip = mixer.AddClip(Constant(1000, 30));
    platform::VoiceId once = mixer.Play(clip, 1, false), loop = mixer.Play(clip, 1, true);
    std::vector<int16_t> out = Mix(mixer, 40);
    // Index 2 * 20 is the left sample of frame 20, inside the 30-frame clip, so both voices sound:
    // 1000 + 1000.
    EXPECT_NEAR(out[2 * 20], 2000, 2);
    EXPECT_NEAR(out[2 * 35], 1000, 2);  // only the loop sounds past the clip's end
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.IsPlaying(loop));
    EXPECT_EQ(Mix(mixer, 5)[0], 0);
}

TEST(AudioMixer, PausedVoiceKeepsItsPlaceAndVolumeChangesApply) {
    AudioMixer mixer(100, 1);
    platform::ClipId clip = mixer.AddClip(Constant(1000, 20));
    platform::VoiceId v = mixer.Play(clip, 1, false);
    mixer.SetPaused(v, true);
    std::vector<int16_t> out(100);
    // Five times the clip's length: a voice that moved on while paused would be over by now.
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(mixer.IsPlaying(v));
    mixer.SetPaused(v, false);
    mixer.SetVolume(v, 2.0f);
    // One frame short of the clip's 20, so the voice must still be playing afterwards.
    mixer.Mix(out.data(), 19);
    EXPECT_NEAR(out[18], 2000, 2);
    EXPECT_TRUE(mixer.IsPlaying(v));
}

TEST(AudioMixer, ClipAtAnotherRateIsResampled) {
    AudioMixer mixer(200, 1);
    platform::ClipId clip = mixer.AddClip(Constant(1000, 50, 100));  // half a second
    platform::VoiceId v = mixer.Play(clip, 1, false);
    std::vector<int16_t> out(99);
    // Half a second is 100 frames at the mixer's 200 a second. After 99 one is left, and the next
    // two run past the end.
    mixer.Mix(out.data(), 99);
    EXPECT_TRUE(mixer.IsPlaying(v));
    mixer.Mix(out.data(), 2);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST(AudioMixer, LoudSumIsClampedAndBadInputIsRefused) {
    AudioMixer mixer(100, 1);
    platform::ClipId clip = mixer.AddClip(Constant(30000, 10));
    mixer.Play(clip, 1, false);
    mixer.Play(clip, 1, false);
    std::vector<int16_t> out(5);
    mixer.Mix(out.data(), 5);
    // The sum is 60000, above the 16-bit limit; cut down to 16 bits without the clamp it would
    // wrap to -5536.
    EXPECT_EQ(out[0], 32767);
    platform::AudioClipData bad = Constant(1, 5);
    bad.channels = 3;
    // Zero is the answer to a refused clip and to a refused voice, so it cannot serve as a valid
    // id.
    EXPECT_EQ(mixer.AddClip(bad), 0u);
    EXPECT_EQ(mixer.Play(99, 1, false), 0u);
}

}  // namespace
}  // namespace pool::sdl
