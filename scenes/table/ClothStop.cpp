/*
 * Brakes a dynamic ball each frame while it lies slow and level on the cloth, resetting its spin
 * to match.
 */
#include "scenes/table/ClothStop.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "scenes/table/CushionNose.h"

namespace pool::scenes::table {
namespace {

constexpr float kOnClothTolerance = 0.02f;  // units of height, or units per second of vertical speed

}  // namespace

void ClothStop::Awake() { body = GetComponent<RigidBody>(); }

void ClothStop::Update() {
    RigidBody* b = body.Get();
    if (!b || b->isKinematic()) return;
    if (std::fabs(transform().position().y - restHeight) > kOnClothTolerance) return;
    Vector3 v = b->velocity();
    if (std::fabs(v.y) > kOnClothTolerance) return;
    float speed = std::sqrt(v.x * v.x + v.z * v.z);
    // The zero test also guards the divisions by speed below.
    if (speed >= stopSpeed || speed == 0.0f) return;
    // Clamped so braking never reverses the ball: 0.02 less 1.5 * 0.02 gives 0.
    float slower = std::max(0.0f, speed - deceleration * engine().Time().deltaTime);
    Vector3 braked{v.x * slower / speed, v.y, v.z * slower / speed};
    b->SetVelocity(braked);
    Vector3 spin = b->angularVelocity();
    // RollingSpin keeps spin.y, so a stopped ball passes zero spin to lose that too.
    b->SetAngularVelocity(RollingSpin(braked, slower > 0.0f ? spin : Vector3{}, ballRadius));
}

}  // namespace pool::scenes::table
