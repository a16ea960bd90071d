/*
 * Checks that the table's objects carry the right clips and that a pocketed ball makes its sound.
 * SoundedTable loads the scene a second time once the asset library is in place, and both tests
 * start from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/AssetLibrary.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/audio/AudioSource.h"
#include "scenes/table/TableBuilder.h"
#include "scenes/ui/Art.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// The "AI" table built with the generated sounds on the rig's audio device.
struct SoundedTable {
    SoundedTable() {
        // The order matters: the library needs the rig's devices, and the scene must be loaded
        // again after SetArt, since AiTable's constructor built it without this library.
        library.Attach(&t.rig->renderer(), &t.rig->audio());
        scenes::ui::SetArt(&library);
        t.rig->engine().Scenes().LoadSceneNow("AI");
        t.rig->RunFrames(2);
    }
    // Clears the shared pointer while the library still exists.
    ~SoundedTable() { scenes::ui::SetArt(nullptr); }
    platform::ClipId ClipOf(const std::string& object) {
        return t.scene().Find(object)->GetComponent<AudioSource>()->clip;
    }

    // Declared before the table, so it is destroyed after it.
    assets::AssetLibrary library;
    AiTable t;
};

TEST(TableSound, BallsClickCueStrikesAndPocketsDropWithTheirOwnSounds) {
    SoundedTable s;
    platform::ClipId click = s.library.Clip("ball_click");
    // Two missing clips would compare equal as 0.
    ASSERT_NE(click, 0u);
    EXPECT_EQ(s.ClipOf("Yellow Ball"), click);
    EXPECT_EQ(s.ClipOf("Black Ball"), click);
    EXPECT_EQ(s.t.Launcher().launchSound, s.library.Clip("cue_strike"));
    EXPECT_NE(s.t.Launcher().launchSound, 0u);
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(s.ClipOf("Pocket " + std::to_string(id)), s.library.Clip("pocket")) << id;
}

TEST(TableSound, BallRollingIntoAPocketPlaysThePocketSound) {
    SoundedTable s;
    Vector3 mouth = scenes::table::PocketCentre(5);
    RigidBody* ball = s.t.Body("Blue Ball");
    ball->MovePosition({mouth.x, 0.5f, mouth.z - 2.0f});
    ball->SetVelocity({0.0f, 0.0f, 2.0f});
    AudioSource* drop = s.t.scene().Find("Pocket 5")->GetComponent<AudioSource>();
    // Silent beforehand, so the sound must come from the drop.
    EXPECT_FALSE(drop->isPlaying());
    EXPECT_TRUE(s.t.rig->RunUntil([&] { return drop->isPlaying(); }, 3.0f));
    EXPECT_EQ(s.t.rig->audio().lastClip(), s.library.Clip("pocket"));
}

}  // namespace
}  // namespace pool::test
