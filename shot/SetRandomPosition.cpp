#include "shot/SetRandomPosition.h"

#include "common/Log.h"
#include "engine/Engine.h"

namespace pool {

void SetRandomPosition::Start() {
    if (!RandomPointsParent) return;
    for (Transform* child : RandomPointsParent->transform.children()) points.push_back(&child->gameObject());
    if (points.empty()) {
        LogError("SetRandomPosition needs at least one place under " + RandomPointsParent->name);
        return;
    }
    int index = engine().Random().Range(0, static_cast<int32_t>(points.size()));
    if (GameObject* place = points[static_cast<size_t>(index)].Get())
        transform().SetPosition(place->transform.position());
}

}  // namespace pool
