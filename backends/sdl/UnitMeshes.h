#pragma once
// Geometry of the renderer's unit meshes (CPU side): a sphere of diameter 1
// textured equirectangularly with its poles on z (the ball textures' mapping),
// a cube of side 1, and a quad and a disc of size 1 in the x-z plane facing +y.
// Triangles wind counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

#include "platform/Renderer.h"

namespace pool::sdl {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

inline constexpr int kSphereSegments = 48;  // around the z axis
inline constexpr int kSphereRings = 24;     // pole to pole
inline constexpr int kDiscSegments = 64;

MeshData MakeUnitMesh(platform::MeshKind kind);

}  // namespace pool::sdl
