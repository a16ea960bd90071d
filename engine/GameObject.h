#pragma once
// A scene object: name, one tag, an active flag, a transform and an ordered
// list of components. Owned by its Scene; create with Scene::CreateObject.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace pool {

class Engine;
class RigidBody;
class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag;  // one tag; "" = untagged
    Transform transform;

    bool CompareTag(std::string_view other) const { return tag == other; }
    bool activeSelf() const { return activeSelf_; }
    // Switches the object; the hierarchy below it follows (OnEnable/OnDisable).
    void SetActive(bool active);
    // Active itself and every parent active.
    bool ActiveInHierarchy() const;
    // Destroy was called; the object stays reachable until the end of the frame.
    bool IsDestroyed() const { return destroyed_; }
    Handle<GameObject> Self() { return Handle<GameObject>(this); }
    GameObject* parent() const;
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // Creates a component of type T (constructor arguments forwarded). Awake
    // runs now, or when the object first becomes active, or, inside a scene or
    // template builder, when the builder returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from pool::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), Component::HooksOf<T>(), T::kUpdateOrder);
        return raw;
    }

    // First component of type T on this object, or nullptr. Components
    // destroyed this frame are still returned until the end of the frame.
    // Answers are remembered per type until a component is added or removed,
    // so asking every frame costs a short scan instead of a cast per component.
    template <class T>
    T* GetComponent() const {
        const void* key = TypeKey<T>();
        for (const Lookup& l : lookups_)
            if (l.type == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_.push_back({key, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // This object first, then the children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its parents upwards.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Child by name, inactive children included: a direct child first, then
    // (deep) the whole subtree depth first. Also accepts a path "a/b/c".
    GameObject* FindChild(std::string_view childName, bool deep = true) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Union of the hook bits of the live components (pointer bubbling).
    uint32_t hooks() const;

private:
    friend class Engine;
    friend class RigidBody;
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, uint32_t hooks, int updateOrder);
    // Takes a destroyed component out of the list (end of frame).
    void Detach(const Component* component);

    // One address per component type, the key of the remembered answers.
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct Lookup {
        const void* type;
        void* found;
    };
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        if (!GetComponent<T>()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        AppendComponents(out);
        for (Transform* child : transform.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;  // GetComponent answers; cleared when components_ changes
    bool activeSelf_ = true;
    bool destroyed_ = false;
    // Set by the object's RigidBody so that moving the transform teleports the body.
    RigidBody* rigidBody_ = nullptr;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace pool
