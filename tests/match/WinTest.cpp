#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

class Win : public TwoPeers {
protected:
    // As PocketSevenSolidsForPlayerOne, once the other peer's row counts all seven.
    void SevenSolidsForPlayerOne() {
        PocketSevenSolidsForPlayerOne();
        ASSERT_TRUE(StepUntil([&] { return b->Row(1).scoredBalls == 7; }, 1.0f));
    }
};

TEST_F(Win, BlackBallAfterSevenWinsAndPaysOnlyTheShootersBankTwiceTheStake) {
    StartMatch();
    SevenSolidsForPlayerOne();
    Shoot(1);
    a->Pocket("White Ball");
    a->Pocket("Black Ball");
    ASSERT_TRUE(StepUntil([&] { return a->Info() == "Ann won!" && b->Info() == "Ann won!"; }, 1.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(a->Coins(), 4500 + 1000);
    EXPECT_EQ(b->Coins(), 4500);
    EXPECT_TRUE(a->PlayerWithId(1) == nullptr || a->PlayerWithId(1)->isWinner);
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.0f));
    EXPECT_EQ(a->Coins(), 5500);
}

TEST_F(Win, BlackBallOnTheBreakMakesTheOpponentWin) {
    StartMatch();
    Shoot(1);
    a->Pocket("Black Ball");
    const std::string text = "Black ball scored. Bob won!";
    ASSERT_TRUE(StepUntil([&] { return a->Info() == text && b->Info() == text; }, 1.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(b->Coins(), 4500 + 1000);
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.5f));
}

TEST_F(Win, OpponentLeavingMidMatchGivesTheWinAndThePayout) {
    StartMatch();
    b->gm->LeaveGame();
    ASSERT_TRUE(StepUntil([&] { return a->Info() == "Player left. You won!"; }, 1.0f));
    EXPECT_EQ(a->Coins(), 5500);
    EXPECT_EQ(b->Coins(), 4500);
    StepSeconds(1.0f);
    EXPECT_EQ(a->Coins(), 5500) << "paid once";
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby"; }, 3.0f));
}

TEST_F(Win, OpponentLeavingIsNoWinWithARowAtSevenOrTheBlackBallDown) {
    for (bool blackDown : {false, true}) {
        StartMatch(NetworkManager::lobby2, /*holeDeclaration=*/blackDown);
        if (blackDown) {
            Shoot(1);
            a->Pocket("Black Ball");
            ASSERT_TRUE(StepUntil([&] { return b->shredder->blackBallScored; }, 1.0f));
        } else {
            SevenSolidsForPlayerOne();
        }
        b->gm->LeaveGame();
        StepSeconds(1.0f);
        EXPECT_EQ(a->Info().find("Player left"), std::string::npos) << (blackDown ? "black down" : "seven down");
        EXPECT_EQ(a->Coins(), 4500);
        EXPECT_TRUE(a->gm->gameStarted);
        a.reset();
        b.reset();
    }
}

TEST_F(Win, MessageIsErasedFourSecondsAfterItWasShownWhateverFollowed) {
    StartMatch();
    a->PlayerWithId(1)->SetInfoUIText_Global("first");
    StepSeconds(3.0f);
    a->PlayerWithId(1)->SetInfoUIText_Global("second");
    StepSeconds(0.9f);
    EXPECT_EQ(a->Info(), "second");
    StepSeconds(0.2f);
    EXPECT_EQ(a->Info(), "");
}

}  // namespace
}  // namespace pool::test
