#pragma once
// Draws one unit mesh (sphere, box, quad, disc) with the object's world matrix.
#include "engine/Component.h"
#include "platform/Renderer.h"

namespace pool {

class MeshRenderer : public Component {
public:
    platform::MeshKind mesh = platform::MeshKind::box;
    platform::Material material;
    // Does not move while the camera stands still: drawn into the renderer's kept still layer.
    bool still = false;
    // Same as the component's enabled flag (drawn only while enabled).
    bool visible() const { return enabled(); }
    void SetVisible(bool visible) { SetEnabled(visible); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pool
