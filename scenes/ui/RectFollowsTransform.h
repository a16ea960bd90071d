#pragma once
// Keeps a UI element where its transform is inside a turning parent: each
// frame the anchored position becomes the transform's local position turned
// by the parent's z rotation (the wheel's sector labels ride the disc).
#include "engine/Component.h"

namespace pool::scenes::ui {

class RectFollowsTransform : public Component {
public:
    // After the components that turn the parent.
    static constexpr int kUpdateOrder = 100;

    void LateUpdate() override;
};

}  // namespace pool::scenes::ui
