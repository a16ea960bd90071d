/*
 * Checks who plays next, and with or without ball in hand, once a shot is resolved. A shot here is
 * Shoot, then the balls that drop, then Settle, whose frame lets the table see everything at rest
 * and hand over the turn. A table of cases covers a match with settled groups; the single tests
 * cover the break, a shot still in motion and the turn marker. Seat 1 is the human and seat 2 the
 * computer.
 */
#include <gtest/gtest.h>

#include "tests/computer/MiniMatch.h"

namespace pool::test {
namespace {

// Finals the groups first (human solid, computer stripe) so every case below
// starts from a settled match with the human on turn.
void SettleGroups(MiniMatch& m) {
    // Pocketing a solid of the shooter's own keeps the human on turn. Blue Solid is gone
    // afterwards, so the cases can use only the other balls.
    m.Shoot(*m.human);
    m.Pocket("Blue Solid");
    m.Settle();
    ASSERT_TRUE(m.kinds->choseKind);
    ASSERT_EQ(m.gm->playerHasTurn, 1);
}

struct HandOverCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> pocketed;
    int seatAfter;
    // Belongs to the seat named by seatAfter, not to the shooter.
    bool freeBallAfter;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside HandOverCase;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class HandOverTable : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverTable, ShotResolvesToTheRightSeatAndBallInHand) {
    MiniMatch m;
    SettleGroups(m);
    m.Shoot(*m.human);
    // No frame runs between the drops, so they all count for the same shot.
    for (const std::string& ball : GetParam().pocketed) m.Pocket(ball);
    m.Settle();
    EXPECT_EQ(m.gm->playerHasTurn, GetParam().seatAfter);
    PlayerAI& onTurn = GetParam().seatAfter == 1 ? *m.human : *m.computer;
    PlayerAI& off = GetParam().seatAfter == 1 ? *m.computer : *m.human;
    EXPECT_TRUE(onTurn.hasTurn);
    EXPECT_FALSE(off.hasTurn);
    EXPECT_EQ(onTurn.freeBall, GetParam().freeBallAfter);
    // The launch and cue ball flags must be cleared with the hand-over, or they would carry into
    // the next shot.
    EXPECT_FALSE(m.human->launched);
    EXPECT_FALSE(m.shredder->whiteBallScored);
}

// A foul outweighs an own ball: Red Solid alone keeps seat 1 on turn, but with Green Stripe or the
// cue ball the turn goes to seat 2 with ball in hand. A plain miss passes the turn without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverTable,
    ::testing::Values(HandOverCase{"CueBallPocketed", {"White Ball"}, 2, true},
                      HandOverCase{"CueBallWithOwnBall", {"Red Solid", "White Ball"}, 2, true},
                      HandOverCase{"OpponentBallPocketed", {"Green Stripe"}, 2, true},
                      HandOverCase{"OwnAndOpponentBall", {"Red Solid", "Green Stripe"}, 2, true},
                      HandOverCase{"NothingOfOwnGroup", {}, 2, false},
                      HandOverCase{"OwnBallWithoutFoul", {"Red Solid"}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TurnHandOver, BreakThatPocketsNothingPassesTurnWithoutBallInHand) {
    MiniMatch m;
    EXPECT_EQ(m.gm->playerHasTurn, 1);
    EXPECT_FALSE(m.human->freeBall);
    m.Shoot(*m.human);
    m.Settle();
    EXPECT_EQ(m.gm->playerHasTurn, 2);
    EXPECT_TRUE(m.computer->hasTurn);
    EXPECT_FALSE(m.computer->freeBall);
    // With no ball down there is nothing to decide the groups by, so they stay open.
    EXPECT_FALSE(m.kinds->choseKind);
}

TEST(TurnHandOver, NothingIsResolvedWhileABallStillMovesOrNothingWasLaunched) {
    MiniMatch m;
    m.Settle();
    EXPECT_EQ(m.gm->playerHasTurn, 1);  // nothing launched: the table's call does nothing
    m.Shoot(*m.human);
    // A speed of 0.03 along a single axis is enough to count as moving, so the launched shot stays
    // unresolved through the three frames.
    m.Ball("Red Solid").gameObject().GetComponent<RigidBody>()->SetVelocity({0, 0, 0.03f});
    m.rig->RunFrames(3);
    EXPECT_FALSE(m.table->allBallsAreStill);
    EXPECT_EQ(m.gm->playerHasTurn, 1);
    // Exactly 0.02 on each axis counts as at rest, and the table stops the ball dead.
    RigidBody* body = m.Ball("Red Solid").gameObject().GetComponent<RigidBody>();
    body->SetVelocity({0.02f, -0.02f, 0.02f});
    m.Settle();
    EXPECT_TRUE(m.table->allBallsAreStill);
    EXPECT_EQ(body->velocity(), Vector3::Zero());
    EXPECT_EQ(m.gm->playerHasTurn, 2);
}

TEST(TurnHandOver, TurnMarkerFollowsTheSeatOnTurn) {
    MiniMatch m;
    // Nothing has been launched, so this only gives the markers a frame to update.
    m.Settle();
    EXPECT_TRUE(m.human->properties->timer->enabled());
    EXPECT_FALSE(m.computer->properties->timer->enabled());
    m.Shoot(*m.human);
    m.Settle();
    // The first Settle hands over the turn; the markers are read after one more frame.
    m.Settle();
    EXPECT_FALSE(m.human->properties->timer->enabled());
    EXPECT_TRUE(m.computer->properties->timer->enabled());
}

}  // namespace
}  // namespace pool::test
