#pragma once
// A UI picture: a texture (0 = plain colour) with colour, fill and rounded corners.
#include "engine/ui/Graphic.h"

namespace pool {

class Image : public Graphic {
public:
    platform::TextureId texture = 0;
    platform::FillMethod fillMethod = platform::FillMethod::none;
    float fillAmount = 1.0f;    // 0..1
    bool fillClockwise = true;  // radial: from the top, clockwise
    float cornerRadius = 0.0f;  // canvas units
    // Keep the texture's aspect inside the rectangle (needs textureAspect).
    bool preserveAspect = false;
    float textureAspect = 1.0f;  // width / height of the texture

    void Emit(std::vector<platform::UiDraw>& out, const platform::Rect& rect, const platform::Rect& clip) const override;
};

}  // namespace pool
