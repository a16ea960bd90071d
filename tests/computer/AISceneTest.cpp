#include <gtest/gtest.h>

#include <memory>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "computer/AILoader.h"
#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "computer/TableAI.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/SceneCatalog.h"

namespace pool::test {
namespace {

struct Game {
    explicit Game(int coins) {
        StaticState::ResetAll();
        rig = std::make_unique<headless::HeadlessRig>();
        scenes::RegisterCatalog(rig->engine());
        rig->settings().SetInt("COINS", coins);
        rig->settings().SetString("USERNAME", "Ann");
    }
    Scene& scene() { return rig->scene(); }
    std::string SceneName() { return rig->engine().Scenes().ActiveSceneName(); }
    int Coins() { return rig->settings().GetInt("COINS"); }
    std::unique_ptr<headless::HeadlessRig> rig;
};

TEST(AIScene, StakeButtonStartsAMatchWithPrizeFeeAndHumanOnTurn) {
    Game g(600);
    g.rig->engine().Scenes().LoadSceneNow("AI Lobby");
    g.rig->RunFrames(2);
    GameObject* play = g.scene().Find("Play 500");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(g.rig->ClickUi(play));
    g.rig->RunFrames(3);
    ASSERT_EQ(g.SceneName(), "AI");
    EXPECT_EQ(g.Coins(), 100);
    GameManagerAI* gm = g.scene().FindFirst<GameManagerAI>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->wageUI->text, "1000");
    EXPECT_EQ(gm->playerHasTurn, 1);
    EXPECT_EQ(g.rig->settings().GetInt("Category"), 0);
}

TEST(AIScene, TooFewCoinsShowsTheMessageOnTheLobby) {
    Game g(99);
    g.rig->engine().Scenes().LoadSceneNow("AI Lobby");
    g.rig->RunFrames(2);
    ASSERT_TRUE(g.rig->ClickUi(g.scene().Find("Play 100")));
    g.rig->RunFrames(2);
    EXPECT_EQ(g.SceneName(), "AI Lobby");
    EXPECT_EQ(g.scene().FindWithTag("ErrorUI")->GetComponent<Text>()->text, "Not enough money to play");
}

TEST(AIScene, HumanBreakRestsAndTheTurnIsResolved) {
    Game g(1000);
    g.rig->engine().Scenes().LoadSceneNow("AI");
    g.rig->RunFrames(2);
    PlayerAI* human = nullptr;
    for (PlayerAI* seat : g.scene().FindAll<PlayerAI>())
        if (seat->isLocal) human = seat;
    ASSERT_NE(human, nullptr);
    ASSERT_TRUE(human->hasTurn);
    human->launchSlider->SetValue(1.0f);
    human->LaunchBall();
    EXPECT_TRUE(human->launched);
    TableAI* table = g.scene().FindFirst<TableAI>();
    g.rig->RunFrames(2);
    EXPECT_FALSE(table->allBallsAreStill);
    EXPECT_TRUE(g.rig->RunUntil([&] { return !human->launched; }, 20.0f));
    GameManagerAI* gm = g.scene().FindFirst<GameManagerAI>();
    EXPECT_TRUE(gm->playerHasTurn == 1 || gm->playerHasTurn == 2);
}

}  // namespace
}  // namespace pool::test
