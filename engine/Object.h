#pragma once
// Base of everything a handle can point at (scene objects and components).
// Each live object owns a slot in one process-wide table; a slot's revision
// changes when its object is deleted, so stale handles read as empty.
#include <cstdint>

namespace pool {

// Slot index plus revision; index 0 is never used, so a default id is empty.
struct ObjectId {
    uint32_t index = 0;
    uint32_t revision = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsEmpty() const { return index == 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // The live object of an id, or nullptr once it has been deleted.
    static Object* Resolve(ObjectId id);
    // Number of live objects in the process (diagnostics).
    static uint32_t LiveCount();

private:
    ObjectId id_;
};

}  // namespace pool
