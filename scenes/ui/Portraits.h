#pragma once
// The player portraits in their one order: every scene with an AvatarManager
// gives it this list, so an avatar index means the same picture everywhere.
#include <vector>

#include "engine/ui/Sprite.h"

namespace pool::scenes::ui {

inline constexpr int kPortraitCount = 8;

// "avatar_0" .. "avatar_7".
std::vector<Sprite> AvatarPortraits();

}  // namespace pool::scenes::ui
