#include "shell/AudioPause.h"

#include "engine/audio/AudioSource.h"
#include "shell/BGSoundScript.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(AudioPause, OddPressesPauseAndEvenPressesResumeCountingFromZeroInEachScene) {
    ScreenRig r;
    r.WithArt();
    r.Load("Main");
    AudioSource* music = BGSoundScript::Instance()->Music();
    r.Click("Options Button");
    ASSERT_TRUE(r.Shown("Options"));
    r.Click("Music Button");
    EXPECT_TRUE(music->isPaused());
    r.Click("Music Button");
    EXPECT_FALSE(music->isPaused());
    r.Click("Music Button");
    EXPECT_TRUE(music->isPaused());

    r.Load("Main");
    r.Click("Options Button");
    r.Click("Music Button");
    EXPECT_TRUE(music->isPaused()) << "a new scene's first press pauses again";
    r.Click("Music Button");
    EXPECT_FALSE(music->isPaused());
}

}  // namespace
}  // namespace pool::test
