#pragma once
// Pictures of the three cues sold in the cue shop: long thin sticks, tip at
// the right (+x), so pulling the picture back along -x draws the cue back.
#include "platform/Renderer.h"

namespace pool::assets {

inline constexpr int kCueCount = 3;
inline constexpr int kCueWidth = 1024;  // pixels
inline constexpr int kCueHeight = 32;   // pixels

// Cue `number` in [1, kCueCount]: 1 maple and rosewood, 2 ebony with gold, 3 blue carbon.
platform::Image MakeCue(int number);

}  // namespace pool::assets
