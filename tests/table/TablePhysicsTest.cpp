/*
 * Plays shots on the real table physics and checks where the balls end up and how long they take.
 * Shoot places the cue ball and sets its velocity directly, without the launcher or the slider,
 * and RunUntilRest then steps frames until AllStill holds or the time runs out. Every shot gets a
 * fresh AiTable, so no case inherits balls scattered by the one before. The limits are in the
 * table's own units: a ball rests with its centre at y = 0.5, and the cushions stand at x = 20 and
 * z = 10 on either side of the middle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "scenes/table/TableBuilder.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

using scenes::table::RackPosition;

// Balls a full-power break pockets on average over the aims below, as measured.
constexpr float kMinAveragePocketed = 0.4f;

// Each axis is held to 0.02 on its own, and y is included so that a ball still falling does not
// count as at rest. The cue ball lacks the "Ball" tag and is checked separately.
bool AllStill(Scene& scene) {
    auto still = [](GameObject* o) {
        Vector3 v = o->GetComponent<RigidBody>()->velocity();
        return std::fabs(v.x) <= 0.02f && std::fabs(v.y) <= 0.02f && std::fabs(v.z) <= 0.02f;
    };
    for (GameObject* ball : scene.FindAllWithTag("Ball"))
        if (!still(ball)) return false;
    return still(scene.Find("White Ball"));
}

// Runs until every ball rests (after the shot has started moving them); returns the seconds taken.
float RunUntilRest(AiTable& t, float maxSeconds) {
    float elapsed = 0.0f;
    t.rig->RunFrames(2);
    elapsed += 2 * t.rig->frameTime();
    // When time runs out the result is at least maxSeconds, so a caller notices a table that never
    // settled by expecting less than the limit it passed.
    while (elapsed < maxSeconds && !AllStill(t.scene())) {
        t.rig->RunFrames(1);
        elapsed += t.rig->frameTime();
    }
    return elapsed;
}

void Shoot(AiTable& t, Vector3 from, Vector3 velocity) {
    RigidBody* white = t.Body("White Ball");
    white->MovePosition(from);
    white->SetVelocity(velocity);
}

// Sixteen full-power breaks aimed across the rack's face, as players break.
TEST(TablePhysics, FullPowerBreaksPocketNearlyHalfABallOnAverageAndComeToRestWithinAboutTenSeconds) {
    constexpr int kAims = 16;
    constexpr float kSpread = 0.35f;  // units off the rack's axis at the outermost aims
    float totalSeconds = 0.0f;
    float worstSeconds = 0.0f;
    int totalPocketed = 0;
    for (int i = 0; i < kAims; ++i) {
        // Spreads the aims evenly from -0.35 to +0.35 in steps of about 0.047. With an even number
        // of aims none is dead centre; the nearest two are about 0.023 off it.
        float offset = -kSpread + 2.0f * kSpread * static_cast<float>(i) / (kAims - 1);
        AiTable t;
        Shoot(t, {-10.0f, 0.5f, offset}, {30.0f, 0.0f, 0.0f});
        float seconds = RunUntilRest(t, 16.0f);
        std::vector<GameObject*> left = t.scene().FindAllWithTag("Ball");
        int pocketed = 15 - static_cast<int>(left.size());
        // Pocketed balls are missing from the list below, so they are counted as moved from the
        // start.
        int scattered = pocketed;
        for (GameObject* ball : left) {
            // A ball is compared with all 15 spots, not just its own, so one that comes to rest
            // within half a unit of another ball's spot counts as unmoved.
            bool onARackSpot = false;
            for (int n = 1; n <= 15; ++n)
                if (Vector3::Distance(ball->transform.position(), RackPosition(n)) < 0.5f) onARackSpot = true;
            if (!onARackSpot) ++scattered;
        }
        std::printf("break offset %+.3f: rest after %.1f s, %d pocketed, %d of 15 moved off their spots\n", offset,
                    seconds, pocketed, scattered);
        totalSeconds += seconds;
        worstSeconds = std::max(worstSeconds, seconds);
        totalPocketed += pocketed;
        EXPECT_GE(scattered, 9) << "offset " << offset;
    }
    float averagePocketed = static_cast<float>(totalPocketed) / kAims;
    float averageSeconds = totalSeconds / kAims;
    std::printf("over %d breaks: %.2f pocketed on average, rest after %.1f s on average, %.1f s at worst\n", kAims,
                averagePocketed, averageSeconds, worstSeconds);
    // Over 16 breaks an average of 0.4 takes at least 7 pocketed balls, as 6 give only 0.375.
    EXPECT_GE(averagePocketed, kMinAveragePocketed);
    EXPECT_LE(averageSeconds, 10.8f);
    // Below the 16 seconds given to RunUntilRest, so a break that never settles fails here.
    EXPECT_LE(worstSeconds, 13.0f);
}

TEST(TablePhysics, GentleShotRollsTrueAndStops) {
    AiTable t;
    Shoot(t, {-15.0f, 0.5f, 6.0f}, {6.0f, 0.0f, 0.0f});
    float seconds = RunUntilRest(t, 10.0f);
    Vector3 p = t.scene().Find("White Ball")->transform.position();
    // RunUntilRest returns 10 or more if the ball was still moving at the limit, so this also
    // proves that it stopped.
    EXPECT_LT(seconds, 10.0f);
    EXPECT_GT(p.x, -10.0f);
    // The shot has no sideways speed, so any drift in z would be the cloth or the contact solver
    // bending its path.
    EXPECT_NEAR(p.z, 6.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

TEST(TablePhysics, SlowBallRollingOverAnyPocketMouthDropsIn) {
    for (int id = 1; id <= 6; ++id) {
        AiTable t;
        Vector3 mouth = scenes::table::PocketCentre(id);
        // Pockets 1 to 4 are corners and are approached along the diagonal; 5 and 6 are approached
        // straight along z.
        Vector3 direction = id <= 4 ? Vector3{mouth.x > 0 ? 1.0f : -1.0f, 0.0f, mouth.z > 0 ? 1.0f : -1.0f}.Normalized()
                                    : Vector3{0.0f, 0.0f, mouth.z > 0 ? 1.0f : -1.0f};
        Vector3 start = Vector3{mouth.x, 0.5f, mouth.z} - direction * 2.2f;
        GameObject* ball = t.scene().Find("Yellow Ball");
        ball->GetComponent<RigidBody>()->MovePosition(start);
        ball->GetComponent<RigidBody>()->SetVelocity(direction * 1.5f);
        Handle<GameObject> handle = ball;
        // The handle is tested first because the ball may be destroyed once it drops. A ball still
        // present counts when its centre is 1.5 units below its resting height.
        bool dropped = t.rig->RunUntil([&] { return !handle || handle->transform.position().y < -1.0f; }, 6.0f);
        EXPECT_TRUE(dropped) << "pocket " << id;
    }
}

TEST(TablePhysics, FullPowerShotsIntoTheCushionsStayOnTheTable) {
    struct Case {
        Vector3 from;
        Vector3 velocity;
    };
    const Case cases[] = {
        {{0.0f, 0.5f, 5.0f}, {30.0f, 0.0f, 0.0f}},    // end cushion at +x
        {{0.0f, 0.5f, -5.0f}, {-30.0f, 0.0f, 0.0f}},  // end cushion at -x
        {{-10.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 30.0f}},  // long cushion at +z
        {{-10.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -30.0f}}, // long cushion at -z
        {{-12.0f, 0.5f, -5.0f}, {21.2f, 0.0f, 21.2f}},
    };
    for (const Case& c : cases) {
        AiTable t;
        // With the other balls gone, only the cushions can turn the cue ball, so the extremes
        // recorded below are theirs.
        for (GameObject* ball : t.scene().FindAllWithTag("Ball")) t.scene().Destroy(ball);
        t.rig->RunFrames(1);
        Shoot(t, c.from, c.velocity);
        float worstX = 0.0f;
        float worstZ = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            t.rig->RunFrames(1);
            Vector3 p = t.scene().Find("White Ball")->transform.position();
            worstX = std::max(worstX, std::fabs(p.x));
            worstZ = std::max(worstZ, std::fabs(p.z));
        }
        // A step may carry the ball into the cushion by up to one step's travel; it must come back.
        const float stepTravel = 30.0f / 120.0f;  // units
        // The centre stops one radius short of the cushion, and 30 / 120 adds 0.25 for a step's
        // travel: 19.75 here and 9.75 in z.
        EXPECT_LE(worstX, 20.0f - 0.5f + stepTravel) << "shot " << c.velocity.x << "," << c.velocity.z;
        EXPECT_LE(worstZ, 10.0f - 0.5f + stepTravel) << "shot " << c.velocity.x << "," << c.velocity.z;
    }
}

TEST(TablePhysics, BallDroppedHalfAUnitAboveTheClothSettlesOnIt) {
    AiTable t;
    GameObject* ball = t.scene().Find("Blue Ball");
    ball->GetComponent<RigidBody>()->MovePosition({0.0f, 1.0f, -4.0f});
    t.rig->RunSeconds(1.0f);
    Vector3 p = ball->transform.position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    // Landing must not push the ball sideways.
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    EXPECT_NEAR(p.z, -4.0f, 0.05f);
}

}  // namespace
}  // namespace pool::test
