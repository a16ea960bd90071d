#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

// The seventh ball of player 1's group (solids) or player 2's (stripes).
std::string Seventh(int playerId) {
    return BallName(BallColor::yellow, playerId == 1 ? BallKind::solid : BallKind::stripe);
}

class Win : public TwoPeers {
protected:
    // As PocketSevenSolidsForPlayerOne, once the other peer's row counts all seven.
    void SevenSolidsForPlayerOne() {
        PocketSevenSolidsForPlayerOne();
        ASSERT_TRUE(StepUntil([&] { return b->Row(1).scoredBalls == 7; }, 1.0f));
    }
    static const char* Name(int playerId) { return playerId == 1 ? "Ann" : "Bob"; }
};

// The shooter has six down and pockets the black, and the seventh follows
// while the opponent's win is on its way: the black came first, so the
// opponent wins, on both screens, and only the opponent is paid.
TEST_F(Win, FirstEndingIsFinalWhenTheSeventhBallDropsAfterTheBlack) {
    struct Case {
        int shooter;
        bool roundTrip;  // the seventh drops one round trip after the black, else one frame
    };
    for (Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
        SCOPED_TRACE("shooter " + std::to_string(c.shooter) + (c.roundTrip ? ", one round trip" : ", one frame"));
        StartMatch();
        GroupBallsDown(c.shooter, 6);
        Shoot(c.shooter);
        a->Pocket("Black Ball");
        if (c.roundTrip) {
            int there = 0;
            while (!b->shredder->blackBallScored && there < 600) {
                Step();
                ++there;
            }
            for (int i = 0; i < there; ++i) Step();
        } else {
            Step();
        }
        a->Pocket(Seventh(c.shooter));

        int opponent = 3 - c.shooter;
        const std::string text = std::string("Black ball scored. ") + Name(opponent) + " won!";
        ASSERT_TRUE(StepUntil([&] { return a->Info() == text && b->Info() == text; }, 1.0f))
            << a->Info() << " / " << b->Info();
        StepSeconds(1.0f);
        EXPECT_EQ(a->Info(), text);
        EXPECT_EQ(b->Info(), text);
        EXPECT_EQ(PeerOf(opponent).Coins(), 5500);
        EXPECT_EQ(PeerOf(c.shooter).Coins(), 4500);
        EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.0f));
        EXPECT_EQ(PeerOf(opponent).Coins(), 5500);
        EXPECT_EQ(PeerOf(c.shooter).Coins(), 4500);
        a.reset();
        b.reset();
    }
}

// The seventh first and the black a frame later is the shooter's win, also when
// the shooter is not the leader and its peer learns both drops at once.
TEST_F(Win, SeventhThenBlackWinsOnTheShootersPeerWhicheverPlayerShoots) {
    for (int shooter : {1, 2}) {
        SCOPED_TRACE("shooter " + std::to_string(shooter));
        StartMatch();
        GroupBallsDown(shooter, 6);
        Shoot(shooter);
        a->Pocket(Seventh(shooter));
        Step();
        a->Pocket("Black Ball");
        const std::string text = std::string(Name(shooter)) + " won!";
        ASSERT_TRUE(StepUntil([&] { return a->Info() == text && b->Info() == text; }, 1.0f))
            << a->Info() << " / " << b->Info();
        StepSeconds(1.0f);
        EXPECT_EQ(PeerOf(shooter).Coins(), 5500);
        EXPECT_EQ(PeerOf(3 - shooter).Coins(), 4500);
        EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.0f));
        a.reset();
        b.reset();
    }
}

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

// Seven down, or the black down in a shot whose pocket has not judged it yet:
// nothing has ended the match, so the player left alone wins.
TEST_F(Win, OpponentLeavingGivesTheWinWhateverTheRowsShow) {
    for (bool blackDown : {false, true}) {
        SCOPED_TRACE(blackDown ? "black down" : "seven down");
        StartMatch(NetworkManager::lobby2, /*holeDeclaration=*/blackDown);
        if (blackDown) {
            Shoot(1);
            Roll();
            a->Pocket("Black Ball");
            ASSERT_TRUE(StepUntil([&] { return b->shredder->blackBallScored; }, 1.0f));
        } else {
            SevenSolidsForPlayerOne();
        }
        b->gm->LeaveGame();
        ASSERT_TRUE(StepUntil([&] { return a->Info() == "Player left. You won!"; }, 1.0f)) << a->Info();
        EXPECT_EQ(a->Coins(), 5500);
        EXPECT_EQ(b->Coins(), 4500);
        EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby"; }, 3.5f));
        EXPECT_EQ(a->Coins(), 5500) << "paid once";
        a.reset();
        b.reset();
    }
}

// Once the winner has been told, its leaving is no second win for the loser.
TEST_F(Win, WinnerLeavingAfterTheEndingIsNoLastPlayerWin) {
    StartMatch();
    Shoot(1);
    a->Pocket("Black Ball");
    ASSERT_TRUE(StepUntil([&] { return b->Info() == "Black ball scored. Bob won!"; }, 1.0f));
    b->gm->LeaveGame();
    StepSeconds(1.0f);
    EXPECT_EQ(a->Info().find("Player left"), std::string::npos) << a->Info();
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_EQ(b->Coins(), 5500);
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby"; }, 3.0f));
}

// After the ending nobody shoots: here the shooter's own peer, which has just
// handed the win to the opponent and waits for the opponent to end the match.
TEST_F(Win, NoShotIsPlayedOnceTheMatchHasEnded) {
    StartMatch();
    Shoot(1);
    a->Pocket("Black Ball");
    Step();
    Player* shooter = a->PlayerWithId(1);
    ASSERT_NE(shooter, nullptr);
    ASSERT_TRUE(shooter->hasTurn);
    a->slider->SetValue(1.0f);
    a->engine().MakeCurrent();
    shooter->LaunchBall();
    EXPECT_EQ(a->Body("White Ball").velocity(), Vector3::Zero());
    ASSERT_TRUE(StepUntil([&] { return b->Info() == "Black ball scored. Bob won!"; }, 1.0f));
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
