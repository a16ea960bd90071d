#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// Ball in hand says so in words and shows, on the cloth, the rectangle the cue
// ball may be carried in: exactly the launcher's bounds.
TEST(BallInHand, TheHintAndTheAllowedAreaShowWhileTheHumanHoldsBallInHand) {
    AiTable t;
    PlayerAI* human = nullptr;
    for (PlayerAI* seat : t.scene().FindAll<PlayerAI>())
        if (seat->isLocal) human = seat;
    ASSERT_NE(human, nullptr);
    WhiteBallLauncherAI& l = t.Launcher();
    ASSERT_TRUE(l.freeBallArea && l.freeBallHint);
    EXPECT_FALSE(l.freeBallArea->gameObject().activeSelf());
    EXPECT_EQ(l.freeBallHint->text, "");

    human->freeBall = true;
    t.rig->RunFrames(1);
    EXPECT_EQ(l.freeBallHint->text, "Ball in hand: drag the cue ball");
    EXPECT_EQ(l.freeBallHint->gameObject().name, "Ball In Hand Text");
    ASSERT_TRUE(l.freeBallArea->gameObject().activeSelf());
    Vector3 centre = l.freeBallArea->transform().position();
    Vector2 size = l.freeBallArea->size;
    EXPECT_NEAR(centre.x - size.x / 2, l.tableXLeft, 1e-3f);
    EXPECT_NEAR(centre.x + size.x / 2, l.tableXRight, 1e-3f);
    EXPECT_NEAR(centre.z - size.y / 2, l.tableYDown, 1e-3f);
    EXPECT_NEAR(centre.z + size.y / 2, l.tableYUp, 1e-3f);
    EXPECT_LT(centre.y, 0.5f) << "the area lies on the cloth, under the balls";

    human->freeBall = false;
    t.rig->RunFrames(1);
    EXPECT_FALSE(l.freeBallArea->gameObject().activeSelf());
    EXPECT_EQ(l.freeBallHint->text, "");
}

}  // namespace
}  // namespace pool::test
