#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace pool {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), transform(*this), scene_(&scene) {}

GameObject::~GameObject() {
    // Components go first, in reverse order, while the object is still whole.
    while (!components_.empty()) {
        lookups_.clear();
        components_.pop_back();
    }
}

Engine& GameObject::engine() const { return scene_->engine(); }

GameObject* GameObject::parent() const {
    return transform.parent() ? &transform.parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine().RefreshSubtree(*this);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

GameObject* GameObject::FindChild(std::string_view childName, bool deep) const {
    size_t slash = childName.find('/');
    if (slash != std::string_view::npos) {
        GameObject* first = FindChild(childName.substr(0, slash), false);
        return first ? first->FindChild(childName.substr(slash + 1), false) : nullptr;
    }
    for (Transform* child : transform.children())
        if (child->gameObject().name == childName) return &child->gameObject();
    if (!deep) return nullptr;
    for (Transform* child : transform.children())
        if (GameObject* found = child->gameObject().FindChild(childName, true)) return found;
    return nullptr;
}

uint32_t GameObject::hooks() const {
    uint32_t bits = 0;
    for (const auto& c : components_)
        if (c->IsActiveAndEnabled()) bits |= c->hooks();
    return bits;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint32_t hooks, int updateOrder) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = hooks;
    c.updateOrder_ = updateOrder;
    components_.push_back(std::move(component));
    lookups_.clear();
    if (destroyed_) c.destroyed_ = true;
    engine().OnComponentAdded(c);
}

void GameObject::Detach(const Component* component) {
    std::erase_if(components_, [component](const auto& p) { return p.get() == component; });
    lookups_.clear();
}

}  // namespace pool
