#pragma once
// Orthographic camera looking straight down (-y) from its object's position.
// Screen right is world +x and screen up is world +z; the camera's rotation
// is not used. The main camera is the one on the object tagged "MainCamera"
// (or, failing that, the first camera in the scene).
#include "common/Color.h"
#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class Engine;
class Scene;

class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // world units from the screen centre to its top edge
    Color backgroundColor = Color::Hex(0x10161C);

    static Camera* Main(const Scene& scene);
    static Camera* Main(Engine& engine);

    // Screen pixels (origin bottom-left) to the world point at y = 0 under them.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World point to screen pixels; z is the depth below the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pool
