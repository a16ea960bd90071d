/*
 * Checks the rail that shows pocketed balls: reporting a ball by name makes its copy visible at
 * the entrance `Pos`, while the other copies stay hidden. The tests reach the rail through the
 * static `RollingScript::instance`, so a scene must be loaded before the helpers are used. One
 * test runs on the full table with physics, the other on a small hand-built rail that gets its
 * report as a network call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/NetworkView.h"
#include "shot/RollingScript.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// Finds a copy by object name among the rail's own list, skipping handles that no longer point to
// an object. Gives nullptr when no name matches.
GameObject* Copy(const std::string& name) {
    for (const Handle<GameObject>& copy : RollingScript::instance->AllBalls)
        if (copy && copy->name == name) return copy.Get();
    return nullptr;
}

void ExpectShownAtTheEntrance(GameObject* copy) {
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform.localScale(), (Vector3{0.3f, 0.3f, 0.3f}));
    EXPECT_LT(Vector3::Distance(copy->transform.position(), RollingScript::instance->Pos->transform.position()), 1e-5f);
}

TEST(RollingScript, PocketedBallShowsOnlyItsCopyAtTheRailEntranceAndASecondReportPutsItBack) {
    AiTable t;
    ASSERT_TRUE(RollingScript::instance);
    ASSERT_EQ(RollingScript::instance->AllBalls.size(), 16u);
    // No copy bears this name, so the report must leave all sixteen hidden.
    RollingScript::instance->SetBall_Position("Ball Sixteen");
    for (const Handle<GameObject>& copy : RollingScript::instance->AllBalls) EXPECT_FALSE(copy->activeSelf());

    RollingScript::instance->SetBall_Position("Red Stripe Ball");
    GameObject* shown = Copy("Red Stripe Ball");
    ExpectShownAtTheEntrance(shown);
    for (const Handle<GameObject>& copy : RollingScript::instance->AllBalls) {
        if (copy.Get() != shown) {
            EXPECT_FALSE(copy->activeSelf()) << copy->name;
        }
    }

    // The rail's slope takes it from there.
    t.rig->RunSeconds(1.0f);
    // The copy has to leave the entrance first, or the second report could pass without moving
    // anything.
    EXPECT_GT(Vector3::Distance(shown->transform.position(), RollingScript::instance->Pos->transform.position()), 0.3f);
    RollingScript::instance->SetBall_Position("Red Stripe Ball");
    ExpectShownAtTheEntrance(shown);
}

TEST(RollingScript, OnlineTheRailReceivesSetBallPositionFromAPeer) {
    StaticState::ResetAll();
    // Without physics nothing rolls, so a shown copy stays exactly at the entrance for the
    // position check.
    headless::HeadlessRig rig{headless::RigOptions{.physics = false}};
    rig.engine().Scenes().Register("Rail", [](Scene& s) {
        GameObject* rail = s.CreateObject("Return Rail");
        rail->AddComponent<NetworkView>()->viewId = 7;
        GameObject* entrance = s.CreateObject("Entrance", rail);
        entrance->transform.SetPosition({13, 0, -13});
        auto* script = rail->AddComponent<RollingScript>();
        script->Pos = entrance;
        for (const char* name : {"Black Ball", "Green Ball"}) {
            GameObject* copy = s.CreateObject(name, rail);
            copy->SetActive(false);
            script->AllBalls.push_back(copy);
        }
        // A second rail never takes over the scene's rail.
        s.CreateObject("Spare Rail")->AddComponent<RollingScript>();
    });
    rig.engine().Scenes().LoadSceneNow("Rail");
    rig.RunFrames(1);
    ASSERT_EQ(RollingScript::instance->gameObject().name, "Return Rail");
    NetworkView* view = rig.scene().Find("Return Rail")->GetComponent<NetworkView>();
    // The 7 matches the view id given to the rail above.
    ASSERT_TRUE(view->Dispatch({7, "SetBall_Position", {std::string("Green Ball")}, 2}));
    ExpectShownAtTheEntrance(Copy("Green Ball"));
    EXPECT_FALSE(Copy("Black Ball")->activeSelf());

    // The next scene's rail replaces the destroyed one.
    rig.engine().Scenes().LoadSceneNow("Rail");
    rig.RunFrames(1);
    ASSERT_TRUE(RollingScript::instance);
    // Loading runs the builder again, so this is a new, hidden copy and not the one shown before.
    EXPECT_FALSE(Copy("Green Ball")->activeSelf());
}

}  // namespace
}  // namespace pool::test
