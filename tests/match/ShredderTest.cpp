/*
 * Drops balls into the catch volume by calling its trigger directly, and follows what the drop
 * changes on each peer. Peer a leads the room, so drops that should count are made there, whoever
 * is shooting, and peer b learns of them by remote calls. That is why b's state is waited for
 * while a's can be read at once.
 */
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using ShredderBooking = TwoPeers;

TEST_F(ShredderBooking, BallEnteringOnTheOtherPeerChangesNothing) {
    StartMatch();
    b->Pocket("Blue Ball");
    b->Pocket("White Ball");
    StepSeconds(0.3f);
    for (Peer* peer : {a.get(), b.get()}) {
        EXPECT_FALSE(peer->shredder->isFirstBallScored);
        EXPECT_FALSE(peer->shredder->whiteBallScored);
        EXPECT_EQ(peer->Row(1).scoredBalls + peer->Row(2).scoredBalls, 0);
        EXPECT_TRUE(peer->balls.at("Blue Ball"));
    }
}

TEST_F(ShredderBooking, FirstBallGivesItsGroupToThePlayerOnTurnAndLeavesBothTables) {
    StartMatch();
    Shoot(1);
    ASSERT_TRUE(WaitResolved(1));
    ASSERT_TRUE(WaitTurn(2, false));
    // Player 2 shoots, yet the ball drops on a: the leader books it for whoever is on turn.
    Shoot(2);
    a->Pocket("Orange Stripe Ball");
    ASSERT_TRUE(StepUntil([&] { return b->Row(2).scoredBalls == 1 && !b->balls.at("Orange Stripe Ball"); }, 1.0f));
    for (Peer* peer : {a.get(), b.get()}) {
        EXPECT_TRUE(peer->shredder->isFirstBallScored);
        EXPECT_EQ(peer->PlayerWithId(2)->GetBallKind(), BallKind::stripe);
        EXPECT_EQ(peer->PlayerWithId(1)->GetBallKind(), BallKind::solid);
        EXPECT_EQ(peer->Row(1).scoredBalls, 0);
        EXPECT_FALSE(peer->balls.at("Orange Stripe Ball"));
    }
}

TEST_F(ShredderBooking, PocketedCueBallReturnsAboveItsSpotAndStaysInPlay) {
    StartMatch();
    Ball& white = a->BallNamed("White Ball");
    Vector3 spot = white.initialPos;
    white.transform().SetPosition({3.0f, 0.5f, 4.0f});
    // Gives the ball a speed to lose; without it the zero velocity checked below would prove
    // nothing.
    a->Body("White Ball").SetVelocity({2.0f, 0.0f, 0.0f});
    a->Pocket("White Ball");
    // Checked with no step in between: the ball is put back inside the trigger call itself.
    EXPECT_EQ(white.transform().position(), (spot + Vector3{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(a->Body("White Ball").velocity(), Vector3::Zero());
    EXPECT_TRUE(a->shredder->whiteBallScored);
    StepSeconds(0.1f);
    EXPECT_TRUE(a->balls.at("White Ball"));
    EXPECT_TRUE(StepUntil([&] { return b->shredder->whiteBallScored; }, 1.0f));
}

}  // namespace
}  // namespace pool::test
