#pragma once
// A showcase frame built straight from the generated assets: a full table
// (cloth, rails, cushions, six pockets, the rack, the cue ball, the cue and an
// aim line) under a HUD strip (two player panels with a turn ring, a power
// slider, buttons and text). Used to look at and measure the renderer. The
// table's body is marked still, as the game's table is.
#include "assets/AssetLibrary.h"
#include "common/Color.h"
#include "platform/Renderer.h"

namespace pool::assets {

inline constexpr Color kShowcaseClothColor = Color::Hex(0x1F8A45);  // sRGB felt green
inline constexpr float kShowcaseTurnRingFill = 0.25f;

struct Showcase {
    platform::DrawList list;
    Vector3 clothSamplePoint;  // a world point on bare cloth (no ball, line or sprite)
    Vector2 turnRingCentre;    // screen pixels, y up
};

// The frame for a screen of `screenSize` pixels; textures must be uploaded.
Showcase BuildShowcase(const AssetLibrary& assets, Vector2 screenSize);

}  // namespace pool::assets
