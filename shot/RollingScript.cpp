#include "shot/RollingScript.h"

#include <string>

#include "engine/net/NetworkView.h"

namespace pool {

void RollingScript::Awake() {
    if (!instance) instance = this;
    // Online, each peer's pockets report a ball through the rail's network view.
    if (NetworkView* view = GetComponent<NetworkView>())
        view->RegisterRpc<std::string>("SetBall_Position", [this](const std::string& name) { SetBall_Position(name); });
}

void RollingScript::SetBall_Position(std::string_view name) {
    for (const Handle<GameObject>& handle : AllBalls) {
        GameObject* copy = handle.Get();
        if (!copy || copy->name != name) continue;
        copy->transform.SetLocalScale({kCopyScale, kCopyScale, kCopyScale});
        if (Pos) copy->transform.SetPosition(Pos->transform.position());
        copy->SetActive(true);
    }
}

}  // namespace pool
