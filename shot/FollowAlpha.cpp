#include "shot/FollowAlpha.h"

#include "engine/GameObject.h"

namespace pool {

void FollowAlpha::LateUpdate() {
    SpriteRenderer* from = source.Get();
    if (!from) return;
    for (SpriteRenderer* sprite : gameObject().GetComponents<SpriteRenderer>()) sprite->color.a = from->color.a * alphaScale;
}

}  // namespace pool
