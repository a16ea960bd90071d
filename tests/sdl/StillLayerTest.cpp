/*
 * Pins down when a picture of the motionless part of a draw list can be reused. A list is built,
 * given to Remember with the target size, changed in one way and offered to Matches, which must
 * say no when the kept picture would look different and yes otherwise. Kept decides mesh by mesh
 * what goes into the picture, while HasAny and Shows answer questions about its content.
 */
#include "backends/sdl/StillLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pool::sdl {
namespace {

platform::MeshDraw Mesh(platform::MeshKind kind, Vector3 at, bool still, Color color = Color::White()) {
    platform::MeshDraw d;
    d.mesh = kind;
    d.model = Matrix4::TRS(at, Quaternion::Identity(), {1, 1, 1});
    d.material.color = color;
    d.still = still;
    return d;
}

// A table's body (cloth, a rail, a marking), a ball and its shadow, a HUD quad.
platform::DrawList Table() {
    // The tests below address these entries by index: meshes 0 and 2 and sprite 0 are still, mesh
    // 1 and sprite 1 are not. Changing the order here changes what the cases mean.
    platform::DrawList list;
    list.camera.position = {0, 30, 1};
    list.camera.halfHeight = 15;
    list.meshes.push_back(Mesh(platform::MeshKind::box, {0, -0.5f, 0}, true, Color::Hex(0x1F5FA8)));
    list.meshes.push_back(Mesh(platform::MeshKind::sphere, {3, 0.5f, 0}, false));
    list.meshes.push_back(Mesh(platform::MeshKind::box, {0, 0.4f, 9}, true));
    platform::SpriteDraw spot;
    spot.still = true;
    spot.texture = 7;
    spot.sortOrder = -5;
    list.sprites.push_back(spot);
    platform::SpriteDraw shadow;
    shadow.model = Matrix4::TRS({3, 0.01f, 0}, Quaternion::Identity(), {1, 1, 1});
    list.sprites.push_back(shadow);
    platform::UiDraw hud;
    hud.rect = {0, 0, 100, 40};
    list.ui.push_back(hud);
    return list;
}

TEST(StillLayer, IsDrawnAgainOnlyWhenWhatItShowsChanges) {
    // Each case makes one change to the list or the size after Remember; stillMatches says whether
    // the kept picture survives it. Moving, recolouring or removing something that is not still
    // must leave it valid, even when that shifts the indices of still parts: erasing mesh 1 turns
    // the rail from mesh 2 into mesh 1.
    struct Case {
        std::string what;
        std::function<void(platform::DrawList&, int& width, int& height)> change;
        bool stillMatches;
    } cases[] = {
        {"nothing", [](platform::DrawList&, int&, int&) {}, true},
        {"a ball rolls", [](platform::DrawList& l, int&, int&) { l.meshes[1].model.m[12] += 2; }, true},
        {"a shadow follows", [](platform::DrawList& l, int&, int&) { l.sprites[1].model.m[12] += 2; }, true},
        {"the HUD changes", [](platform::DrawList& l, int&, int&) { l.ui[0].color = Color::Red(); }, true},
        {"a moving part goes", [](platform::DrawList& l, int&, int&) { l.meshes.erase(l.meshes.begin() + 1); }, true},
        {"the camera moves", [](platform::DrawList& l, int&, int&) { l.camera.position.x += 0.5f; }, false},
        {"the camera zooms", [](platform::DrawList& l, int&, int&) { l.camera.halfHeight = 12; }, false},
        {"the clear colour", [](platform::DrawList& l, int&, int&) { l.camera.clearColor = Color::Black(); }, false},
        {"the window is resized", [](platform::DrawList&, int& w, int&) { w = 1920; }, false},
        {"a new pixel ratio", [](platform::DrawList&, int&, int& h) { h = 1081; }, false},
        {"the cloth's colour", [](platform::DrawList& l, int&, int&) { l.meshes[0].material.color = Color::Red(); }, false},
        {"the cloth's texture", [](platform::DrawList& l, int&, int&) { l.meshes[0].material.texture = 3; }, false},
        {"a rail moves", [](platform::DrawList& l, int&, int&) { l.meshes[2].model.m[14] += 1; }, false},
        {"a still part goes", [](platform::DrawList& l, int&, int&) { l.meshes.erase(l.meshes.begin()); }, false},
        {"a still part comes", [](platform::DrawList& l, int&, int&) { l.meshes.push_back(l.meshes[0]); }, false},
        {"a marking fades", [](platform::DrawList& l, int&, int&) { l.sprites[0].color.a = 0.5f; }, false},
        {"a ball joins the table's body", [](platform::DrawList& l, int&, int&) { l.meshes[1].still = true; }, false},
    };
    for (const Case& c : cases) {
        // A new layer and list for each case, so one change cannot hide or cause the result of the
        // next.
        StillLayer layer;
        platform::DrawList list = Table();
        EXPECT_FALSE(layer.Matches(list, 1280, 720)) << "nothing is kept before the first draw";
        layer.Remember(list, 1280, 720);
        int width = 1280, height = 720;
        c.change(list, width, height);
        EXPECT_EQ(layer.Matches(list, width, height), c.stillMatches) << c.what;
    }
}

TEST(StillLayer, TranslucentMeshesAndForgottenLayersAreNotKept) {
    platform::DrawList list = Table();
    list.meshes[0].material.color.a = 0.5f;  // a see-through cloth blends over what is beneath it
    // Being marked still is not enough: mesh 0 is still but has alpha 0.5, mesh 2 is still and
    // opaque, mesh 1 is not still.
    EXPECT_FALSE(StillLayer::Kept(list.meshes[0]));
    EXPECT_TRUE(StillLayer::Kept(list.meshes[2]));
    EXPECT_FALSE(StillLayer::Kept(list.meshes[1]));

    StillLayer layer;
    layer.Remember(list, 1280, 720);
    list.meshes[0].material.color.a = 0.6f;  // not in the layer: no new draw
    EXPECT_TRUE(layer.Matches(list, 1280, 720));
    // The list is the same one that matched a moment ago, so only Forget can make the next answer
    // false.
    layer.Forget();
    EXPECT_FALSE(layer.Matches(list, 1280, 720));

    platform::DrawList none;
    none.meshes.push_back(Mesh(platform::MeshKind::sphere, {}, false));
    EXPECT_FALSE(StillLayer::HasAny(none));
    EXPECT_TRUE(StillLayer::HasAny(Table()));
}

TEST(StillLayer, KnowsWhichTexturesItShows) {
    StillLayer layer;
    EXPECT_FALSE(layer.Shows(7));
    platform::DrawList list = Table();
    // One texture on a still mesh and one on the moving ball; with the marking's 7 they cover
    // sprites, kept meshes and left-out meshes.
    list.meshes[2].material.texture = 4;
    list.meshes[1].material.texture = 5;  // the ball's: not in the layer
    layer.Remember(list, 1280, 720);
    EXPECT_TRUE(layer.Shows(7));  // the marking's
    EXPECT_TRUE(layer.Shows(4));
    EXPECT_FALSE(layer.Shows(5));
}

}  // namespace
}  // namespace pool::sdl
