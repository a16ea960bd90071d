/*
 * Runs the Wheel scene as it is laid out, from the spin through the payout to the return to Main,
 * and checks the store, the labels and the popup against the reward the wheel settled on. The
 * other tests watch a label move with the disc and leave before the stop.
 */
#include <set>
#include <string>

#include "SceneFixture.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/RectTransform.h"
#include "profile/Wheel.h"
#include "profile/WheelReward.h"

namespace pool {
namespace {

using WheelSceneTest = testing::SceneFixture;

TEST_F(WheelSceneTest, TheWheelStopsByItselfPaysTheSectorUnderThePointerAndReturnsToMain) {
    rig.Seed(11);
    Load("Wheel");
    Wheel* wheel = rig.scene().FindFirst<Wheel>();
    ASSERT_TRUE(rig.RunUntil([&] { return wheel->gaveReward; }, 25));
    // The sector that pays is one the pointer's trigger overlaps now.
    Collider2D* pointer = Object("Wheel Pointer")->GetComponent<Collider2D>();
    // Neighbouring sectors may both overlap the pointer at rest, so the reward has to be one of
    // this set, not a single expected value.
    std::set<int> under;
    for (WheelReward* sector : rig.scene().FindAll<WheelReward>())
        if (Collider2D::Overlap(*sector->gameObject().GetComponent<Collider2D>(), *pointer)) under.insert(sector->chipReward);
    EXPECT_TRUE(under.count(wheel->reward)) << wheel->reward;
    EXPECT_GT(wheel->reward, 0);
    EXPECT_EQ(store().GetInt("COINS"), wheel->reward);
    EXPECT_EQ(store().GetInt("LAST_DAY_WHEEL_REWARDED"), 6);
    EXPECT_EQ(LabelOf("Reward Text"), "You earned " + std::to_string(wheel->reward) + " coins");
    EXPECT_TRUE(Object("Reward Popup")->activeSelf());
    // Two seconds of popup and two more before the menu, with a little over.
    rig.RunSeconds(4.1f);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(WheelSceneTest, TheSectorValuesRideTheTurningDisc) {
    Load("Wheel");
    RectTransform* label = Object("Sector 100")->GetComponent<RectTransform>();
    Vector2 before = label->anchoredPosition;
    rig.RunFrames(30);
    Vector2 after = label->anchoredPosition;
    EXPECT_GT((after - before).Magnitude(), 50.0f);
    // A move of over 50 that still ends 250 from the anchor point fits a label that circles with
    // the disc.
    EXPECT_NEAR(after.Magnitude(), 250.0f, 1.0f);
}

TEST_F(WheelSceneTest, BackBeforeTheStopLeavesTheDayOpen) {
    Load("Wheel");
    rig.RunSeconds(3);
    Click("Back Button");
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
}

}  // namespace
}  // namespace pool
