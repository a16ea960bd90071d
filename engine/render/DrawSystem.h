#pragma once
// Step 8 of the frame: gathers the DrawList from the cameras, renderers and
// UI of the active and persistent scenes and hands it to the renderer.
#include <vector>

#include "engine/Handle.h"
#include "platform/Renderer.h"

namespace pool {

class Camera;
class Component;
class Engine;
class LineRenderer;
class MeshRenderer;
class SpriteRenderer;

class DrawSystem {
public:
    explicit DrawSystem(Engine& engine) : engine_(&engine) {}

    void Draw(platform::Renderer& renderer);
    // Fills `list` as Draw would (screenshots, tests).
    void Build(platform::DrawList& list);
    const platform::DrawList& lastList() const { return list_; }

    // First live camera on an object tagged "MainCamera", else the first live camera.
    Camera* MainCamera() const;
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    // Mesh, sprite and line renderers, each registered with its kind so drawing needs no casts.
    void Register(MeshRenderer* renderer);
    void Register(SpriteRenderer* renderer);
    void Register(LineRenderer* renderer);
    void Unregister(Component* renderer);

private:
    enum class Kind { mesh, sprite, line };
    struct Entry {
        Handle<Component> renderer;
        Kind kind;
    };

    Engine* engine_;
    platform::DrawList list_;
    std::vector<Handle<Camera>> cameras_;
    std::vector<Entry> renderers_;  // creation order
};

}  // namespace pool
