/*
 * Covers the way from scene objects to what the renderer receives, plus the animator and the
 * camera's mapping between screen and world. The drawing test builds a scene, runs one frame and
 * reads the recorded draw list. The animator test advances time and watches an image's alpha.
 */
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/EngineTestKit.h"
#include "tests/engine/UiTestKit.h"

namespace pool::test {
namespace {

TEST(Drawing, FrameHandsTheRendererMeshesSpritesLinesAndUiInOrder) {
    UiKit kit;
    GameObject* cam = kit.scene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({1, 15, 2});
    cam->AddComponent<Camera>()->orthographicSize = 7;
    GameObject* ball = kit.scene().CreateObject("Ball");
    ball->transform.SetPosition({3, 0.5f, 0});
    ball->AddComponent<MeshRenderer>()->mesh = platform::MeshKind::sphere;
    GameObject* hidden = kit.scene().CreateObject("Hidden");
    hidden->AddComponent<MeshRenderer>()->SetVisible(false);
    // The arrows are created before the shadow but have the higher sort order, so creation order
    // alone would put them first and fail the check below.
    auto* arrows = kit.scene().CreateObject("Arrows")->AddComponent<SpriteRenderer>();
    arrows->sortOrder = 2;
    auto* shadow = kit.scene().CreateObject("Shadow")->AddComponent<SpriteRenderer>();
    shadow->sortOrder = 1;
    auto* line = kit.scene().CreateObject("Aim Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {4, 0, 0});
    line->startWidth = 0.05f;
    kit.Panel("Back", 0, 0, 100, 100);
    GameObject* top = kit.scene().CreateObject("Top Canvas");
    top->AddComponent<Canvas>()->sortOrder = 5;
    GameObject* label = kit.scene().CreateObject("Label", top);
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>()->text = "200";
    // This panel is created after the label yet must be drawn before it, because the sort order of
    // the canvases comes before creation order.
    kit.Panel("Front", 0, 0, 50, 50);

    kit.rig.RunFrames(1);
    const platform::DrawList& d = kit.rig.renderer().lastFrame();
    EXPECT_EQ(d.camera.position, (Vector3{1, 15, 2}));
    EXPECT_FLOAT_EQ(d.camera.halfHeight, 7.0f);
    ASSERT_EQ(d.meshes.size(), 1u);
    EXPECT_EQ(d.meshes[0].mesh, platform::MeshKind::sphere);
    // Element 12 of the matrix holds the x translation, here the ball's x of 3.
    EXPECT_FLOAT_EQ(d.meshes[0].model.m[12], 3.0f);
    ASSERT_EQ(d.sprites.size(), 2u);
    EXPECT_EQ(d.sprites[0].sortOrder, 1);
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_FLOAT_EQ(d.lines[0].width, 0.05f);
    ASSERT_EQ(d.ui.size(), 3u);
    EXPECT_FLOAT_EQ(d.ui[0].rect.width, 100.0f);  // Back
    EXPECT_FLOAT_EQ(d.ui[1].rect.width, 50.0f);   // Front, same canvas, later in the hierarchy
    EXPECT_EQ(d.ui[2].text, "200");               // the canvas with the higher sort order
    EXPECT_EQ(kit.rig.engine().Stats().meshDraws, 1);
}

TEST(Animator, FadeStateTweensTheAlphaAndUnknownStatesLogOnce) {
    UiKit kit;
    GameObject* spin = kit.Panel("cueSpinBallBig", 0, 0, 100, 100);
    auto* animator = spin->AddComponent<Animator>();
    animator->AddState("CueSpinFade", {AnimationState::Kind::fadeIn, 0.5f});
    animator->AddState("ChangeAlpha", {AnimationState::Kind::alphaTo, 0.25f, 0.4f});
    Image* image = spin->GetComponent<Image>();
    kit.rig.RunFrames(1);

    animator->Play("CueSpinFade");
    // Play applies the start of the fade at once, before any frame runs, so the image does not
    // flash at its old alpha.
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    kit.rig.RunSeconds(0.25f);
    // Half of the 0.5 s fade gives 0.5. One frame of 1/60 s moves the alpha by about 0.033, so the
    // tolerance allows for one frame more or less.
    EXPECT_NEAR(image->color.a, 0.5f, 0.04f);
    kit.rig.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_FALSE(animator->isPlaying());
    animator->Play("ChangeAlpha");
    kit.rig.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.4f);

    LogCapture log;
    animator->Play("Nope");
    animator->Play("Nope");
    // The second try with the same unknown name adds no log entry, and neither try changes the
    // alpha.
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FLOAT_EQ(image->color.a, 0.4f);
}

TEST(Camera, ScreenAndWorldPointsMapThroughTheOrthographicTopView) {
    UiKit kit;
    GameObject* cam = kit.scene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({2, 10, -1});
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 1080 pixels show 10 units
    EXPECT_EQ(Camera::Main(kit.rig.engine()), camera);
    // One unit is 1080 / 10 = 108 pixels. The point lies 108 pixels right of the middle and 216
    // above it, so x = 2 + 1 = 3 and z = -1 + 2 = 1, on the plane y = 0.
    Vector3 w = camera->ScreenToWorldPoint({960 + 108, 540 + 216, 0});
    EXPECT_NEAR(w.x, 3.0f, 1e-4f);
    EXPECT_NEAR(w.y, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 1.0f, 1e-4f);
    Vector3 s = camera->WorldToScreenPoint({3, 0, 1});
    EXPECT_NEAR(s.x, 1068.0f, 1e-2f);
    EXPECT_NEAR(s.y, 756.0f, 1e-2f);
    // The returned z is the distance from the camera, which is 10 above the point.
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace pool::test
