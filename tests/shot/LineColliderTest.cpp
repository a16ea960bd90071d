/*
 * Checks that the box built by LineCollider matches a two-point line in length, place and
 * direction. LineScene builds the scene in its constructor, loads it and runs one frame, so the
 * box exists by the time a test asks for it. The second test then moves the line's points and runs
 * another frame to see the box follow. The expected lengths and midpoints are plain geometry on
 * the two end points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "testing/HeadlessRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "shot/LineCollider.h"
#include "tests/shot/ExpectNear.h"

namespace pool::test {
namespace {

struct LineScene {
    explicit LineScene(bool trigger) {
        StaticState::ResetAll();
        rig.engine().Scenes().Register("Line", [trigger](Scene& s) {
            GameObject* line = s.CreateObject("Line");
            auto* renderer = line->AddComponent<LineRenderer>();
            renderer->SetPositionCount(2);
            renderer->startWidth = 0.1f;
            renderer->SetPosition(0, {0, 1, 0});
            renderer->SetPosition(1, {4, 1, 3});
            line->AddComponent<LineCollider>()->isTrigger = trigger;
        });
        rig.engine().Scenes().LoadSceneNow("Line");
        rig.RunFrames(1);
    }
    LineCollider& maker() { return *rig.scene().FindFirst<LineCollider>(); }
    BoxCollider& box() { return *maker().lineCollider; }
    headless::HeadlessRig rig;
};

TEST(LineCollider, BoxLiesAlongTheLineAsAChildNamedLineCollider) {
    for (bool trigger : {true, false}) {
        LineScene s(trigger);
        BoxCollider& box = s.box();
        GameObject& object = box.gameObject();
        EXPECT_EQ(object.name, "Line Collider");
        EXPECT_EQ(object.parent(), s.rig.scene().Find("Line"));
        EXPECT_EQ(box.isTrigger(), trigger);
        EXPECT_NEAR(s.maker().lineWidth, 0.4f, 1e-6f);
        // The end points differ by (4, 0, 3), so the length is sqrt(16 + 9) = 5 and the box is
        // centred on their midpoint (2, 1, 1.5).
        ExpectNear(box.size(), {5.0f, 0.02f, 0.4f});
        ExpectNear(object.transform.position(), {2.0f, 1.0f, 1.5f});
        // Its x axis runs along the line: a y turn of -36.87 degrees.
        ExpectNear(object.transform.rotation() * Vector3{1, 0, 0}, {0.8f, 0.0f, 0.6f});
        // The angle is expected in the range 0 to 360, so the negative turn reads as about 323.13.
        EXPECT_NEAR(object.transform.eulerAngles().y, 360.0f - 36.8699f, 1e-2f);
    }
}

TEST(LineCollider, BoxFollowsTheLineEveryFrame) {
    LineScene s(true);
    LineRenderer* line = s.rig.scene().Find("Line")->GetComponent<LineRenderer>();
    line->SetPosition(0, {-2, 0.5f, 1});
    line->SetPosition(1, {-2, 0.5f, -5});
    s.rig.RunFrames(1);
    // From z = 1 to z = -5 the line is 6 long, with its midpoint at z = -2.
    ExpectNear(s.box().size(), {6.0f, 0.02f, 0.4f});
    ExpectNear(s.box().transform().position(), {-2.0f, 0.5f, -2.0f});
    ExpectNear(s.box().transform().rotation() * Vector3{1, 0, 0}, {0.0f, 0.0f, -1.0f});
}

}  // namespace
}  // namespace pool::test
