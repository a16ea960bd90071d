/*
 * Checks how anchors, pivot, offset and size become a screen rectangle, and how a screen point
 * turns into a point relative to the pivot. One parameterised test builds an element under the
 * canvas for each RectCase, and a separate test anchors a child to a panel. The rectangle is read
 * straight after the fields are set, with no frame run in between.
 */
#include <ostream>
#include <string>

#include "tests/engine/UiTestKit.h"

namespace pool::test {
namespace {

struct RectCase {
    // Also used as the test name suffix, so it must be unique in the suite and free of spaces and
    // punctuation.
    const char* name;
    Vector2 screen;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // A screen position in pixels; local is the same point measured from the pivot in canvas
    // units, and rect is the expected rectangle in pixels.
    Vector2 point;
    platform::Rect rect;
    Vector2 local;
};

// GoogleTest finds this by name lookup and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const RectCase& c, std::ostream* out) { *out << c.name; }

class RectTransformCases : public testing::TestWithParam<RectCase> {};

TEST_P(RectTransformCases, ScreenRectAndScreenPointToLocalPointFollowAnchorsAndPivot) {
    const RectCase& c = GetParam();
    UiKit kit;
    kit.rig.input().SetScreenSize(c.screen);
    // The frame lets the new screen size take effect before the element is measured.
    kit.rig.RunFrames(1);
    GameObject* o = kit.scene().CreateObject("Element", kit.canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;

    platform::Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    Vector2 local;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(c.point, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
}

// For CentredAndOffset the pivot lands at (960 + 100, 540 + 50) = (1060, 590); taking off half of
// 200 by 100 gives the corner (960, 540), and the point (1160, 640) is (100, 50) from the pivot.
// HalfSizeWindow has its pivot at (530, 295), so (580, 320) is (50, 25) pixels away, or (100, 50)
// after dividing by 0.5. In WiderWindow the width ratio is 2 and the height ratio 1; half way is
// the square root of 2, so 100 units become 141.421 pixels.
INSTANTIATE_TEST_SUITE_P(
    AnchorsAndPivots, RectTransformCases,
    testing::Values(
        // centred anchors and pivot, offset by (100, 50)
        RectCase{"CentredAndOffset", {1920, 1080}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {200, 100}, {1160, 640}, {960, 540, 200, 100}, {100, 50}},
        // bottom-left anchor and pivot
        RectCase{"BottomLeft", {1920, 1080}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {110, 70}, {10, 20, 200, 100}, {100, 50}},
        // stretched and shrunk, pivot at the top-right corner: the shrink comes off the far side
        RectCase{"StretchedPivotTopRight", {1920, 1080}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {-100, -100}, {960, 540}, {100, 100, 1820, 980}, {-960, -540}},
        // stretched and shrunk about a centred pivot: an even margin
        RectCase{"StretchedPivotCentred", {1920, 1080}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100}, {960, 540}, {50, 50, 1820, 980}, {0, 0}},
        // half-size window: canvas scale 0.5, local points stay in canvas units
        RectCase{"HalfSizeWindow", {960, 540}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {200, 100}, {580, 320}, {480, 270, 100, 50}, {100, 50}},
        // wider window matched half way between width and height
        RectCase{"WiderWindow", {3840, 1080}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, {3840, 0}, {3840 - 141.421f, 0, 141.421f, 141.421f}, {0, 0}}),
    [](const testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(RectTransform, ChildAnchorsOnItsParentsRectangle) {
    UiKit kit;
    GameObject* parent = kit.Panel("Parent", 10, 20, 200, 100);
    GameObject* child = kit.scene().CreateObject("Child", parent);
    auto* rt = child->AddComponent<RectTransform>();
    // Both anchors sit on the parent's top-right corner, (10 + 200, 20 + 100) = (210, 120). The
    // pivot is left at its default, and the centre falls on that corner because the default is
    // centred.
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->sizeDelta = {20, 20};
    EXPECT_EQ(rt->ScreenCenter(), (Vector2{210, 120}));
    Vector2 local;
    rt->ScreenPointToLocalPoint({200, 110}, local);
    EXPECT_EQ(local, (Vector2{-10, -10}));
}

}  // namespace
}  // namespace pool::test
