#pragma once
// Table surfaces: felt and wood, light so the material colour tints them.
#include "platform/Renderer.h"

namespace pool::assets {

// 512x256 light felt with fine noise and a soft lamp falloff towards the edges.
platform::Image MakeClothTexture();
// 512x64 polished wood grain for rails (tint it or use as is).
platform::Image MakeRailWoodTexture();

}  // namespace pool::assets
