#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/DrawSystem.h"

namespace pool {

Camera* Camera::Main(const Scene& scene) { return Main(scene.engine()); }

Camera* Camera::Main(Engine& engine) { return engine.Draws().MainCamera(); }

void Camera::Awake() { engine().Draws().Register(*this); }
void Camera::OnDestroy() { engine().Draws().Unregister(*this); }

float Camera::UnitsPerPixel() const {
    float h = engine().Input().screenSize.y;
    return h > 0 ? orthographicSize * 2.0f / h : 0.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 size = engine().Input().screenSize;
    Vector3 c = transform().position();
    float k = UnitsPerPixel();
    return {c.x + (screen.x - size.x * 0.5f) * k, 0.0f, c.z + (screen.y - size.y * 0.5f) * k};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 size = engine().Input().screenSize;
    Vector3 c = transform().position();
    float k = UnitsPerPixel();
    if (k <= 0) return {};
    return {(world.x - c.x) / k + size.x * 0.5f, (world.z - c.z) / k + size.y * 0.5f, c.y - world.y};
}

}  // namespace pool
