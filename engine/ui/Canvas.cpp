#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"

namespace pool {

float Canvas::ScaleFactor() const {
    Vector2 screen = engine().Input().screenSize;
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

platform::Rect Canvas::ScreenRect() const {
    Vector2 screen = engine().Input().screenSize;
    return {0, 0, screen.x, screen.y};
}

void Canvas::Awake() { engine().Ui().Register(*this); }
void Canvas::OnDestroy() { engine().Ui().Unregister(*this); }

}  // namespace pool
