/*
 * Checks generated vertex and index data by geometry: positions must agree with texture
 * coordinates, and the winding of each triangle with its normal, so that pictures land the right
 * way round and faces point outwards.
 */
#include "backends/sdl/UnitMeshes.h"

#include <gtest/gtest.h>

#include "assets/BallTextures.h"

namespace pool::sdl {
namespace {

TEST(UnitMeshes, SphereUsesTheBallTextureMapping) {
    MeshData sphere = MakeUnitMesh(platform::MeshKind::sphere);
    for (const MeshVertex& v : sphere.vertices) {
        // The mesh must put each vertex where the ball textures expect its uv, at half the length
        // of BallDirection's result.
        Vector3 expected = assets::BallDirection(v.uv[0], v.uv[1]) * 0.5f;
        EXPECT_NEAR(v.position[0], expected.x, 1e-5f);
        EXPECT_NEAR(v.position[1], expected.y, 1e-5f);
        EXPECT_NEAR(v.position[2], expected.z, 1e-5f);
    }
}

TEST(UnitMeshes, TrianglesFaceOutwards) {
    for (platform::MeshKind kind : {platform::MeshKind::sphere, platform::MeshKind::box, platform::MeshKind::quad,
                                    platform::MeshKind::disc}) {
        MeshData m = MakeUnitMesh(kind);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex& a = m.vertices[m.indices[i]];
            const MeshVertex& b = m.vertices[m.indices[i + 1]];
            const MeshVertex& c = m.vertices[m.indices[i + 2]];
            Vector3 pa{a.position[0], a.position[1], a.position[2]};
            Vector3 pb{b.position[0], b.position[1], b.position[2]};
            Vector3 pc{c.position[0], c.position[1], c.position[2]};
            Vector3 n{a.normal[0], a.normal[1], a.normal[2]};
            // The cross product of two edges points along the normal only if the corners run in
            // the right order; a triangle without area gives 0 and fails too.
            EXPECT_GT(Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), n), 0) << static_cast<int>(kind) << " " << i;
        }
    }
}

TEST(UnitMeshes, PicturesOnFlatMeshesStandUprightOnScreen) {
    // Screen up is world +z: the image's top row (v = 0) belongs at +z.
    for (platform::MeshKind kind : {platform::MeshKind::quad, platform::MeshKind::box}) {
        for (const MeshVertex& v : MakeUnitMesh(kind).vertices) {
            // Only faces pointing up are compared, which leaves out the box's sides and underside.
            // At z = 0.5 v is 0, and at x = -0.5 u is 0.
            if (v.normal[1] < 0.5f) continue;
            EXPECT_NEAR(v.uv[1], 0.5f - v.position[2], 1e-5f);
            EXPECT_NEAR(v.uv[0], 0.5f + v.position[0], 1e-5f);
        }
    }
}

}  // namespace
}  // namespace pool::sdl
