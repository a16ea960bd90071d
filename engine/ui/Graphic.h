#pragma once
// Base of the drawn UI elements (Image, Text): a colour, and whether the
// element takes pointer raycasts.
#include <vector>

#include "common/Color.h"
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour when drawn (set by Button/Toggle transitions).
    Color tint = Color::White();

    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    // Appends this element's draw commands for its screen rectangle.
    virtual void Emit(std::vector<platform::UiDraw>& out, const platform::Rect& rect, const platform::Rect& clip) const = 0;
};

}  // namespace pool
