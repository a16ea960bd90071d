#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Engine.h"
#include "engine/physics/RigidBody.h"

namespace pool {
namespace {

float SafeInverse(float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; }

}  // namespace

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    Moved();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation;
    Moved();
}

void Transform::SetLocalScale(Vector3 scale) { localScale_ = scale; }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Moved();
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * rotation).Normalized() : rotation;
    Moved();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform* Transform::GetChild(int index) const {
    if (!POOL_ASSERT(index >= 0 && index < childCount(), "child index out of range")) return nullptr;
    return children_[static_cast<size_t>(index)];
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        POOL_ASSERT(false, "SetParent would make a cycle in the object tree");
        return;
    }
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    Scene& oldScene = owner_->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        oldScene.RemoveRoot(*owner_);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        Scene& newScene = parent_->owner_->scene();
        if (&newScene != &oldScene) newScene.Adopt(*owner_);
    } else {
        oldScene.roots_.push_back(owner_);
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = parent_ ? (parent_->rotation().Inverse() * worldRotation).Normalized() : worldRotation;
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::One();
        localScale_ = {worldScale.x * SafeInverse(parentScale.x), worldScale.y * SafeInverse(parentScale.y),
                       worldScale.z * SafeInverse(parentScale.z)};
    }
    owner_->engine().RefreshSubtree(*owner_);
    Moved();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = owner_->scene().roots();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void Transform::SetAsLastSibling() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        siblings.push_back(this);
    } else {
        Scene& scene = owner_->scene();
        scene.RemoveRoot(*owner_);
        scene.roots_.push_back(owner_);
    }
}

Matrix4 Transform::LocalToWorldMatrix() const { return Matrix4::TRS(position(), rotation(), lossyScale()); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 r = rotation().Inverse() * (world - position());
    return {r.x * SafeInverse(s.x), r.y * SafeInverse(s.y), r.z * SafeInverse(s.z)};
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : children_)
        if (child->owner_->name == name) return child;
    return nullptr;
}

void Transform::SetWorldPoseFromPhysics(Vector3 position, Quaternion rotation) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(position);
        localRotation_ = (parent_->rotation().Inverse() * rotation).Normalized();
    } else {
        localPosition_ = position;
        localRotation_ = rotation;
    }
}

void Transform::Moved() {
    if (owner_->rigidBody_) owner_->rigidBody_->TransformMoved();
}

}  // namespace pool
