#pragma once
// A textured quad in the x-z plane, `size` world units, drawn after meshes by sortOrder.
#include "common/Color.h"
#include "common/Vector3.h"
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class SpriteRenderer : public Component {
public:
    platform::TextureId texture = 0;
    Color color = Color::White();
    Vector2 size = {1.0f, 1.0f};  // world units along x and z (times the object's scale)
    int sortOrder = 0;
    // Does not move while the camera stands still: drawn into the renderer's kept still layer.
    bool still = false;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pool
