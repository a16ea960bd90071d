#pragma once
// What the renderer's kept still layer was drawn from, and whether a frame may
// reuse it. The still layer is the frame's still draws (the table's cloth,
// cushions, rails, pockets, markings: see platform::MeshDraw::still) drawn over
// the clear colour, with their depth. It must be drawn again when the camera,
// the screen's size in pixels (a resize, a new device pixel ratio), any still
// draw or a texture it shows changes; everything else (balls, cue, guides, the HUD)
// is drawn over it each frame. No GL here: the renderer asks, then draws.
#include <vector>

#include "platform/Renderer.h"

namespace pool::sdl {

class StillLayer {
public:
    // Opaque still meshes go into the layer; translucent ones blend over
    // whatever is beneath them, so they are drawn each frame with the rest.
    static bool Kept(const platform::MeshDraw& mesh);
    static bool Kept(const platform::SpriteDraw& sprite) { return sprite.still; }
    // True when `list` has anything for the layer.
    static bool HasAny(const platform::DrawList& list);

    // True when the layer drawn last (see Remember) is still the picture of
    // `list` at `width` x `height` pixels.
    bool Matches(const platform::DrawList& list, int width, int height) const;
    // The layer has just been drawn from these.
    void Remember(const platform::DrawList& list, int width, int height);
    // True when the kept layer shows `texture` (destroying it, or a new one
    // taking its id, changes the layer's picture).
    bool Shows(platform::TextureId texture) const;
    // Nothing is kept (the layer's pixels are stale or gone).
    void Forget() { valid = false; }

private:
    bool valid = false;
    platform::CameraDraw camera;
    int width = 0, height = 0;
    std::vector<platform::MeshDraw> meshes;
    std::vector<platform::SpriteDraw> sprites;
};

}  // namespace pool::sdl
