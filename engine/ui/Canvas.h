#pragma once
// Root of a screen-space overlay UI. Its children's RectTransforms are laid
// out in canvas units: the reference resolution scaled to the window.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class Canvas : public Component {
public:
    Vector2 referenceResolution = {1920.0f, 1080.0f};  // canvas units
    // 0 = match width, 1 = match height, 0.5 = between (logarithmic blend).
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;  // higher draws on top

    // Screen pixels per canvas unit for the current window.
    float ScaleFactor() const;
    // The whole window in screen pixels.
    platform::Rect ScreenRect() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pool
