#include "scenes/SceneCatalog.h"

#include <algorithm>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"

namespace pool::scenes {

std::vector<SceneEntry>& SceneEntries() {
    static std::vector<SceneEntry> entries;
    return entries;
}

std::vector<TemplateEntry>& TemplateEntries() {
    static std::vector<TemplateEntry> entries;
    return entries;
}

SceneRegistrar::SceneRegistrar(std::string name, int buildIndex, SceneBuilder build) {
    SceneEntries().push_back({std::move(name), buildIndex, std::move(build)});
}

TemplateRegistrar::TemplateRegistrar(std::string name, TemplateBuilder build, int networkViewCount) {
    TemplateEntries().push_back({std::move(name), std::move(build), networkViewCount});
}

void RegisterCatalog(Engine& engine) {
    std::vector<const SceneEntry*> ordered;
    for (const SceneEntry& entry : SceneEntries()) {
        engine.Scenes().Register(entry.name, entry.build);
        if (entry.buildIndex >= 0) ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const SceneEntry* a, const SceneEntry* b) { return a->buildIndex < b->buildIndex; });
    std::vector<std::string> order;
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (i > 0 && ordered[i]->buildIndex == ordered[i - 1]->buildIndex) {
            POOL_ASSERT(false, "two scenes share build index " +
                                   std::to_string(ordered[i]->buildIndex) + ": " +
                                   ordered[i - 1]->name + " and " + ordered[i]->name);
        }
        order.push_back(ordered[i]->name);
    }
    engine.Scenes().SetBuildOrder(std::move(order));
    for (const TemplateEntry& entry : TemplateEntries()) {
        engine.Templates().Register(entry.name, entry.build, entry.networkViewCount);
    }
}

}  // namespace pool::scenes
