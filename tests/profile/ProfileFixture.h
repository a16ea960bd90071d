#pragma once
// A headless runtime with an in-memory profile and stand-in scenes for the
// screens a component under test loads, so tests can read the active scene's name.
#include <gtest/gtest.h>

#include <string>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"

namespace pool::testing {

class ProfileFixture : public ::testing::Test {
protected:
    ProfileFixture() : rig(Options()) {
        StaticState::ResetAll();
        for (const char* name : {"Here", "Main", "Shop", "Wheel", "RewardCoinsScene"})
            rig.engine().Scenes().Register(name, [](Scene&) {});
        rig.engine().Scenes().LoadSceneNow("Here");
    }

    static headless::RigOptions Options() {
        headless::RigOptions options;
        options.physics = false;
        return options;
    }

    std::string ActiveScene() { return rig.engine().Scenes().ActiveSceneName(); }
    platform::SettingsStore& store() { return rig.settings(); }

    headless::HeadlessRig rig;
};

}  // namespace pool::testing
