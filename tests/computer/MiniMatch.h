#pragma once
// A small hand-built computer match for rule tests: the shared hand-built
// table (see HandBuiltTable) with the computer match's components, two seats,
// and a few balls. No physics world: balls keep whatever velocity they are
// given, so a test decides when the table is at rest and which balls drop.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "common/Ball.h"
#include "computer/BallAI.h"
#include "computer/BallUITextureAI.h"
#include "computer/BallsUIAI.h"
#include "computer/GameManagerAI.h"
#include "computer/HoleAI.h"
#include "computer/KindMenuAI.h"
#include "computer/PlayerAI.h"
#include "computer/PlayerPropertiesAI.h"
#include "computer/RewardManager.h"
#include "computer/ShredderAI.h"
#include "computer/TableAI.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "profile/Bank.h"
#include "tests/shot/HandBuiltTable.h"

namespace pool::test {

struct ComputerParts {
    using Manager = GameManagerAI;
    using Table = TableAI;
    using KindMenu = KindMenuAI;
    using Shredder = ShredderAI;
    using Hole = HoleAI;
    using Record = PlayerPropertiesAI;
    using Row = BallsUIAI;
    using Icon = BallUITextureAI;
    using Ball = BallAI;
    using Launcher = WhiteBallLauncherAI;
    static constexpr bool kNetworked = false;
};

struct MiniMatchOptions {
    std::string sceneName = "AI";
    int stake = 100;
    int coins = 1000;
    int category = 0;
    bool holeDeclaration = false;
    bool withComputer = true;
    std::vector<BallSetup> balls = {
        {"White Ball", BallColor::white, BallKind::solid, {-10, 0.5f, 0}},
        {"Black Ball", BallColor::black, BallKind::solid, {10, 0.5f, 0}},
        {"Blue Solid", BallColor::blue, BallKind::solid, {8, 0.5f, 2}},
        {"Red Solid", BallColor::red, BallKind::solid, {8, 0.5f, -2}},
        {"Green Stripe", BallColor::green, BallKind::stripe, {12, 0.5f, 2}},
        {"Yellow Stripe", BallColor::yellow, BallKind::stripe, {12, 0.5f, -2}},
    };
};

class MiniMatch : public HandBuiltTable<ComputerParts> {
public:
    explicit MiniMatch(MiniMatchOptions options = {}) : options_(std::move(options)) {
        StaticState::ResetAll();
        headless::RigOptions rigOptions;
        rigOptions.physics = false;
        rig = std::make_unique<headless::HeadlessRig>(rigOptions);
        rig->settings().SetInt("COINS", options_.coins);
        rig->settings().SetInt("Category", options_.category);
        rig->settings().SetString("USERNAME", "Ann");
        GameManagerAI::wageAI = options_.stake;
        Engine& e = rig->engine();
        e.Scenes().Register(options_.sceneName, [this](Scene& s) { Build(s); });
        e.Scenes().Register("AI Lobby", [](Scene&) {});
        e.Scenes().Register("Main", [](Scene&) {});
        e.Scenes().LoadSceneNow(options_.sceneName);
        rig->RunFrames(1);
    }

    Engine& engine() { return rig->engine(); }
    std::string SceneName() { return engine().Scenes().ActiveSceneName(); }
    int Coins() { return rig->settings().GetInt("COINS"); }
    std::string Info() { return info->text; }
    BallAI& Ball(const std::string& name) { return *balls.at(name); }

    // Drops the ball into the catch volume, as a pocketed ball falls into it.
    void Pocket(const std::string& name) { shredder->OnTriggerEnter(*Ball(name).gameObject().GetComponent<SphereCollider>()); }
    // Drops the ball through pocket `id` (1..6) and then into the catch volume.
    void PocketThrough(int id, const std::string& name) {
        holes[id - 1]->OnTriggerEnter(*Ball(name).gameObject().GetComponent<SphereCollider>());
        Pocket(name);
    }
    // The seat plays a shot as its launch does: the counts at the launch are
    // recorded and the shot is under way (a zero-speed shot leaves the table at rest).
    void Shoot(PlayerAI& seat) {
        seat.HandleNextTurn();
        seat.BallLaunched();
    }
    // Keeps a ball on the table moving, so balls can drop before the table rests.
    void Roll(const std::string& name = "Yellow Stripe") {
        Ball(name).gameObject().GetComponent<RigidBody>()->SetVelocity({1.0f, 0.0f, 0.0f});
    }
    // Stops every ball and runs one frame: the table resolves the shot.
    void Settle() {
        for (auto& [name, ball] : balls)
            if (ball && !ball->IsDestroyed()) ball->gameObject().GetComponent<RigidBody>()->SetVelocity({});
        rig->RunFrames(1);
    }
    PlayerAI& SeatOnTurn() { return gm->playerHasTurn == human->id ? *human : *computer; }

    std::unique_ptr<headless::HeadlessRig> rig;
    Handle<PlayerAI> human;
    Handle<PlayerAI> computer;
    Handle<RewardManager> reward;

private:
    void Build(Scene& s) {
        BuildTable(s, {options_.holeDeclaration});
        human = MakeSeat(s, 1, true, "You");
        if (options_.withComputer) computer = MakeSeat(s, 2, false, "Computer");
        AddBalls(s, options_.balls);

        if (options_.sceneName == "RewardCoinsScene") {
            RewardManager* r = s.CreateObject("Reward Manager")->AddComponent<RewardManager>();
            r->bank = s.FindFirst<Bank>();
            r->StartingPanel = s.CreateObject("Intro");
            r->ChallengeFailedPanel = s.CreateObject("Failed");
            r->ChallengePassedPanel = s.CreateObject("Passed");
            reward = r;
        }
    }

    PlayerAI* MakeSeat(Scene& s, int id, bool isLocal, const std::string& name) {
        PlayerAI* seat = s.CreateObject("Seat " + std::to_string(id))->AddComponent<PlayerAI>();
        seat->id = id;
        seat->isLocal = isLocal;
        seat->username = name;
        seat->properties = (id == 1 ? record1 : record2).Get();
        return seat;
    }

    MiniMatchOptions options_;
};

}  // namespace pool::test
