#pragma once
// Player portraits: simple stylised characters on coloured backgrounds.
#include "platform/Renderer.h"

namespace pool::assets {

inline constexpr int kAvatarCount = 8;
inline constexpr int kAvatarSize = 256;  // pixels, square

// Portrait `index` in [0, kAvatarCount); each one is distinct.
platform::Image MakeAvatar(int index);

}  // namespace pool::assets
