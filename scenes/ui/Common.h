#pragma once
// Pieces several menu scenes carry: the background-music holder and a tip line.
#include <vector>

#include "engine/ui/Sprite.h"
#include "scenes/ui/Widgets.h"

namespace pool::scenes::ui {

// The music holder (kept across loads; a second one removes itself).
GameObject* MakeMusicHolder(Scene& scene);
// A tip of the day along the bottom of a canvas.
Text* MakeTipLine(GameObject* canvas);

}  // namespace pool::scenes::ui
