#include <gtest/gtest.h>

#include "computer/SpinController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "shot/SpinIconMark.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// The small spin ball shows the point the spin pad chose, and loses it when the
// shot's first ball contact uses the spin up.
TEST(SpinIconMark, TheSmallSpinBallShowsTheChosenPointUntilTheShotUsesIt) {
    AiTable t;
    SpinIconMark* follow = t.scene().FindFirst<SpinIconMark>();
    ASSERT_NE(follow, nullptr);
    Image* mark = follow->iconMark.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->enabled());

    // What a drag on the pad leaves behind: its mark off its rest place, and the spin.
    GameObject* padMark = follow->padMark.Get();
    Vector3 rest = padMark->transform.localPosition();
    padMark->transform.SetLocalPosition(rest + Vector3{0.8f, 0.0f, -0.4f});
    t.Launcher().trickShotAdd = {0.0f, -0.04f, 0.02f};
    t.rig->RunFrames(1);
    ASSERT_TRUE(mark->enabled());
    Vector2 at = mark->gameObject().GetComponent<RectTransform>()->anchoredPosition;
    float scale = follow->iconRadius / SpinIconMark::kPadLimit;
    EXPECT_NEAR(at.x, 0.8f * scale, 1e-3f);
    EXPECT_NEAR(at.y, -0.4f * scale, 1e-3f);

    // A shot straight at the rack: its first contact resets the pad.
    PlayerAI* human = nullptr;
    for (PlayerAI* seat : t.scene().FindAll<PlayerAI>())
        if (seat->isLocal) human = seat;
    t.Launcher().threshold->transform.SetPosition({10.0f, 0.5f, 0.0f});
    t.rig->RunFrames(2);
    human->launchSlider->SetValue(0.6f);
    human->LaunchBall();
    t.rig->RunFrames(1);
    EXPECT_TRUE(mark->enabled()) << "the spin is used at the first contact, not at the launch";
    EXPECT_TRUE(t.rig->RunUntil([&] { return !mark->enabled(); }, 3.0f)) << "the mark outlived the spin";
    EXPECT_EQ(t.Launcher().trickShotAdd, Vector3{});
}

}  // namespace
}  // namespace pool::test
