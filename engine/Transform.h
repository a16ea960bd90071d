#pragma once
// Position, rotation and scale of a scene object relative to its parent, and
// the ordered children. Every GameObject has exactly one, as a member.
#include <string_view>
#include <vector>

#include "common/Matrix4.h"
#include "common/Vector3.h"

namespace pool {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);

    // World pose. Setting it on an object with a rigid body teleports the body.
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    // Euler angles in degrees, each in [0, 360) when read.
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the hierarchy (rotations ignored, as an approximation).
    Vector3 lossyScale() const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Reparents; with worldPositionStays the world pose is kept, otherwise the
    // local pose is. nullptr makes it a root. Moving under an object of another
    // scene moves it into that scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    Matrix4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    // Moves by a world offset.
    void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }
    // Turns by Euler angles in degrees about the local axes.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation((localRotation_ * Quaternion::Euler(eulerDegrees)).Normalized()); }
    // Direct child by name (includes inactive children); nullptr when none.
    Transform* Find(std::string_view name) const;

    // Pose written by the physics step: no teleport back into the body.
    void SetWorldPoseFromPhysics(Vector3 position, Quaternion rotation);

private:
    friend class GameObject;
    friend class Scene;
    void Moved();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
};

}  // namespace pool
