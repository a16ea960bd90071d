#include "engine/render/DrawSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"

namespace pool {
namespace {
}  // namespace

void DrawSystem::Register(Camera& camera) { cameras_.emplace_back(&camera); }

void DrawSystem::Unregister(Camera& camera) {
    std::erase_if(cameras_, [&](const Handle<Camera>& h) { return h.Get() == &camera || !h; });
}

void DrawSystem::Register(MeshRenderer* renderer) { renderers_.push_back({Handle<Component>(renderer), Kind::mesh}); }
void DrawSystem::Register(SpriteRenderer* renderer) { renderers_.push_back({Handle<Component>(renderer), Kind::sprite}); }
void DrawSystem::Register(LineRenderer* renderer) { renderers_.push_back({Handle<Component>(renderer), Kind::line}); }

void DrawSystem::Unregister(Component* renderer) {
    std::erase_if(renderers_, [&](const Entry& e) { return e.renderer.Get() == renderer || !e.renderer; });
}

Camera* DrawSystem::MainCamera() const {
    Camera* first = nullptr;
    for (const auto& h : cameras_) {
        Camera* c = h.Get();
        if (!c || !IsLive(*c)) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

void DrawSystem::Build(platform::DrawList& list) {
    list.Clear();
    if (Camera* camera = MainCamera()) {
        list.camera.position = camera->transform().position();
        list.camera.halfHeight = camera->orthographicSize;
        list.camera.clearColor = camera->backgroundColor;
    }
    for (const Entry& e : renderers_) {
        Component* c = e.renderer.Get();
        if (!c || !IsLive(*c)) continue;
        GameObject& o = c->gameObject();
        switch (e.kind) {
            case Kind::mesh: {
                auto* mesh = static_cast<MeshRenderer*>(c);
                list.meshes.push_back({mesh->mesh, o.transform.LocalToWorldMatrix(), mesh->material, mesh->still});
                break;
            }
            case Kind::sprite: {
                auto* sprite = static_cast<SpriteRenderer*>(c);
                Vector3 s = Vector3::Scale(o.transform.lossyScale(), {sprite->size.x, 1.0f, sprite->size.y});
                list.sprites.push_back({Matrix4::TRS(o.transform.position(), o.transform.rotation(), s),
                                        sprite->texture, sprite->color, sprite->sortOrder, sprite->still});
                break;
            }
            case Kind::line: {
                auto* line = static_cast<LineRenderer*>(c);
                if (line->positionCount() >= 2)
                    list.lines.push_back({line->WorldPoints(), line->startWidth, line->color});
                break;
            }
        }
    }
    std::stable_sort(list.sprites.begin(), list.sprites.end(),
                     [](const platform::SpriteDraw& a, const platform::SpriteDraw& b) { return a.sortOrder < b.sortOrder; });
    engine_->Ui().Build(list.ui);
    FrameStats& stats = engine_->MutableStats();
    stats.meshDraws = static_cast<int>(list.meshes.size());
    stats.uiDraws = static_cast<int>(list.ui.size());
}

void DrawSystem::Draw(platform::Renderer& renderer) {
    Build(list_);
    renderer.Render(list_);
}

}  // namespace pool
