/*
 * Plays the one-seat reward challenge on the hand-built table and checks how it is decided. Each
 * shot is launched, balls are dropped by hand, and Settle brings the table to rest so that the
 * turn ends. The verdict is then read from the panels, the ChallengeEnded flag and the coin
 * balance, which starts at 1000.
 */
#include <gtest/gtest.h>

#include "tests/computer/MiniMatch.h"

namespace pool::test {
namespace {

MiniMatchOptions Challenge() {
    MiniMatchOptions options;
    // This scene name is what makes MiniMatch build a RewardManager; under another name the reward
    // handle stays empty.
    options.sceneName = "RewardCoinsScene";
    // The computer handle stays empty too, so these tests must not dereference it.
    options.withComputer = false;
    return options;
}

TEST(RewardManager, IntroPanelShowsForThreeSeconds) {
    MiniMatch m(Challenge());
    EXPECT_TRUE(m.reward->StartingPanel->activeSelf());
    EXPECT_FALSE(m.reward->ChallengePassedPanel->activeSelf());
    EXPECT_FALSE(m.reward->ChallengeFailedPanel->activeSelf());
    m.rig->RunSeconds(2.9f);
    EXPECT_TRUE(m.reward->StartingPanel->activeSelf());
    m.rig->RunSeconds(0.2f);
    EXPECT_FALSE(m.reward->StartingPanel->activeSelf());
}

TEST(RewardManager, BlackBallAlonePassesAndPaysOnceHoweverOftenTheTurnTestRepeats) {
    MiniMatch m(Challenge());
    m.Shoot(*m.human);
    // The rolling stripe keeps the shot open, so the two frames below must not decide the
    // challenge although the black is already down.
    m.Roll();
    m.PocketThrough(1, "Black Ball");
    m.rig->RunFrames(2);
    EXPECT_FALSE(m.reward->ChallengeEnded);
    m.Settle();  // nothing of the seat's group: the turn goes to a seat that is not there
    EXPECT_FALSE(m.human->hasTurn);
    EXPECT_TRUE(m.reward->ChallengeEnded);
    EXPECT_TRUE(m.reward->ChallengePassedPanel->activeSelf());
    EXPECT_FALSE(m.reward->ChallengeFailedPanel->activeSelf());
    EXPECT_EQ(m.Coins(), 2000);
    // The turn test keeps running during this second; a repeated payment would lift the balance
    // above 1000 + 1000 = 2000.
    m.rig->RunSeconds(1.0f);
    EXPECT_EQ(m.Coins(), 2000);
}

TEST(RewardManager, BlackThenWhiteInOneTurnFails) {
    MiniMatch m(Challenge());
    m.Shoot(*m.human);
    m.Roll();
    m.PocketThrough(2, "Black Ball");
    m.PocketThrough(3, "White Ball");
    m.Settle();
    m.Settle();
    EXPECT_TRUE(m.reward->ChallengeEnded);
    EXPECT_TRUE(m.reward->ChallengeFailedPanel->activeSelf());
    EXPECT_FALSE(m.reward->ChallengePassedPanel->activeSelf());
    EXPECT_EQ(m.Coins(), 1000);
}

TEST(RewardManager, MissingTheBlackFailsAndTheMenuButtonLeaves) {
    MiniMatch m(Challenge());
    m.Shoot(*m.human);
    m.Settle();
    m.Settle();
    EXPECT_TRUE(m.reward->ChallengeFailedPanel->activeSelf());
    m.reward->BackToMainMenu();
    // The scene change is looked for after a frame; from then on only the scene's name is read,
    // not the old scene's objects.
    m.rig->RunFrames(1);
    EXPECT_EQ(m.SceneName(), "Main");
}

}  // namespace
}  // namespace pool::test
