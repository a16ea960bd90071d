/*
 * Checks what follows when a ball reaches a pocket or the catch volume. The tests call the trigger
 * handlers through MiniMatch, so a booked ball or a new velocity can be read at once, before a
 * frame runs. A turn change needs more: a shot must be launched first, and Settle then runs the
 * frame that resolves it.
 */
#include <gtest/gtest.h>

#include "tests/computer/MiniMatch.h"

namespace pool::test {
namespace {

TEST(Pocket, CueBallIsHeldHalfAUnitAboveItsSpotAndGivesBallInHand) {
    MiniMatch m;
    BallAI& white = m.Ball("White Ball");
    white.transform().SetPosition({3, 0.5f, 4});
    white.gameObject().GetComponent<RigidBody>()->SetVelocity({5, 0, 5});
    m.Shoot(*m.human);
    m.Pocket("White Ball");
    EXPECT_TRUE(m.shredder->whiteBallScored);
    // The cue ball's spot in the MiniMatch setup is (-10, 0.5, 0), so the height becomes 0.5 + 0.5
    // = 1.0.
    EXPECT_EQ(white.transform().position(), (Vector3{-10, 1.0f, 0}));
    EXPECT_TRUE(white.gameObject().GetComponent<RigidBody>()->isKinematic());
    EXPECT_EQ(white.gameObject().GetComponent<RigidBody>()->velocity(), Vector3::Zero());
    EXPECT_FALSE(white.IsDestroyed());
    EXPECT_EQ(m.row1->scoredBalls + m.row2->scoredBalls, 0);
    m.Settle();
    EXPECT_TRUE(m.computer->hasTurn);
    EXPECT_TRUE(m.computer->freeBall);
}

TEST(Pocket, ObjectBallIsBookedOnceAndLeavesTheTable) {
    MiniMatch m;
    m.Pocket("Blue Solid");
    m.Pocket("Blue Solid");  // a second notice in the same frame does not count twice
    EXPECT_EQ(m.row1->scoredBalls, 1);
    EXPECT_TRUE(m.shredder->isFirstBallScored);
    m.rig->RunFrames(1);
    EXPECT_FALSE(m.balls["Blue Solid"]);
}

TEST(Pocket, PocketsPushAlongTheirDirection) {
    const Vector3 expected[] = {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}, {0, 0, 1}, {0, 0, -1}};
    MiniMatch m;
    for (int id = 1; id <= 6; ++id) {
        EXPECT_EQ(m.holes[static_cast<size_t>(id - 1)]->velocity, expected[id - 1]);
        m.holes[static_cast<size_t>(id - 1)]->OnTriggerEnter(*m.Ball("Red Solid").gameObject().GetComponent<SphereCollider>());
        // The ball still carries the previous pocket's push, so this also shows that a pocket
        // replaces the velocity. Pocket 2 must give (1, -1, -1); adding to pocket 1's (1, -1, 1)
        // would give (2, -2, 0).
        EXPECT_EQ(m.Ball("Red Solid").gameObject().GetComponent<RigidBody>()->velocity(),
                  (expected[id - 1] + Vector3{0, -1, 0}));
    }
    EXPECT_FALSE(m.holes[0]->chooseButton->gameObject().activeSelf());
}

TEST(Pocket, BlackBallAsFirstBallGivesItsKindToTheShooter) {
    MiniMatch m;
    // Passing false gives the computer the turn, which makes it the shooter.
    m.gm->GiveNextTurn(false);
    m.Pocket("Black Ball");  // the black ball carries the solid kind in this scene
    EXPECT_TRUE(m.shredder->blackBallScored);
    EXPECT_EQ(m.computer->GetBallKind(), BallKind::solid);
    EXPECT_EQ(m.human->GetBallKind(), BallKind::stripe);
    EXPECT_EQ(m.row1->scoredBalls + m.row2->scoredBalls, 0);
}

}  // namespace
}  // namespace pool::test
