#pragma once
// Base of the 3D colliders. A collider with a RigidBody on its object or a
// parent moves with that body; without one it is static. It exists in the
// physics world while its object is active; the component's enabled flag
// switches it on and off there.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "platform/Physics.h"

namespace pool {

class RigidBody;

class Collider : public Component {
public:
    static constexpr int kUpdateOrder = -1000;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Whether a press under the pointer (camera ray) can land on this collider.
    bool takesPointerEvents = false;
    // Material of a static collider (attached colliders use their body's).
    float friction = 0.5f;
    float restitution = 0.0f;
    float rollingFriction = 0.0f;

    // The body this collider belongs to, or nullptr (static).
    RigidBody* attachedRigidBody() const;
    platform::ColliderId colliderId() const { return id_; }

    // Ray test against this collider's own geometry (no physics world needed):
    // distance along `direction` (unit) to the first hit, or a negative value.
    virtual float IntersectRay(Vector3 origin, Vector3 direction) const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void FillShape(platform::ColliderDef& def, Vector3 scale) const = 0;
    // Applies a changed size to the live collider.
    virtual void ResizeLive() = 0;
    platform::PhysicsWorld* World() const;
    Vector3 WorldScale() const;

private:
    friend class Physics;
    platform::ColliderDef MakeDef(const RigidBody* body) const;

    Vector3 center_;
    bool isTrigger_ = false;
    platform::ColliderId id_ = 0;
    platform::BodyId body_ = 0;  // body it was created on (0 static)
    Vector3 createdPosition_;
    Quaternion createdRotation_;
    bool needsRebuild_ = false;
};

}  // namespace pool
