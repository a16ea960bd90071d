#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestHelpers.h"

namespace pool::physics_test {
namespace {

using platform::ColliderId;

// A sphere at the origin, a trigger box at x = 3, a solid box at x = 6 and a
// body with two spheres (one off-centre) at z = 5.
struct RayScene {
    std::unique_ptr<platform::PhysicsWorld> world = MakeWorld();
    TestBall ball = AddTestBall(*world, {0, 0, 0});
    ColliderId ballSphere = ball.sphere;
    ColliderId trigger = AddStaticBox(*world, {3, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    ColliderId wall = AddStaticBox(*world, {6, 0, 0}, {0.5f, 2, 2});
    platform::BodyId pair = 0;
    ColliderId pairCentre = 0;
    ColliderId pairOffset = 0;

    RayScene() {
        platform::BodyDef body;
        body.position = {0, 0, 5};
        pair = world->CreateBody(body);
        platform::ColliderDef sphere;
        sphere.shape = platform::ShapeType::sphere;
        sphere.body = pair;
        sphere.radius = 0.5f;
        pairCentre = world->CreateCollider(sphere);
        sphere.center = {2, 0, 0};
        pairOffset = world->CreateCollider(sphere);
    }
};

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    ColliderId RayScene::*expected;  // nullptr: no hit
    float distance;
};

void PrintTo(const RayCase& ray, std::ostream* out) { *out << ray.name; }

class BulletWorldRayCast : public ::testing::TestWithParam<RayCase> {};

TEST_P(BulletWorldRayCast, RayReportsFirstSolidEnabledColliderOutsideItsOrigin) {
    const RayCase& ray = GetParam();
    RayScene scene;
    auto hit = scene.world->RayCast(ray.origin, ray.direction, ray.maxDistance);
    if (!ray.expected) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, scene.*ray.expected);
    EXPECT_NEAR(hit->distance, ray.distance, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulletWorldRayCast,
    ::testing::Values(
        RayCase{"FromInsideSphereSkipsItAndTheTrigger", {0, 0, 0}, {1, 0, 0}, -1.0f, &RayScene::wall, 5.5f},
        RayCase{"IgnoresTriggerInFrontOfNothing", {3, 0, -3}, {0, 0, 1}, 1.0e6f, nullptr, 0.0f},
        RayCase{"StopsAtMaxDistance", {0, 0, 0}, {1, 0, 0}, 5.0f, nullptr, 0.0f},
        RayCase{"HitsSphereFromOutside", {-4, 0, 0}, {2, 0, 0}, -1.0f, &RayScene::ballSphere, 3.5f},
        RayCase{"NamesTheChildColliderOfABody", {2, 3, 5}, {0, -1, 0}, -1.0f, &RayScene::pairOffset, 2.5f},
        RayCase{"FromInsideOneChildReportsTheOther", {0, 0, 5}, {1, 0, 0}, -1.0f, &RayScene::pairOffset, 1.5f}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(BulletWorldRayCastState, RaySkipsDisabledColliderAndSeesTeleportedBody) {
    RayScene scene;
    scene.world->SetColliderEnabled(scene.wall, false);
    EXPECT_FALSE(scene.world->RayCast({0, 0, 0}, {1, 0, 0}).has_value());

    scene.world->SetBodyPose(scene.ball.body, {{8, 0, 0}, Quaternion::Identity()});
    auto hit = scene.world->RayCast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, scene.ball.sphere);
    EXPECT_NEAR(hit->point.x, 7.5f, 0.01f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 0.01f);
}

// A cue ball resting on the cloth, swept sideways: the cloth it slides on never
// stops it, a ball it would clip off-centre does, at the centre distance where
// the two spheres touch, and the ball containing the origin is skipped.
TEST(BulletWorldSphereCast, StopsWhereTheSweptBallFirstTouchesABallNotOnTheCloth) {
    std::unique_ptr<platform::PhysicsWorld> world = MakeWorld();
    AddStaticBox(*world, {0, -0.5f, 0}, {20, 0.5f, 10});  // cloth top at y = 0
    TestBall cue = AddTestBall(*world, {0, 0.5f, 0});
    TestBall object = AddTestBall(*world, {6, 0.5f, 0.6f});
    auto hit = world->SphereCast({0, 0.5f, 0}, 0.5f, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, object.sphere);
    // Centres 1 apart at first touch: 6 - sqrt(1 - 0.36) = 5.2 along x.
    EXPECT_NEAR(hit->distance, 5.2f, 0.02f);
    EXPECT_NE(hit->collider, cue.sphere);

    // Passing 1.1 to the side of the ball's centre, the sweep misses it.
    world->SetBodyPose(object.body, {{6, 0.5f, 1.1f}, Quaternion::Identity()});
    EXPECT_FALSE(world->SphereCast({0, 0.5f, 0}, 0.5f, {1, 0, 0}, 30.0f).has_value());
}

}  // namespace
}  // namespace pool::physics_test
