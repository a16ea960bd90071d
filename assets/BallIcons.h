#pragma once
// Round, shaded ball pictures for the HUD rows and the spin selector.
#include "common/Ball.h"
#include "platform/Renderer.h"

namespace pool::assets {

inline constexpr int kBallIconSize = 96;  // pixels, square

// A solid (full colour) or stripe (white with a band) ball of `color`, no number.
platform::Image MakeBallIcon(BallColor color, BallKind kind);
// A shaded ball with its number disc, as the HUD shows a specific ball (1-15).
platform::Image MakeNumberedBallIcon(int number, int size = kBallIconSize);

}  // namespace pool::assets
