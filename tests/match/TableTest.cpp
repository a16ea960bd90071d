/*
 * Sets ball velocities by hand and checks when the table counts as resting, then who may start
 * aiming by pressing on it. With no physics world a velocity stays as set until the table itself
 * clears it. The rest tests need only peer a alone in its room; the aiming test needs a started
 * match with a turn.
 */
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using TableRest = TwoPeers;

TEST_F(TableRest, BallsAtOrBelowTheThresholdRestAndAreStoppedDeadAndAnyComponentAboveMoves) {
    OpenRoom();
    struct Case {
        Vector3 velocity;
        bool still;
    };
    // The limit of 0.02 holds for each component by its absolute value, not for the length: the
    // first velocity is about 0.035 long and still counts as rest, while 0.0201 on one axis counts
    // as moving.
    const Case cases[] = {
        {{0.02f, -0.02f, 0.02f}, true},
        {{0.0f, 0.0f, 0.0201f}, false},
        {{-0.03f, 0.0f, 0.0f}, false},
        {{0.0f, 0.021f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        a->Body("Brown Stripe Ball").SetVelocity(c.velocity);
        StepSeconds(0.02f);
        EXPECT_EQ(a->table->allBallsAreStill, c.still) << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z;
        if (c.still) {
            EXPECT_EQ(a->Body("Brown Stripe Ball").velocity(), Vector3::Zero()) << "stopped dead";
        }
    }
}

TEST_F(TableRest, WithEveryObjectBallGoneTheCueBallAloneDecides) {
    OpenRoom();
    // Destroyed balls keep their entries in the map, so destroying them while looping over it is
    // fine.
    for (auto& [name, ball] : a->balls)
        if (name != "White Ball") a->engine().Destroy(&ball->gameObject());
    StepSeconds(0.05f);
    EXPECT_TRUE(a->table->allBallsAreStill);
    a->Body("White Ball").SetVelocity({0.5f, 0.0f, 0.0f});
    StepSeconds(0.02f);
    EXPECT_FALSE(a->table->allBallsAreStill);
}

TEST_F(TableRest, PressOnTheTableStartsAimingOnlyForTheLocalPlayerOnTurn) {
    StartMatch();
    PointerEventData press;
    b->table->OnPointerDown(press);
    EXPECT_FALSE(b->BallNamed("White Ball").GetComponent<WhiteBallLauncher>()->aim) << "player 2 is not on turn";
    a->table->OnPointerDown(press);
    WhiteBallLauncher* launcher = a->BallNamed("White Ball").GetComponent<WhiteBallLauncher>();
    EXPECT_TRUE(launcher->aim);
    EXPECT_TRUE(launcher->mouseDown);
    a->table->OnPointerUp(press);
    EXPECT_FALSE(launcher->aim);
    EXPECT_FALSE(launcher->mouseDown);
}

}  // namespace
}  // namespace pool::test
