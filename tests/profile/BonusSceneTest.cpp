/*
 * Plays the bonus reel in its built scene, from the lever to the payout and back to "Main", and
 * checks that leaving early pays nothing.
 */
#include <string>

#include "SceneFixture.h"
#include "engine/ui/Button.h"
#include "profile/Bonus_Script.h"

namespace pool {
namespace {

using BonusSceneTest = testing::SceneFixture;

TEST_F(BonusSceneTest, PullingTheLeverPaysTheValueShownOnTheWinLineAndStoresTheWheelDay) {
    rig.Seed(5);
    Load("Bonus");
    EXPECT_EQ(LabelOf("Cell Value 0"), "100");
    Click("Lever");
    EXPECT_FALSE(Object("Lever")->GetComponent<Button>()->interactable());
    Bonus_Script* reel = rig.scene().FindFirst<Bonus_Script>();
    // The stored wheel day serves as the sign that the payout has run, so label and coins are read
    // only after it.
    ASSERT_TRUE(rig.RunUntil([&] { return store().HasKey("LAST_DAY_WHEEL_REWARDED"); }, 6));
    std::string shown = LabelOf("Cell Value 3");
    EXPECT_EQ(shown, reel->CellSprite(Bonus_Script::kWinLineCell).name);
    EXPECT_EQ(store().GetInt("COINS"), std::stoi(shown));
    EXPECT_EQ(store().GetInt("LAST_DAY_WHEEL_REWARDED"), 6);
    rig.RunSeconds(2.1f);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(BonusSceneTest, BackBeforeThePayoutStoresNothing) {
    Load("Bonus");
    Click("Lever");
    rig.RunSeconds(1);
    Click("Back Button");
    // Six seconds outlast the longest spin of five and the short wait for the payout, so a payout
    // that survived the scene change would show up in the store.
    rig.RunSeconds(6);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
    EXPECT_EQ(store().GetInt("COINS"), 0);
}

}  // namespace
}  // namespace pool
