#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestHelpers.h"

namespace pool::physics_test {
namespace {

using platform::ColliderId;
using platform::TriggerEvent;
using platform::TriggerPhase;

struct PhaseCount {
    int enters = 0;
    int stays = 0;
    int exits = 0;
    bool stayOutside = false;  // a stay before the enter or after the exit
};

void Count(PhaseCount& count, const std::vector<TriggerEvent>& events, ColliderId trigger, ColliderId other) {
    for (const TriggerEvent& event : events) {
        ASSERT_EQ(event.trigger, trigger);
        ASSERT_EQ(event.other, other);
        if (event.phase == TriggerPhase::enter) ++count.enters;
        if (event.phase == TriggerPhase::exit) ++count.exits;
        if (event.phase == TriggerPhase::stay) {
            ++count.stays;
            if (count.enters != 1 || count.exits != 0) count.stayOutside = true;
        }
    }
}

TEST(BulletWorldTrigger, SpherePassingThroughTriggerBoxGetsEnterOnceStayWhileInsideExitOnce) {
    auto world = MakeWorld();
    ColliderId box = AddStaticBox(*world, {0, 0, 0}, {1, 1, 1}, true);
    TestBall ball = AddTestBall(*world, {-3, 0, 0});
    world->SetLinearVelocity(ball.body, {5, 0, 0});

    PhaseCount count;
    int stepsOverlapping = 0;
    for (int i = 0; i < 240; ++i) {
        // Notices describe the poses a step starts from.
        if (std::fabs(world->GetBodyPose(ball.body).position.x) < 1.5f) ++stepsOverlapping;
        world->Step(kStep);
        Count(count, world->TakeTriggerEvents(), box, ball.sphere);
    }

    EXPECT_EQ(count.enters, 1);
    EXPECT_EQ(count.exits, 1);
    EXPECT_FALSE(count.stayOutside);
    EXPECT_NEAR(count.stays, stepsOverlapping - 1, 2);
    EXPECT_TRUE(world->TakeContactEvents().empty()) << "a trigger never makes contact notices";
    EXPECT_NEAR(world->GetLinearVelocity(ball.body).x, 5.0f, 1e-4f) << "a trigger never pushes";
}

// The cue ball's pick-up box rides on its body whether it is kinematic or not.
class AttachedTrigger : public ::testing::TestWithParam<bool> {};

TEST_P(AttachedTrigger, TriggerAttachedToBodyFollowsItWhenTeleported) {
    bool kinematic = GetParam();
    auto world = MakeWorld();
    TestBall carrier = AddTestBall(*world, {0, 0, 0}, 1.0f, kinematic);
    platform::ColliderDef boxDef;
    boxDef.body = carrier.body;
    boxDef.isTrigger = true;
    boxDef.halfExtents = {1, 1, 1};
    ColliderId box = world->CreateCollider(boxDef);
    ColliderId target = AddStaticBox(*world, {10, 0, 0}, {0.2f, 0.2f, 0.2f});

    StepFor(*world, 0.1f);
    EXPECT_TRUE(world->TakeTriggerEvents().empty()) << "the body's own sphere is not an overlap";

    world->SetBodyPose(carrier.body, {{10, 0, 0}, Quaternion::Identity()});
    EXPECT_EQ(world->GetBodyPose(carrier.body).position, Vector3(10, 0, 0));
    world->Step(kStep);
    std::vector<TriggerEvent> entered = world->TakeTriggerEvents();
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].trigger, box);
    EXPECT_EQ(entered[0].other, target);
    EXPECT_EQ(entered[0].phase, TriggerPhase::enter);

    world->SetColliderEnabled(box, false);
    world->Step(kStep);
    std::vector<TriggerEvent> left = world->TakeTriggerEvents();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].phase, TriggerPhase::exit);
}

INSTANTIATE_TEST_SUITE_P(DynamicAndKinematic, AttachedTrigger, ::testing::Bool());

}  // namespace
}  // namespace pool::physics_test
