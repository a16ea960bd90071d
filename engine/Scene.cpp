#include "engine/Scene.h"

#include <algorithm>

#include "common/Log.h"
#include "engine/Engine.h"

namespace pool {
namespace {

bool VisitTree(GameObject& object, bool includeInactive, const std::function<bool(GameObject&)>& visit) {
    if (object.IsDestroyed()) return true;
    if (!includeInactive && !object.activeSelf()) return true;
    if (!visit(object)) return false;
    for (Transform* child : object.transform.children())
        if (!VisitTree(child->gameObject(), includeInactive, visit)) return false;
    return true;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAllNow(); }

GameObject* Scene::CreateObject(std::string_view name, GameObject* parent) {
    Scene& owner = parent ? parent->scene() : *this;
    auto object = std::make_unique<GameObject>(owner, std::string(name));
    GameObject* raw = object.get();
    owner.objects_.push_back(std::move(object));
    if (parent) {
        raw->transform.parent_ = &parent->transform;
        parent->transform.children_.push_back(&raw->transform);
        if (parent->IsDestroyed()) raw->destroyed_ = true;
    } else {
        owner.roots_.push_back(raw);
    }
    return raw;
}

void Scene::Destroy(GameObject* object) { engine_->Destroy(object); }
void Scene::Destroy(Component* component) { engine_->Destroy(component); }

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitObjects(false, [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

bool Scene::VisitOwnObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    for (GameObject* root : roots_)
        if (!VisitTree(*root, includeInactive, visit)) return false;
    return true;
}

void Scene::VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    if (!VisitOwnObjects(includeInactive, visit)) return;
    Scene& persistent = engine_->PersistentScene();
    if (&persistent != this) persistent.VisitOwnObjects(includeInactive, visit);
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &object; });
    POOL_ASSERT(it != objects_.end(), "object is not owned by this scene");
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

void Scene::Adopt(GameObject& object) {
    Scene& from = object.scene();
    if (&from == this) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* child : o.transform.children()) collect(child->gameObject());
    };
    collect(object);
    for (GameObject* o : subtree) {
        objects_.push_back(from.Release(*o));
        o->scene_ = this;
    }
}

void Scene::RemoveRoot(GameObject& object) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
}

size_t Scene::DeleteDestroyed() {
    size_t components = 0;
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        components += o->components_.size();
        Transform* parent = o->transform.parent_;
        if (parent == nullptr) {
            RemoveRoot(*o);
        } else if (!parent->owner_->destroyed_) {
            auto& siblings = parent->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &o->transform));
        }
    }
    // Children before parents is not needed: objects are owned flat.
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    return components;
}

void Scene::DestroyAllNow() {
    for (GameObject* root : std::vector<GameObject*>(roots_)) {
        if (!root->IsDestroyed()) engine_->MarkDestroyed(*root);
        engine_->TearDown(*root);
    }
    for (auto& o : objects_) engine_->MarkDestroyed(*o);
    engine_->PurgeDestroyedComponents();
    roots_.clear();
    objects_.clear();
}

}  // namespace pool
