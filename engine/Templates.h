#pragma once
// Registered builders of object trees ("Player", the advert manager, a
// shadow), instantiated by name into the active scene.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/Vector3.h"

namespace pool {

class Engine;
class GameObject;
class Scene;

using TemplateBuilder = std::function<GameObject*(Scene&)>;

class Templates {
public:
    explicit Templates(Engine& engine) : engine_(&engine) {}

    // `networkViewCount`: NetworkView components the tree carries; networked
    // creation allocates that many view ids before building it (plain
    // Instantiate ignores it).
    void Register(std::string name, TemplateBuilder builder, int networkViewCount = 1);
    bool Has(std::string_view name) const;
    int NetworkViewCount(std::string_view name) const;
    // Builds the template in the active scene at the pose. Awake of the new
    // components runs when the builder returns. Missing name: assert in debug
    // builds, log line and nullptr in release.
    GameObject* Instantiate(std::string_view name, Vector3 position = {},
                            Quaternion rotation = Quaternion::Identity());

private:
    struct Entry {
        TemplateBuilder builder;
        int networkViewCount = 1;
    };
    Engine* engine_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace pool
