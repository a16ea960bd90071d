#pragma once
// Weak reference to a scene object or component: reads as empty once the
// target has been deleted (after the end-of-frame destruction that follows
// Destroy). Never keep raw pointers across frames; keep handles.
#include <type_traits>

#include "common/Log.h"
#include "engine/Object.h"

namespace pool {

template <class T>
class Handle {
public:
    Handle() = default;
    // Implicit so that `Handle<Ball> ball = GetComponent<Ball>();` reads naturally.
    Handle(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : id_(other.Id()) {}

    // The target, or nullptr once it has been deleted.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    explicit operator bool() const { return Get() != nullptr; }
    // Asserts on an empty handle; in release builds it logs and yields nullptr.
    T* operator->() const {
        T* target = Get();
        POOL_ASSERT(target != nullptr, "dereferenced an empty handle: its target was destroyed or never set");
        return target;
    }
    T& operator*() const { return *operator->(); }
    void Reset() { id_ = {}; }
    ObjectId Id() const { return id_; }

    bool operator==(const Handle& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectId id_;
};

}  // namespace pool
