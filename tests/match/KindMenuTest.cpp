/*
 * Checks how solids and stripes are assigned on both peers, and that the players are told their
 * group once. Balls are pocketed through peer a whoever shoots, and the tests then wait for the
 * result to reach both sides.
 */
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using GroupChoice = TwoPeers;

// Player 2 opens a choice with one solid and one stripe, then settles it with a solid.
TEST_F(GroupChoice, ChoiceSettledByPlayerTwoPocketingASolidGivesPlayerOneSolidsAndAFreeBall) {
    StartMatch();
    Shoot(1);
    ASSERT_TRUE(WaitResolved(1));
    ASSERT_TRUE(WaitTurn(2, false));
    Shoot(2);
    a->Pocket("Blue Ball");
    a->Pocket("Blue Stripe Ball");
    ASSERT_TRUE(WaitResolved(2));
    ASSERT_TRUE(StepUntil([&] { return a->kinds->choosing && b->kinds->choosing; }, 1.0f));
    ASSERT_TRUE(TurnIs(2, false));
    EXPECT_EQ(b->PlayerWithId(2)->GetBallKind(), BallKind::solid) << "the first ball's group, tentatively";

    Shoot(2);
    a->Pocket("Red Ball");
    ASSERT_TRUE(WaitResolved(2));
    EXPECT_TRUE(WaitTurn(1, true));
    for (Peer* peer : {a.get(), b.get()}) {
        EXPECT_TRUE(peer->kinds->choseKind);
        EXPECT_FALSE(peer->kinds->choosing);
        // Player 2 sank the red solid but ends with stripes, and the tentative solid group goes to
        // player 1. Blue and red therefore count 2 for player 1, and the blue stripe counts 1 for
        // player 2.
        EXPECT_EQ(peer->PlayerWithId(1)->GetBallKind(), BallKind::solid);
        EXPECT_EQ(peer->PlayerWithId(2)->GetBallKind(), BallKind::stripe);
        EXPECT_EQ(peer->Row(1).scoredBalls, 2) << "the carried blue and the new red";
        EXPECT_EQ(peer->Row(2).scoredBalls, 1) << "the carried blue stripe";
    }
}

TEST_F(GroupChoice, EachPlayerIsToldTheirOwnGroupOnce) {
    StartMatch();
    Shoot(1);
    a->Pocket("Yellow Stripe Ball");
    ASSERT_TRUE(WaitResolved(1));
    EXPECT_TRUE(StepUntil([&] { return a->Info() == "You are Stripes!" && b->Info() == "You are Solid!"; }, 1.0f));
    // The wait outlasts the first message, so any text seen afterwards could only come from the
    // two repeated DisplayMessage calls.
    StepSeconds(4.5f);
    a->kinds->DisplayMessage();
    a->kinds->DisplayMessage();
    StepSeconds(0.3f);
    EXPECT_EQ(a->Info(), "");
    EXPECT_EQ(b->Info(), "");
}

}  // namespace
}  // namespace pool::test
