#pragma once
// Small builders for physics tests: a world, balls and boxes with one call each.
#include <memory>

#include "backends/bullet/BulletWorld.h"
#include "platform/Physics.h"

namespace pool::physics_test {

inline constexpr float kStep = 1.0f / 120.0f;  // seconds

inline std::unique_ptr<platform::PhysicsWorld> MakeWorld(float gravity = 0.0f) {
    auto world = bullet::CreatePhysicsWorld();
    world->SetGravity({0.0f, -gravity, 0.0f});
    return world;
}

struct TestBall {
    platform::BodyId body = 0;
    platform::ColliderId sphere = 0;
};

inline TestBall AddTestBall(platform::PhysicsWorld& world, Vector3 position, float restitution = 1.0f,
                            bool kinematic = false, bool neverSleep = true) {
    platform::BodyDef def;
    def.position = position;
    def.restitution = restitution;
    def.friction = 0.0f;
    def.angularDamping = 0.0f;
    def.kinematic = kinematic;
    def.neverSleep = neverSleep;
    def.continuousCollision = true;
    TestBall ball;
    ball.body = world.CreateBody(def);
    platform::ColliderDef sphere;
    sphere.shape = platform::ShapeType::sphere;
    sphere.body = ball.body;
    sphere.radius = 0.5f;
    ball.sphere = world.CreateCollider(sphere);
    return ball;
}

inline platform::ColliderId AddStaticBox(platform::PhysicsWorld& world, Vector3 center, Vector3 halfExtents,
                                         bool isTrigger = false) {
    platform::ColliderDef def;
    def.shape = platform::ShapeType::box;
    def.position = center;
    def.halfExtents = halfExtents;
    def.isTrigger = isTrigger;
    return world.CreateCollider(def);
}

inline void StepFor(platform::PhysicsWorld& world, float seconds) {
    int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) world.Step(kStep);
}

}  // namespace pool::physics_test
