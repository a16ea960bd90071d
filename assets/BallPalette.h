#pragma once
// The standard pool colours: which number has which colour and group.
#include <string_view>

#include "common/Ball.h"
#include "common/Color.h"

namespace pool::assets {

// Colour of ball `number` (0 = cue ball, 8 = black; 1-7 solids, 9-15 stripes
// in the order yellow, blue, red, purple, orange, green, brown).
BallColor BallColorOfNumber(int number);
// True for the stripes 9-15.
bool IsStripeNumber(int number);
// Printed colour (sRGB) of a ball colour.
Color PaintOf(BallColor color);
// Lower-case name used in asset names: "blue", "brown", ... "white", "black".
std::string_view ColorName(BallColor color);

}  // namespace pool::assets
