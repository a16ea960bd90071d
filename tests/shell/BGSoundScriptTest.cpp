#include "shell/BGSoundScript.h"

#include "engine/audio/AudioSource.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(BGSoundScript, SceneWithItsOwnHolderNeitherDoublesNorRestartsTheMusic) {
    ScreenRig r;
    r.WithArt();
    r.Load("Login");
    BGSoundScript* first = BGSoundScript::Instance();
    ASSERT_NE(first, nullptr);
    int plays = r.rig.audio().playCalls();
    EXPECT_EQ(plays, 1);
    for (const char* scene : {"Main", "Lobby", "Main"}) {
        r.Load(scene);
        r.rig.RunFrames(1);
        EXPECT_EQ(BGSoundScript::Instance(), first) << scene;
        EXPECT_EQ(r.scene().FindAll<BGSoundScript>().size(), 1u) << scene;
        EXPECT_EQ(r.rig.audio().playCalls(), plays) << scene;
        EXPECT_EQ(r.rig.audio().voiceCount(), 1u) << scene;
    }
}

}  // namespace
}  // namespace pool::test
