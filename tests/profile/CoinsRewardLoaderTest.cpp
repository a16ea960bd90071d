/*
 * Presses the coins-reward button on different days and checks what it stores, shows and loads. A
 * press compares the stored day with today's day of the month: when they differ, today is stored
 * at once and RewardCoinsScene loads in the next frame. When they match, the error panel appears
 * and the scene stays.
 */
#include "profile/CoinsRewardLoader.h"

#include "ProfileFixture.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class CoinsRewardLoaderTest : public testing::ProfileFixture {
protected:
    CoinsRewardLoaderTest() {
        panel = rig.scene().CreateObject("ErrorPanel");
        panel->SetActive(false);
        loader = rig.scene().CreateObject("Reward Coins Button")->AddComponent<CoinsRewardLoader>();
        loader->ErrorPanel = panel;
    }
    GameObject* panel = nullptr;
    CoinsRewardLoader* loader = nullptr;
};

TEST_F(CoinsRewardLoaderTest, EnteringUsesUpTheDayAtOnce) {
    rig.SetDay(20);
    loader->loadRerardsPanel();
    EXPECT_EQ(store().GetInt("LAST_DAY_CoinsReward_REWARDED"), 20);
    // The panel is read before the next frame's scene load frees it with the screen.
    EXPECT_FALSE(panel->activeSelf()) << "entering shows the refusal";
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "RewardCoinsScene");
}

TEST_F(CoinsRewardLoaderTest, TheSameDayShowsTheErrorPanelAndStaysHere) {
    SavedData::SaveLastDayCoinsReward(20);
    rig.SetDay(20);
    loader->loadRerardsPanel();
    rig.RunFrames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(ActiveScene(), "Here");
}

TEST_F(CoinsRewardLoaderTest, AnotherDayOfTheMonthIsOpen) {
    SavedData::SaveLastDayCoinsReward(20);
    // 20 is stored and today is 21, so the press is accepted and 21 replaces 20.
    rig.SetDay(21);
    loader->loadRerardsPanel();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "RewardCoinsScene");
    EXPECT_EQ(store().GetInt("LAST_DAY_CoinsReward_REWARDED"), 21);
}

}  // namespace
}  // namespace pool
