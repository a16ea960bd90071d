#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "computer/HoleAI.h"
#include "engine/render/Animator.h"
#include "scenes/table/TableBuilder.h"
#include "shot/WhiteBallOutline.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

TEST(TableLayout, EachPocketPushesBallsOutOfTheTableThroughItsOwnMouth) {
    AiTable t;
    for (int id = 1; id <= 6; ++id) {
        GameObject* pocket = t.scene().Find("Pocket " + std::to_string(id));
        ASSERT_NE(pocket, nullptr) << id;
        HoleAI* hole = pocket->GetComponent<HoleAI>();
        ASSERT_NE(hole, nullptr) << id;
        EXPECT_EQ(hole->id, id);
        Vector3 centre = pocket->transform.position();
        Vector3 push = hole->velocity;
        // The push points from the table's middle towards this pocket, in x and z alike.
        EXPECT_GT(push.x * centre.x + push.z * centre.z, 0.0f) << id;
        if (std::fabs(push.x) > 0.0f) {
            EXPECT_GT(push.x * centre.x, 0.0f) << id;
        }
        EXPECT_GT(push.z * centre.z, 0.0f) << id;
    }
}

TEST(TableLayout, TheRackHasTheBlackInTheThirdRowAndMixedBackCorners) {
    using scenes::table::RackPosition;
    float apexX = RackPosition(1).x;
    float backX = apexX;
    float widest = 0.0f;
    for (int n = 1; n <= 15; ++n) {
        backX = std::max(backX, RackPosition(n).x);
        widest = std::max(widest, std::fabs(RackPosition(n).z));
    }
    float rowStep = (backX - apexX) / 4.0f;
    Vector3 black = RackPosition(8);
    EXPECT_NEAR(black.z, 0.0f, 1e-4f);
    EXPECT_NEAR(black.x - apexX, 2.0f * rowStep, 1e-3f);
    int solidCorners = 0;
    int stripeCorners = 0;
    for (int n = 1; n <= 15; ++n) {
        Vector3 p = RackPosition(n);
        if (std::fabs(p.x - backX) < 1e-3f && std::fabs(std::fabs(p.z) - widest) < 1e-3f) (n < 8 ? solidCorners : stripeCorners)++;
    }
    EXPECT_EQ(solidCorners, 1);
    EXPECT_EQ(stripeCorners, 1);
}

TEST(TableLayout, TheSceneCarriesTheNamedObjectsAndTags) {
    AiTable t;
    Scene& s = t.scene();
    EXPECT_EQ(s.FindAllWithTag("Ball").size(), 15u);
    for (const char* name : {"White Ball", "Black Ball", "Yellow Ball", "Yellow Stripe Ball", "Line",
                             "cueSpinBallBig", "Shredder"})
        EXPECT_NE(s.Find(name), nullptr) << name;
    EXPECT_NE(s.FindWithTag("Cue"), nullptr);
    EXPECT_NE(s.FindWithTag("Launch Slider"), nullptr);
    EXPECT_NE(s.FindWithTag("Info UI"), nullptr);
    EXPECT_NE(s.FindWithTag("MainCamera"), nullptr);
    EXPECT_NE(s.Find("Line Collider"), nullptr);
    WhiteBallOutline* ghost = s.FindFirst<WhiteBallOutline>(true);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->gameObject().name, "White Ball Outline");
    Animator* face = s.Find("cueSpinBallBig")->GetComponent<Animator>();
    EXPECT_TRUE(face->HasState("CueSpinFade"));
    EXPECT_TRUE(face->HasState("CueSpinFadeOut"));
    Animator* backdrop = s.Find("Spin Backdrop")->GetComponent<Animator>();
    EXPECT_TRUE(backdrop->HasState("ChangeAlpha"));
    EXPECT_TRUE(backdrop->HasState("ChangeAlphaBackwards"));
}

}  // namespace
}  // namespace pool::test
