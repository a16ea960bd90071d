#pragma once
// Coin and wheel-of-fortune pictures.
#include "platform/Renderer.h"

namespace pool::assets {

inline constexpr int kWheelSectors = 8;

platform::Image MakeCoinSprite();         // 128x128 gold coin with a star
// 256x256 white wedge of 360/kWheelSectors degrees with a gold rim; its apex is
// at the bottom centre of the image and it opens upwards (tint it per sector).
platform::Image MakeWheelSectorSprite();
platform::Image MakeWheelSprite();        // 512x512 full wheel, kWheelSectors coloured sectors
platform::Image MakeWheelPointerSprite(); // 64x96 red pointer, tip at the bottom

}  // namespace pool::assets
