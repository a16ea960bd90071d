#pragma once
// A contact notice: the other side of a contact that began or ended.
namespace pool {

class Collider;
class GameObject;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    float impactSpeed = 0.0f;          // approach speed along the normal at the begin, units/s
};

}  // namespace pool
