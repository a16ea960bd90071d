#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "scenes/ui/Widgets.h"
#include "computer/CueController2.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// A 200 x 200 joystick pad with its knob, added to the computer match's HUD.
struct Joystick {
    explicit Joystick(AiTable& t) {
        GameObject* canvas = t.scene().Find("HUD Canvas");
        Image* pad = scenes::ui::MakeImage(canvas, "Joystick Pad", {{-600.0f, -250.0f}, {200.0f, 200.0f}}, Color::White());
        Image* knob = scenes::ui::MakeImage(&pad->gameObject(), "Joystick Knob", {{}, {60.0f, 60.0f}}, Color::White());
        knob->raycastTarget = false;
        controller = pad->gameObject().AddComponent<CueController2>();
        controller->jsContainer = pad;
        controller->joystick = knob;
        padRect = pad->gameObject().GetComponent<RectTransform>();
        knobRect = knob->gameObject().GetComponent<RectTransform>();
    }
    CueController2* controller;
    RectTransform* padRect;
    RectTransform* knobRect;
};

TEST(CueController2, PadPointGivesADirectionOfAtMostOneAndTheKnobMovesAThirdOfThePad) {
    struct Case {
        Vector2 pivot;
        Vector2 local;  // canvas units from the pad's pivot
        Vector3 direction;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {50.0f, 0.0f}, {-0.4472136f, -0.8944272f, 0.0f}},
        {{1.0f, 1.0f}, {-50.0f, -100.0f}, {0.5f, 0.0f, 0.0f}},
        {{0.0f, 0.0f}, {150.0f, 100.0f}, {0.5f, 0.0f, 0.0f}},
        {{0.5f, 0.5f}, {300.0f, 300.0f}, {0.7071068f, 0.7071068f, 0.0f}},
        {{0.5f, 1.0f}, {150.0f, -150.0f}, {0.5f, -0.5f, 0.0f}},
    };
    AiTable t;
    Joystick js(t);
    for (const Case& c : cases) {
        js.padRect->pivot = c.pivot;
        js.controller->MoveTo(c.local);
        Vector3 expected = c.direction;
        Vector3 d = js.controller->InputDirection;
        EXPECT_NEAR(d.x, expected.x, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(d.y, expected.y, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_EQ(d.z, 0.0f);
        Vector2 knob = js.knobRect->anchoredPosition;
        EXPECT_NEAR(knob.x, expected.x * 200.0f / 3.0f, 1e-2f);
        EXPECT_NEAR(knob.y, expected.y * 200.0f / 3.0f, 1e-2f);
        EXPECT_LE(knob.Magnitude(), 200.0f / 3.0f + 1e-3f);
    }
}

TEST(CueController2, TouchMovesTheKnobAndLiftingShootsForTheHumanAndRecentresIt) {
    AiTable t;
    Joystick js(t);
    t.rig->RunFrames(1);
    float scale = js.padRect->ScreenRect().width / 200.0f;
    Vector2 centre = js.padRect->ScreenCenter();
    t.rig->PressAt({centre.x + 50.0f * scale, centre.y});
    t.rig->RunFrames(1);
    EXPECT_NEAR(js.knobRect->anchoredPosition.x, -29.81f, 0.05f);
    EXPECT_NEAR(js.knobRect->anchoredPosition.y, -59.63f, 0.05f);
    t.scene().FindWithTag("Launch Slider")->GetComponent<Slider>()->SetValue(0.5f);
    t.rig->ReleaseAt({centre.x + 50.0f * scale, centre.y});
    t.rig->RunFrames(1);
    EXPECT_GT(t.Body("White Ball")->velocity().Magnitude(), 5.0f);
    EXPECT_EQ(js.knobRect->anchoredPosition, (Vector2{0.0f, 0.0f}));
}

}  // namespace
}  // namespace pool::test
