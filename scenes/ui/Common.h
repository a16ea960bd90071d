#pragma once
// Pieces several menu scenes carry: the background-music holder, a tip line
// and the profile's notices.
#include <vector>

#include "engine/ui/Sprite.h"
#include "scenes/ui/Widgets.h"

namespace pool::scenes::ui {

// The music holder (kept across loads; a second one removes itself).
GameObject* MakeMusicHolder(Scene& scene);
// A tip of the day along the bottom of a canvas.
Text* MakeTipLine(GameObject* canvas);
// Over everything else: the lasting "Progress cannot be saved: <reason>" line
// along the top, and the damaged-profile report with its OK button.
GameObject* MakeProfileNotice(Scene& scene);

}  // namespace pool::scenes::ui
