#pragma once
// Interface pictures: buttons, panels, the turn ring, hints and marks. White
// or light pictures are meant to be tinted by the draw colour.
#include "platform/Renderer.h"

namespace pool::assets {

platform::Image MakeButtonSprite();     // 256x96 rounded button, light gradient (tint it)
platform::Image MakePanelSprite();      // 256x256 rounded panel with a soft border (tint it)
platform::Image MakeRingSprite();       // 256x256 ring, inner radius 0.78 of the outer
platform::Image MakeArrowsSprite();     // 256x256 four arrows pointing out (move the ball)
platform::Image MakeShadowSprite();     // 128x128 soft round shadow
platform::Image MakeWarningSprite();    // 128x128 red disc with a white bar (wrong ball)
platform::Image MakeSpinBallSprite();   // 256x256 big white ball with aiming cross
platform::Image MakeDotSprite();        // 64x64 red spin dot
platform::Image MakeStarSprite();       // 128x128 gold five-point star
platform::Image MakeSparkleSprite();    // 128x128 four-point glow
platform::Image MakePowerBarSprite();   // 64x512 power gradient, green at the bottom to red
platform::Image MakeCircleSprite();     // 128x128 plain white disc (tint it)

}  // namespace pool::assets
