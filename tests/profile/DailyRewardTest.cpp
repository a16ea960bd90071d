/*
 * Presses the daily reward button and checks the payout, the timed message and the refusal. A
 * press on a day other than the stored one adds the coins, stores the day and shows the panel for
 * two seconds. A press on the stored day, or one that cannot be saved, pays nothing and writes its
 * reason to the error label.
 */
#include "profile/DailyReward.h"

#include "ProfileFixture.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class DailyRewardTest : public testing::ProfileFixture {
protected:
    DailyRewardTest() {
        rig.scene().CreateObject("Bank")->AddComponent<Bank>();
        panel = rig.scene().CreateObject("Reward Panel");
        // The text is a child of the panel, so hiding the panel hides the message with it.
        message = rig.scene().CreateObject("Reward Text", panel)->AddComponent<Text>();
        panel->SetActive(false);
        error = rig.scene().CreateObject("Error")->AddComponent<Text>();
        reward = rig.scene().CreateObject("Daily")->AddComponent<DailyReward>();
        reward->rewardGO = panel;
        reward->rewardText = message;
        reward->errorUI = error;
        rig.RunFrames(1);
    }
    GameObject* panel = nullptr;
    Text* message = nullptr;
    Text* error = nullptr;
    DailyReward* reward = nullptr;
};

TEST_F(DailyRewardTest, TheFirstPressPays50000ShowsTheMessageForTwoSecondsAndStoresTheDay) {
    rig.SetDay(14);
    reward->GetDailyReward();
    EXPECT_EQ(SavedData::GetCoins(), 50000);
    EXPECT_EQ(message->text, "You earned 50000 coins");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(store().GetInt("LAST_DAY_REWARDED"), 14);
    // 1.9 s and then 0.2 s more bracket the two seconds: still shown at 1.9, gone and emptied at
    // 2.1.
    rig.RunSeconds(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    rig.RunSeconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(message->text, "");
}

TEST_F(DailyRewardTest, ASecondPressTheSameDayIsRefusedAndPaysNothing) {
    rig.SetDay(3);
    reward->GetDailyReward();
    // Outlasts the first message, so a panel seen after the second press could only have been
    // opened by that press.
    rig.RunSeconds(3);
    reward->GetDailyReward();
    EXPECT_EQ(error->text, "You got daily reward today.");
    EXPECT_EQ(SavedData::GetCoins(), 50000);
    EXPECT_FALSE(panel->activeSelf());
    // Unlike the reward message, the refusal has no timeout.
    rig.RunSeconds(5);
    EXPECT_EQ(error->text, "You got daily reward today.");
}

TEST_F(DailyRewardTest, OnlyTheDayOfTheMonthCountsSoThe31stClosesOnlyThe31st) {
    rig.SetDay(31);
    reward->GetDailyReward();
    // The days of a following short month, then the 31st of a later month.
    int expected = 50000;
    for (int day : {1, 15, 28, 30}) {
        SCOPED_TRACE(day);
        // The previous press stored its own day, so 31 is put back to compare each day with the
        // 31st. Four accepted presses bring the total from 50000 to 250000.
        SavedData::SaveLastDayRewarded(31);
        rig.SetDay(day);
        reward->GetDailyReward();
        expected += 50000;
        EXPECT_EQ(SavedData::GetCoins(), expected);
    }
    // The last pass left 30 stored; with 31 back, a press on the 31st is refused and the total
    // stays at 250000.
    SavedData::SaveLastDayRewarded(31);
    rig.SetDay(31);
    reward->GetDailyReward();
    EXPECT_EQ(SavedData::GetCoins(), expected);
    EXPECT_EQ(error->text, "You got daily reward today.");
}

TEST_F(DailyRewardTest, TheSceneMaySetAnotherAmount) {
    reward->coinReward = 250;
    reward->GetDailyReward();
    EXPECT_EQ(SavedData::GetCoins(), 250);
    EXPECT_EQ(message->text, "You earned 250 coins");
}

TEST_F(DailyRewardTest, ARewardThatCannotBeSavedPaysNothingAndSaysWhy) {
    rig.SetDay(9);
    // With writes refused, neither the coins nor the day may change: a stored day without coins
    // would cost the player the reward.
    rig.settings().RefuseWrites("the profile file is read-only");
    reward->GetDailyReward();
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_FALSE(store().HasKey("LAST_DAY_REWARDED"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(message->text, "");
    EXPECT_EQ(error->text, "Progress cannot be saved: the profile file is read-only");
}

}  // namespace
}  // namespace pool
