// Renderers register with the draw system so drawing visits only them.
#include "engine/Engine.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace pool {

void MeshRenderer::Awake() { engine().Draws().Register(this); }
void MeshRenderer::OnDestroy() { engine().Draws().Unregister(this); }
void SpriteRenderer::Awake() { engine().Draws().Register(this); }
void SpriteRenderer::OnDestroy() { engine().Draws().Unregister(this); }
void LineRenderer::Awake() { engine().Draws().Register(this); }
void LineRenderer::OnDestroy() { engine().Draws().Unregister(this); }

}  // namespace pool
