#include "shot/RollingScript.h"

namespace pool {

void RollingScript::Awake() {
    if (!instance) instance = this;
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
