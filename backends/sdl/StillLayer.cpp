/*
 * Decides whether the picture of a frame's still draws can be reused. Remember copies the camera,
 * the size and the kept draws of the frame just drawn, and Matches compares a new frame with that
 * copy. Both choose draws through Kept, so a change in any other draw leaves the layer valid.
 */
#include "backends/sdl/StillLayer.h"

#include <algorithm>

namespace pool::sdl {
namespace {

// True when the kept draws of `all`, in order, are exactly `kept`.
template <typename Draw>
bool SameKept(const std::vector<Draw>& all, const std::vector<Draw>& kept) {
    // Walks the kept copy while the loop walks the whole list, so no filtered list is built. Order
    // counts: a kept {A, B} fails against {B, A} at the first draw when A and B differ.
    size_t next = 0;
    for (const Draw& d : all) {
        if (!StillLayer::Kept(d)) continue;
        if (next == kept.size() || d != kept[next]) return false;
        ++next;
    }
    // A list with fewer kept draws than the copy ends with next short of the end.
    return next == kept.size();
}

}  // namespace

bool StillLayer::Kept(const platform::MeshDraw& mesh) { return mesh.still && mesh.material.color.a >= 0.999f; }

bool StillLayer::HasAny(const platform::DrawList& list) {
    return std::any_of(list.meshes.begin(), list.meshes.end(), [](const auto& m) { return Kept(m); }) ||
           std::any_of(list.sprites.begin(), list.sprites.end(), [](const auto& s) { return Kept(s); });
}

bool StillLayer::Matches(const platform::DrawList& list, int w, int h) const {
    return valid && w == width && h == height && list.camera == camera &&
           SameKept(list.meshes, meshes) && SameKept(list.sprites, sprites);
}

void StillLayer::Remember(const platform::DrawList& list, int w, int h) {
    valid = true;
    camera = list.camera;
    width = w;
    height = h;
    meshes.clear();
    sprites.clear();
    for (const auto& m : list.meshes)
        if (Kept(m)) meshes.push_back(m);
    for (const auto& s : list.sprites)
        if (Kept(s)) sprites.push_back(s);
}

bool StillLayer::Shows(platform::TextureId texture) const {
    return valid && (std::any_of(meshes.begin(), meshes.end(), [&](const auto& m) { return m.material.texture == texture; }) ||
                     std::any_of(sprites.begin(), sprites.end(), [&](const auto& s) { return s.texture == texture; }));
}

}  // namespace pool::sdl
