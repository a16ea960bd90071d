#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "tests/physics/PhysicsTestHelpers.h"
#include "tests/physics/RackedTable.h"

namespace pool::physics_test {
namespace {

using platform::ColliderId;
using platform::ContactEvent;

struct PairCount {
    int begins = 0;
    int ends = 0;
    float impactSpeed = 0.0f;
};

using PairCounts = std::map<std::pair<ColliderId, ColliderId>, PairCount>;

PairCount Of(const PairCounts& counts, ColliderId a, ColliderId b) {
    auto it = counts.find(std::minmax(a, b));
    return it == counts.end() ? PairCount{} : it->second;
}

void Count(PairCounts& counts, const std::vector<ContactEvent>& events) {
    for (const ContactEvent& event : events) {
        auto key = std::minmax(event.a, event.b);
        PairCount& count = counts[{key.first, key.second}];
        if (event.begin) {
            ++count.begins;
            count.impactSpeed = event.impactSpeed;
        } else {
            ++count.ends;
        }
    }
}

TEST(BulletWorldContact, BallPushedIntoAnotherBeginsContactOnceForEachPairAndEndsWhenTheyPart) {
    auto world = MakeWorld();
    TestBall first = AddTestBall(*world, {0, 0, 0});
    TestBall second = AddTestBall(*world, {3, 0, 0});
    TestBall third = AddTestBall(*world, {4.2f, 0, 0});
    world->SetLinearVelocity(first.body, {2, 0, 0});

    PairCounts counts;
    for (int i = 0; i < 240; ++i) {
        world->Step(kStep);
        Count(counts, world->TakeContactEvents());
    }

    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(Of(counts, first.sphere, second.sphere).begins, 1);
    EXPECT_EQ(Of(counts, first.sphere, second.sphere).ends, 1);
    EXPECT_NEAR(Of(counts, first.sphere, second.sphere).impactSpeed, 2.0f, 0.05f);
    EXPECT_EQ(Of(counts, second.sphere, third.sphere).begins, 1);
    EXPECT_EQ(Of(counts, second.sphere, third.sphere).ends, 1);
    EXPECT_GT(world->GetLinearVelocity(third.body).x, 1.9f);
}

// A ball resting or rolling on the cloth touches it without flickering.
class BallOnClothContact : public ::testing::TestWithParam<float> {};

TEST_P(BallOnClothContact, BallOnClothBeginsOneContactAndKeepsIt) {
    RackedTable table = BuildEmptyTable();
    platform::BodyId ball = AddBall(table, -15.0f, 0.0f);
    table.world->SetLinearVelocity(ball, {GetParam(), 0, 0});
    PairCounts counts;
    for (int i = 0; i < 240; ++i) {
        table.world->Step(kStep);
        Count(counts, table.world->TakeContactEvents());
    }
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(Of(counts, table.cloth, table.ballColliders[0]).begins, 1);
    EXPECT_EQ(Of(counts, table.cloth, table.ballColliders[0]).ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BallOnClothContact, ::testing::Values(0.0f, 0.5f, 3.0f, 10.0f));

TEST(BulletWorldContact, DestroyedColliderEndsItsContactsSilently) {
    auto world = MakeWorld();
    AddTestBall(*world, {0, 0, 0}, 0.0f);
    TestBall second = AddTestBall(*world, {1.0f, 0, 0}, 0.0f);
    world->Step(kStep);
    ASSERT_EQ(world->TakeContactEvents().size(), 1u);

    world->DestroyBody(second.body);
    StepFor(*world, 0.1f);

    EXPECT_TRUE(world->TakeContactEvents().empty());
}

}  // namespace
}  // namespace pool::physics_test
