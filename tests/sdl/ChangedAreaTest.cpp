#include "backends/sdl/ChangedArea.h"

#include <gtest/gtest.h>

#include "backends/sdl/GlRenderer.h"

namespace pool::sdl {
namespace {

constexpr Vector2 kScreen{1280, 720};

platform::CameraDraw Camera() {
    platform::CameraDraw camera;
    camera.position = {0, 10, 0};
    camera.halfHeight = 3.6f;  // 100 pixels a unit
    return camera;
}

platform::MeshDraw Ball(float x, float z) {
    platform::MeshDraw ball;
    ball.mesh = platform::MeshKind::sphere;
    ball.model = Matrix4::TRS({x, 0.5f, z}, Quaternion::Identity(), {0.6f, 0.6f, 0.6f});
    return ball;
}

bool Covers(const PixelBox& box, Vector2 p) { return p.x >= box.x0 && p.x < box.x1 && p.y >= box.y0 && p.y < box.y1; }

// A footprint holds every pixel the draw can touch, a little beyond its outline, and no more than that.
TEST(ChangedAreaTest, FootprintsHoldTheirDrawsOutlinesWithinAFewPixels) {
    PixelBox ball = ChangedArea::Of(Ball(1, -1), Camera(), kScreen);
    Vector2 centre = GlRenderer::WorldToScreen(Camera(), kScreen, {1, 0.5f, -1});
    for (Vector2 edge : {Vector2{30, 0}, Vector2{-30, 0}, Vector2{0, 30}, Vector2{0, -30}})
        EXPECT_TRUE(Covers(ball, {centre.x + edge.x, centre.y + edge.y}));
    EXPECT_LE(ball.x1 - ball.x0, 60 + 6);

    platform::LineDraw line{{{-1, 1, 0}, {0, 1, 0}, {0, 1, 1}}, 0.1f};
    PixelBox guide = ChangedArea::Of(line, Camera(), kScreen);
    // The mitred corner at (0, 0) reaches out to twice the width.
    EXPECT_TRUE(Covers(guide, GlRenderer::WorldToScreen(Camera(), kScreen, {0.14f, 1, -0.14f})));

    platform::UiDraw turned;
    turned.rect = {100, 100, 200, 20};
    turned.rotationDegrees = 90;  // about its centre: 20 wide, 200 high
    PixelBox bar = ChangedArea::Of(turned, kScreen);
    EXPECT_TRUE(Covers(bar, {200, 10})) << bar.y0;
    EXPECT_TRUE(Covers(bar, {200, 205}));
    EXPECT_FALSE(Covers(bar, {120, 110}));

    platform::UiDraw clipped;
    clipped.rect = {-50, 600, 400, 300};  // off the screen's top-left
    clipped.clip = {0, 650, 100, 40};
    EXPECT_EQ(ChangedArea::Of(clipped, kScreen), (PixelBox{0, 650, 100, 690}));
}

TEST(ChangedAreaTest, OnlyDrawsThatDifferAtTheirPlaceMarkTheScreen) {
    auto noText = [](const platform::UiDraw&) { return PixelBox{}; };
    platform::DrawList before;
    before.camera = Camera();
    before.meshes = {Ball(-2, 0), Ball(2, 0)};
    platform::UiDraw panel;
    panel.rect = {10, 10, 100, 50};
    before.ui = {panel};
    EXPECT_TRUE(ChangedArea::Between(before, before, kScreen, noText, 8).empty());

    // One ball rolls a little: one box over where it was and where it is.
    platform::DrawList rolled = before;
    rolled.meshes[1] = Ball(2.2f, 0);
    auto boxes = ChangedArea::Between(before, rolled, kScreen, noText, 8);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], ChangedArea::Of(before.meshes[1], Camera(), kScreen).United(
                            ChangedArea::Of(rolled.meshes[1], Camera(), kScreen)));

    // A ball gone and the panel gone: both their places.
    platform::DrawList emptied = before;
    emptied.meshes.pop_back();
    emptied.ui.clear();
    boxes = ChangedArea::Between(before, emptied, kScreen, noText, 8);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0] == ChangedArea::Of(panel, kScreen) || boxes[1] == ChangedArea::Of(panel, kScreen));

    // A text that changes marks the box its glyphs cover.
    platform::UiDraw label;
    label.kind = platform::UiDraw::Kind::text;
    label.text = "5,000";
    before.ui.push_back(label);
    platform::DrawList relabelled = before;
    relabelled.ui.back().text = "5,100";
    auto textBox = [](const platform::UiDraw& d) { return PixelBox{500, 300, 500 + 10 * int(d.text.size()), 320}; };
    boxes = ChangedArea::Between(before, relabelled, kScreen, textBox, 8);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (PixelBox{500, 300, 550, 320}));
}

TEST(ChangedAreaTest, MergingJoinsOverlapsThenTheCheapestPairsUpToTheLimit) {
    std::vector<PixelBox> boxes = {{0, 0, 10, 10}, {5, 5, 20, 20}, {100, 0, 110, 10}, {130, 0, 140, 10}, {600, 600, 610, 610}};
    ChangedArea::Merge(boxes, 8);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], (PixelBox{0, 0, 20, 20}));
    ChangedArea::Merge(boxes, 3);
    ASSERT_EQ(boxes.size(), 3u);
    // The two neighbours along the bottom, not the far corner.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), PixelBox{100, 0, 140, 10}), boxes.end());
    ChangedArea::Merge(boxes, 1);
    EXPECT_EQ(boxes, (std::vector<PixelBox>{{0, 0, 610, 610}}));
}

}  // namespace
}  // namespace pool::sdl
