/*
 * Checks what the physics components pass to the backend and take back from it. Tests change a
 * component or transform, run a frame where the change is picked up by the frame, and then look up
 * the backend's collider by id or read the engine's step count. Ids of 0 stand for no collider or
 * no body.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

TEST(PhysicsSync, ColliderEnabledFlagIsForwardedAndDeactivationRemovesIt) {
    EngineKit kit;
    GameObject* box = kit.scene().CreateObject("Trigger Box");
    auto* collider = box->AddComponent<BoxCollider>();
    kit.Run();
    platform::ColliderId id = collider->colliderId();
    ASSERT_NE(id, 0u);
    // The flag reaches the backend within the call, with no frame run, and the collider keeps its
    // id.
    collider->SetEnabled(false);
    EXPECT_FALSE(kit.physics.colliders.at(id).enabled);
    collider->SetEnabled(true);
    EXPECT_TRUE(kit.physics.colliders.at(id).enabled);
    box->SetActive(false);
    // Deactivation goes further than disabling: the backend entry is erased and the component's id
    // returns to 0.
    EXPECT_EQ(kit.physics.colliders.count(id), 0u);
    EXPECT_EQ(collider->colliderId(), 0u);
}

TEST(PhysicsSync, ColliderAddedBeforeItsBodyIsRebuiltOnTheBody) {
    EngineKit kit;
    GameObject* ball = kit.scene().CreateObject("Ball");
    ball->transform.SetLocalScale({2, 2, 2});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    kit.Run();
    EXPECT_EQ(kit.physics.colliders.at(sphere->colliderId()).body, 0u);  // static for now
    auto* body = ball->AddComponent<RigidBody>();
    kit.Run();
    // The id is asked for again, not kept from before, because the collider is rebuilt when the
    // body arrives. Its radius is 0.25 * 2 = 0.5.
    const platform::ColliderDef& def = kit.physics.colliders.at(sphere->colliderId());
    EXPECT_EQ(def.body, body->bodyId());
    EXPECT_FLOAT_EQ(def.radius, 0.5f);  // scaled by the object
}

TEST(PhysicsSync, StaticColliderFollowsItsMovedTransformAndBodiesWriteTheirPoseBack) {
    EngineKit kit;
    GameObject* rail = kit.scene().CreateObject("Rail");
    auto* box = rail->AddComponent<BoxCollider>();
    GameObject* ball = kit.scene().CreateObject("Ball");
    auto* body = ball->AddComponent<RigidBody>();
    ball->AddComponent<SphereCollider>();
    kit.Run();
    // The rail has no body, so its transform drives the collider; the ball has one, so the
    // simulation drives its transform.
    rail->transform.SetPosition({0, 0, 5});
    body->SetVelocity({6, 0, 0});
    kit.Run();
    EXPECT_EQ(kit.physics.colliders.at(box->colliderId()).position, (Vector3{0, 0, 5}));
    EXPECT_NEAR(ball->transform.position().x, 0.1f, 1e-5f);  // two 1/120 s steps at 6 units/s
    EXPECT_EQ(kit.engine.Stats().physicsSteps, 2);
}

TEST(PhysicsSync, StepsPerFrameAreCappedSoALongFrameDoesNotSpiral) {
    EngineKit kit;
    // A full second would need 120 steps of 1/120 s, so the cap decides.
    kit.engine.Frame(1.0f);
    EXPECT_EQ(kit.engine.Stats().physicsSteps, kit.engine.Config().maxPhysicsStepsPerFrame);
    kit.engine.Frame(1.0f / 120.0f);
    // One step shows that the time beyond the cap was dropped, not carried into the next frame.
    // The count is per frame, not a running total.
    EXPECT_EQ(kit.engine.Stats().physicsSteps, 1);
}

}  // namespace
}  // namespace pool::test
