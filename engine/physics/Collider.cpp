#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace pool {

platform::PhysicsWorld* Collider::World() const { return id_ ? engine().Physics().World() : nullptr; }

Vector3 Collider::WorldScale() const {
    Vector3 s = transform().lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

void Collider::SetCenter(Vector3 center) {
    center_ = center;
    needsRebuild_ = id_ != 0;
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    needsRebuild_ = id_ != 0;
}

RigidBody* Collider::attachedRigidBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (RigidBody* body = o->GetComponent<RigidBody>())
            if (!body->IsDestroyed()) return body;
    return nullptr;
}

void Collider::Awake() { engine().Physics().Register(*this); }

void Collider::OnEnable() {
    if (auto* w = World()) w->SetColliderEnabled(id_, true);
}

void Collider::OnDisable() {
    if (!gameObject().ActiveInHierarchy() || IsDestroyed()) {
        engine().Physics().DestroyWorldCollider(*this);
    } else if (auto* w = World()) {
        w->SetColliderEnabled(id_, false);
    }
}

void Collider::OnDestroy() {
    engine().Physics().DestroyWorldCollider(*this);
    engine().Physics().Unregister(*this);
}

platform::ColliderDef Collider::MakeDef(const RigidBody* body) const {
    platform::ColliderDef def;
    Vector3 scale = WorldScale();
    FillShape(def, scale);
    def.isTrigger = isTrigger_;
    def.enabled = enabled();
    def.friction = friction;
    def.restitution = restitution;
    def.rollingFriction = rollingFriction;
    if (body) {
        def.body = body->bodyId();
        Vector3 worldCenter = transform().TransformPoint(center_);
        def.center = body->transform().InverseTransformPoint(worldCenter);
        Vector3 bodyScale = body->transform().lossyScale();
        def.center = Vector3::Scale(def.center, bodyScale);
    } else {
        def.position = transform().position();
        def.rotation = transform().rotation();
        def.center = Vector3::Scale(center_, scale);
    }
    return def;
}

}  // namespace pool
