#include "engine/Templates.h"

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace pool {

void Templates::Register(std::string name, TemplateBuilder builder, int networkViewCount) {
    entries_[std::move(name)] = Entry{std::move(builder), networkViewCount};
}

bool Templates::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

int Templates::NetworkViewCount(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? 0 : it->second.networkViewCount;
}

GameObject* Templates::Instantiate(std::string_view name, Vector3 position, Quaternion rotation) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        POOL_ASSERT(false, "Instantiate: no template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    engine_->BeginBuild();
    GameObject* root = it->second.builder(engine_->ActiveScene());
    if (root) {
        root->transform.SetPosition(position);
        root->transform.SetRotation(rotation);
    }
    engine_->EndBuild();
    if (!root) LogError("Instantiate: template \"" + std::string(name) + "\" built nothing");
    return root;
}

}  // namespace pool
