#include <gtest/gtest.h>

#include <memory>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "computer/AILoader.h"
#include "computer/GameManagerAI.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/ui/Text.h"

namespace pool::test {
namespace {

struct StakeScreen {
    explicit StakeScreen(int coins) {
        StaticState::ResetAll();
        headless::RigOptions options;
        options.physics = false;
        rig = std::make_unique<headless::HeadlessRig>(options);
        rig->settings().SetInt("COINS", coins);
        rig->settings().SetInt("Category", 1);
        rig->engine().Scenes().Register("AI Lobby", [this](Scene& s) {
            loader = s.CreateObject("Loader")->AddComponent<AILoader>();
            GameObject* error = s.CreateObject("Error");
            error->tag = "ErrorUI";
            error->AddComponent<Text>();
        });
        rig->engine().Scenes().Register("AI", [](Scene&) {});
        rig->engine().Scenes().LoadSceneNow("AI Lobby");
        rig->RunFrames(1);
    }
    std::string Error() { return rig->scene().FindWithTag("ErrorUI")->GetComponent<Text>()->text; }
    std::string SceneName() { return rig->engine().Scenes().ActiveSceneName(); }
    int Category() { return rig->settings().GetInt("Category"); }

    std::unique_ptr<headless::HeadlessRig> rig;
    Handle<AILoader> loader;
};

TEST(AILoader, OpeningTheScreenResetsTheCategory) {
    StakeScreen screen(0);
    EXPECT_EQ(screen.Category(), 0);
}

TEST(AILoader, ExactBalancePassesAndOnlyTheLowestStakeSetsCategory) {
    struct Case {
        void (AILoader::*button)();
        int stake;
        int category;
    };
    for (const Case& c : {Case{&AILoader::LoadAIWage1, 100, 1}, Case{&AILoader::LoadAIWage2, 500, 0},
                          Case{&AILoader::LoadAIWage3, 1000, 0}, Case{&AILoader::LoadAIWage4, 5000, 0},
                          Case{&AILoader::LoadAIWage5, 20000, 0}, Case{&AILoader::LoadAIWage6, 50000, 0}}) {
        StakeScreen screen(c.stake);
        ((*screen.loader).*c.button)();
        screen.rig->RunFrames(1);
        EXPECT_EQ(screen.SceneName(), "AI") << c.stake;
        EXPECT_EQ(GameManagerAI::wageAI, c.stake);
        EXPECT_EQ(screen.Category(), c.category) << c.stake;
        EXPECT_EQ(screen.rig->settings().GetInt("COINS"), c.stake);  // no coins taken here
    }
}

TEST(AILoader, OneCoinShortShowsTheMessageAndStays) {
    StakeScreen screen(499);
    screen.loader->LoadAIWage2();
    screen.rig->RunFrames(2);
    EXPECT_EQ(screen.Error(), "Not enough money to play");
    EXPECT_EQ(screen.SceneName(), "AI Lobby");
    EXPECT_EQ(GameManagerAI::wageAI, 25);
    EXPECT_EQ(screen.Category(), 0);
}

}  // namespace
}  // namespace pool::test
