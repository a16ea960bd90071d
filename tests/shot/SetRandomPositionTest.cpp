/*
 * Checks that SetRandomPosition moves its object onto one of the children of `RandomPointsParent`,
 * picked at random. LandingFor builds a fresh engine for one seed, runs a frame and turns the
 * final position back into a child index. The first test repeats this over many seeds to see each
 * child picked, and the second covers a parent that has no children.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "testing/HeadlessRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "shot/SetRandomPosition.h"

namespace pool::test {
namespace {

// The places lie units apart, so the 1e-5 tolerance below can match at most one of them.
constexpr std::array<Vector3, 3> kPlaces = {Vector3{-4, 0, 1}, Vector3{0, 2, 7}, Vector3{9, 0, -3}};

// Index of the place the object landed on, or -1 when it is on none.
int LandingFor(uint64_t seed, Vector3 parentOffset) {
    StaticState::ResetAll();
    headless::HeadlessRig rig{headless::RigOptions{.physics = false, .seed = seed}};
    rig.engine().Scenes().Register("Places", [&](Scene& s) {
        GameObject* parent = s.CreateObject("Random Points");
        parent->transform.SetPosition(parentOffset);
        for (size_t i = 0; i < kPlaces.size(); ++i)
            s.CreateObject("Point " + std::to_string(i), parent)->transform.SetLocalPosition(kPlaces[i]);
        GameObject* object = s.CreateObject("Placed");
        // The start is far from every place, so an object that was never moved gives -1 instead of
        // a false hit.
        object->transform.SetPosition({100, 100, 100});
        object->AddComponent<SetRandomPosition>()->RandomPointsParent = parent;
    });
    rig.engine().Scenes().LoadSceneNow("Places");
    rig.RunFrames(1);
    const SetRandomPosition* placer = rig.scene().FindFirst<SetRandomPosition>();
    EXPECT_EQ(placer->points.size(), kPlaces.size());
    for (size_t i = 0; i < placer->points.size(); ++i)
        EXPECT_EQ(placer->points[i]->name, "Point " + std::to_string(i)) << "places are taken in child order";
    Vector3 at = rig.scene().Find("Placed")->transform.position();
    for (size_t i = 0; i < kPlaces.size(); ++i)
        if (Vector3::Distance(at, kPlaces[i] + parentOffset) < 1e-5f) return static_cast<int>(i);
    return -1;
}

TEST(SetRandomPosition, ObjectLandsOnTheWorldPositionOfOneChildAndEveryChildCanBeChosen) {
    std::array<int, kPlaces.size()> hits{};
    // The seeds are fixed, so the set of landings is meant to repeat from run to run.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // The parent is shifted so that local and world positions differ: place 0 at (-4, 0, 1)
        // must be reached at (-3, 0, -1).
        int index = LandingFor(seed, {1.0f, 0.0f, -2.0f});
        ASSERT_GE(index, 0) << "seed " << seed;
        ++hits[static_cast<size_t>(index)];
    }
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_GT(hits[i], 0) << "place " << i << " never chosen";
}

TEST(SetRandomPosition, ParentWithoutChildrenLeavesTheObjectWhereItWas) {
    StaticState::ResetAll();
    headless::HeadlessRig rig{headless::RigOptions{.physics = false}};
    rig.engine().Scenes().Register("Empty", [](Scene& s) {
        GameObject* object = s.CreateObject("Placed");
        object->transform.SetPosition({3, 0, 3});
        object->AddComponent<SetRandomPosition>()->RandomPointsParent = s.CreateObject("Random Points");
    });
    rig.engine().Scenes().LoadSceneNow("Empty");
    rig.RunFrames(1);
    // Exact equality holds here because the position must not be touched at all.
    EXPECT_EQ(rig.scene().Find("Placed")->transform.position(), (Vector3{3, 0, 3}));
}

}  // namespace
}  // namespace pool::test
