/*
 * Checks that an AudioSource drives the audio device it is given, here a silent one that records
 * calls, and that it also works with none.
 */
#include "backends/headless/SilentAudio.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

TEST(AudioSource, PlaysOnAwakePausesAndStopsWhenDisabled) {
    headless::SilentAudio audio;
    Engine engine(EngineServices{.audio = &audio});
    GameObject* music = engine.ActiveScene().CreateObject("Music");
    engine.BeginBuild();
    auto* source = music->AddComponent<AudioSource>();
    source->clip = 4;
    source->loop = true;
    source->playOnAwake = true;
    // The fields are set after AddComponent, so the awakening has to wait for EndBuild; the clip
    // then plays without a frame being run.
    engine.EndBuild();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.lastClip(), 4u);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
    source->Play();  // a disabled source stays silent
    // The single call also shows that UnPause resumed the old voice and did not play the clip
    // anew.
    EXPECT_EQ(audio.playCalls(), 1);
}

TEST(AudioSource, WithoutADeviceEverythingIsSilentAndSafe) {
    Engine engine(EngineServices{});
    auto* source = engine.ActiveScene().CreateObject("Launch")->AddComponent<AudioSource>();
    source->clip = 1;
    source->Play();
    source->Pause();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace pool::test
