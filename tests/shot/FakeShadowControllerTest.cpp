#include <gtest/gtest.h>

#include <cmath>

#include "testing/HeadlessRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/Templates.h"
#include "shot/FakeShadowController.h"
#include "tests/shot/ExpectNear.h"

namespace pool::test {
namespace {

struct ShadowScene {
    ShadowScene(Vector3 tablePosition, Vector3 ballPosition) {
        StaticState::ResetAll();
        rig.engine().Templates().Register("Shadow", [](Scene& s) { return s.CreateObject("Shadow"); });
        rig.engine().Scenes().Register("Shadows", [=](Scene& s) {
            GameObject* table = s.CreateObject("Table");
            table->transform.SetPosition(tablePosition);
            GameObject* ball = s.CreateObject("Ball");
            ball->transform.SetPosition(ballPosition);
            ball->AddComponent<FakeShadowController>()->table = table;
        });
        rig.engine().Scenes().LoadSceneNow("Shadows");
        rig.RunFrames(1);
    }
    FakeShadowController& controller() { return *rig.scene().FindFirst<FakeShadowController>(); }
    Vector3 ShadowPosition() { return controller().shadow->transform.position(); }

    headless::HeadlessRig rig{headless::RigOptions{.physics = false}};
};

TEST(FakeShadowController, ShadowSitsBelowTheBallPushedAwayFromTheTableCentre) {
    struct Case {
        Vector3 table;
        Vector3 ball;
        Vector3 shadow;
    };
    const float r5 = std::sqrt(5.0f);
    const Case cases[] = {
        {{0, 0, 0}, {2, 1, 0}, {2.0f + 0.04f * 2.0f / r5, 0.8f, -0.04f}},
        // The push follows the table's own centre, and only its x part moves the shadow sideways.
        {{1, 0, 1}, {-2, 0, 5}, {-2.0f - 0.04f * 0.6f, -0.2f, 4.96f}},
        {{5, 0, 0}, {5, 2, 0}, {5.0f, 1.8f, -0.04f}},
    };
    for (const Case& c : cases) {
        ShadowScene s(c.table, c.ball);
        ASSERT_TRUE(s.controller().shadow);
        ExpectNear(s.ShadowPosition(), c.shadow);
    }
}

TEST(FakeShadowController, ShadowFollowsTheBallEveryFrameAndGoesWithIt) {
    ShadowScene s({0, 0, 0}, {2, 1, 0});
    GameObject* ball = s.rig.scene().Find("Ball");
    ball->transform.SetPosition({0, 0.5f, -3});
    s.rig.RunFrames(1);
    ExpectNear(s.ShadowPosition(), {0.0f, 0.3f, -3.04f});
    Handle<GameObject> shadow = s.controller().shadow;
    s.rig.scene().Destroy(ball);
    s.rig.RunFrames(1);
    EXPECT_FALSE(shadow);
}

}  // namespace
}  // namespace pool::test
