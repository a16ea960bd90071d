#include "shell/FpsCounter.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace pool {

void FpsCounter::Update() {
    // Unscaled, so the label keeps counting real frames while an advert pauses the game.
    time += engine().Time().unscaledDeltaTime;
    ++fps;
    if (time < 1.0f) return;
    if (auto* label = gameObject().GetComponent<Text>()) label->text = std::to_string(fps) + " fps";
    fps = 0;
    time = 0.0f;
}

}  // namespace pool
