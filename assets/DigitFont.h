#pragma once
// A tiny built-in vector font for the digits 0-9 (ball numbers, counters), so
// generated pictures need no font file. Glyphs are stroked polylines.
#include "common/Vector3.h"

namespace pool::assets {

inline constexpr float kDigitWidth = 0.6f;   // glyph box width, in glyph heights
inline constexpr float kDigitStroke = 0.17f; // stroke width, in glyph heights
inline constexpr float kDigitGap = 0.08f;    // space between digits, in glyph heights

// Distance from `p` to the stroke centre line of `digit`, in glyph heights;
// the glyph box is x in [0, kDigitWidth], y in [0, 1] with y up.
float DigitCentreLineDistance(int digit, Vector2 p);

// Signed distance (negative inside the ink) to `number` (0..99) written with
// its box centred on the origin, glyph height 1, y up.
float NumberDistance(int number, Vector2 p);

}  // namespace pool::assets
