/*
 * Runs SdlAudio against drivers chosen through SDL_AUDIODRIVER, so no sound hardware is needed.
 * The variable has to be set before the SdlAudio object is constructed.
 */
#include "backends/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/Log.h"

namespace pool::sdl {
namespace {

platform::AudioClipData Beep() {
    platform::AudioClipData clip;
    clip.name = "beep";
    clip.samples.assign(4410, 1000);
    return clip;
}

TEST(SdlAudio, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it must be removed before lines goes out of scope.
    SetLogSink([&](bool, std::string_view line) { lines.emplace_back(line); });
    {
        SdlAudio audio;
        EXPECT_FALSE(audio.Available());
        platform::ClipId clip = audio.CreateClip(Beep());
        EXPECT_NE(clip, 0u);
        EXPECT_EQ(audio.Play(clip, 1, true), 0u);
        audio.Play(clip, 1, false);
        EXPECT_FALSE(audio.IsPlaying(0));
    }
    SetLogSink(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    // Construction, CreateClip and two Play calls together may log one line, not one per failed
    // call.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("audio not available: ", 0), 0u);
}

TEST(SdlAudio, DummyDevicePlaysVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(audio.Available());
    platform::VoiceId voice = audio.Play(audio.CreateClip(Beep()), 0.5f, true);
    EXPECT_NE(voice, 0u);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

}  // namespace
}  // namespace pool::sdl
