#pragma once
// The player portraits in their one order: every scene with an AvatarManager
// gives it this list, so an avatar index means the same picture everywhere.
#include <vector>

#include "assets/AvatarArt.h"
#include "engine/ui/Sprite.h"

namespace pool::scenes::ui {

inline constexpr int kPortraitCount = assets::kAvatarCount;

// "avatar_0", "avatar_1", ... one per generated portrait.
std::vector<Sprite> AvatarPortraits();

}  // namespace pool::scenes::ui
