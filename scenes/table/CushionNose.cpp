#include "scenes/table/CushionNose.h"

#include "engine/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace pool::scenes::table {

Vector3 RollingSpin(Vector3 velocity, Vector3 spin, float radius) {
    return {velocity.z / radius, spin.y, -velocity.x / radius};
}

void CushionNose::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    RigidBody* body = collision.gameObject->GetComponent<RigidBody>();
    if (!body || body->isKinematic()) return;
    Vector3 velocity = body->velocity();
    // Only a ball already on its way back out: one still pressing in keeps its spin.
    if (Vector3::Dot(velocity, inward) <= 0.0f) return;
    body->SetAngularVelocity(RollingSpin(velocity, body->angularVelocity(), ballRadius));
}

}  // namespace pool::scenes::table
