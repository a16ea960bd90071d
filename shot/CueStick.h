#pragma once
// The part of a seat's cue object that is drawn back at power: its first
// descendant with a sprite, else the cue object itself.
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace pool {

inline GameObject* FirstWithSprite(GameObject& object) {
    for (Transform* child : object.transform.children()) {
        GameObject& c = child->gameObject();
        if (c.GetComponent<SpriteRenderer>()) return &c;
        if (GameObject* deeper = FirstWithSprite(c)) return deeper;
    }
    return nullptr;
}

// Null without a cue.
inline GameObject* CueStickOf(GameObject* cue) {
    if (!cue) return nullptr;
    GameObject* stick = FirstWithSprite(*cue);
    return stick ? stick : cue;
}

}  // namespace pool
