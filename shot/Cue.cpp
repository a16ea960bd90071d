#include "shot/Cue.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/Settings.h"

namespace pool {

void Cue::SetupCueImage() {
    SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    const platform::SettingsStore& store = engine().Settings();
    if (store.GetInt("CUE_1_STATUS", 0) == kInUse) {
        sprite->texture = cue1;
    } else if (store.GetInt("CUE_2_STATUS", 0) == kInUse) {
        sprite->texture = cue2;
    } else if (store.GetInt("CUE_3_STATUS", 0) == kInUse) {
        sprite->texture = cue3;
    }
}

}  // namespace pool
