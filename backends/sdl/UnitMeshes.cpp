/*
 * Builds the vertex and index lists of the renderer's unit shapes, with MakeUnitMesh choosing the
 * builder. Each builder lays down vertices with their normals and texture coordinates first, then
 * joins them by index through Triangle, which reads those normals to settle the winding.
 */
#include "backends/sdl/UnitMeshes.h"

#include <cmath>

#include "common/Vector3.h"

namespace pool::sdl {
namespace {

constexpr float kPi = 3.14159265f;

MeshVertex Vertex(Vector3 p, Vector3 n, float u, float v) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}};
}

Vector3 Position(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vector3 Normal(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// Adds a triangle, flipping it if needed so it winds counter-clockwise about its normals.
void Triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 pa = Position(m.vertices[a]), pb = Position(m.vertices[b]), pc = Position(m.vertices[c]);
    Vector3 face = Vector3::Cross(pb - pa, pc - pa);
    Vector3 n = Normal(m.vertices[a]) + Normal(m.vertices[b]) + Normal(m.vertices[c]);
    // A negative dot product means the face points against its vertices' normals; swapping two
    // corners turns it round. Callers can therefore give corners in either order, but the vertices
    // must already be in the mesh.
    if (Vector3::Dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

MeshData Sphere() {
    MeshData m;
    // Both loops include their end value, so the seam's vertices are stored twice, with u = 0 and
    // u = 1. Sharing them would squeeze the whole texture backwards into the last segment. The
    // grid has 25 * 49 = 1225 vertices.
    for (int ring = 0; ring <= kSphereRings; ++ring)
        for (int seg = 0; seg <= kSphereSegments; ++seg) {
            float u = static_cast<float>(seg) / kSphereSegments, v = static_cast<float>(ring) / kSphereRings;
            float phi = u * 2 * kPi, theta = v * kPi;
            Vector3 d{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            m.vertices.push_back(Vertex(d * 0.5f, d, u, v));
        }
    const int row = kSphereSegments + 1;
    for (int ring = 0; ring < kSphereRings; ++ring)
        for (int seg = 0; seg < kSphereSegments; ++seg) {
            uint32_t a = ring * row + seg, b = a + 1, c = a + row, d = c + 1;
            // At a pole a whole ring of vertices lies on one point, so one triangle of each cell
            // there would have no area. The first ring leaves out a-c-b and the last b-c-d.
            if (ring > 0) Triangle(m, a, c, b);
            if (ring < kSphereRings - 1) Triangle(m, b, c, d);
        }
    return m;
}

MeshData Box() {
    MeshData m;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces share no vertices, since each corner needs a different normal and texture coordinate
    // per face: 24 vertices and 36 indices in all.
    for (Vector3 n : normals) {
        // Two axes spanning the face; on the top face b is -z, so the picture stands upright on screen (+z up).
        Vector3 a = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3::Cross(Vector3::Up(), n);
        Vector3 b = Vector3::Cross(n, a);
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i < 4; ++i) {
            float su = (i == 1 || i == 2) ? 0.5f : -0.5f, sv = i >= 2 ? 0.5f : -0.5f;
            Vector3 p = n * 0.5f + a * su + b * sv;
            m.vertices.push_back(Vertex(p, n, su + 0.5f, 0.5f + sv));
        }
        Triangle(m, base, base + 1, base + 2);
        Triangle(m, base, base + 2, base + 3);
    }
    return m;
}

MeshData Quad() {
    MeshData m;
    const Vector3 up = Vector3::Up();
    for (int i = 0; i < 4; ++i) {
        float x = (i == 1 || i == 2) ? 0.5f : -0.5f, z = i >= 2 ? 0.5f : -0.5f;
        // v runs against z, so the +z edge has v = 0, the same as on the box's top face.
        m.vertices.push_back(Vertex({x, 0, z}, up, x + 0.5f, 0.5f - z));
    }
    Triangle(m, 0, 1, 2);
    Triangle(m, 0, 2, 3);
    return m;
}

MeshData Disc() {
    MeshData m;
    const Vector3 up = Vector3::Up();
    m.vertices.push_back(Vertex({0, 0, 0}, up, 0.5f, 0.5f));
    // The first rim point is stored again at the end with index 65, so the last triangle (0, 64,
    // 65) closes the disc without wrapping the index.
    for (int i = 0; i <= kDiscSegments; ++i) {
        float a = i * 2 * kPi / kDiscSegments;
        float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
        m.vertices.push_back(Vertex({x, 0, z}, up, x + 0.5f, 0.5f - z));
    }
    for (uint32_t i = 1; i <= kDiscSegments; ++i) Triangle(m, 0, i, i + 1);
    return m;
}

}  // namespace

MeshData MakeUnitMesh(platform::MeshKind kind) {
    switch (kind) {
        case platform::MeshKind::sphere: return Sphere();
        case platform::MeshKind::box: return Box();
        case platform::MeshKind::quad: return Quad();
        case platform::MeshKind::disc: return Disc();
    }
    // Reached only by a value outside the four cases above.
    return Box();
}

}  // namespace pool::sdl
