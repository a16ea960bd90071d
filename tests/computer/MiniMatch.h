#pragma once
// A small hand-built computer match for rule tests: controller, table, two
// seats with their HUD records, two ball-HUD rows of seven icons, the group
// state, the catch volume, six pockets with choose buttons, the info line, a
// bank, and a few balls. No physics world: balls keep whatever velocity they
// are given, so a test decides when the table is at rest and which balls drop.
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
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"

namespace pool::test {

struct BallSetup {
    std::string name;
    BallColor color;
    BallKind kind;
    Vector3 position;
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

class MiniMatch {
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
    Handle<GameManagerAI> gm;
    Handle<TableAI> table;
    Handle<PlayerAI> human;
    Handle<PlayerAI> computer;
    Handle<BallsUIAI> row1;
    Handle<BallsUIAI> row2;
    Handle<ShredderAI> shredder;
    Handle<KindMenuAI> kinds;
    Handle<Text> info;
    Handle<Text> prize;
    Handle<Slider> slider;
    Handle<RewardManager> reward;
    std::vector<Handle<HoleAI>> holes;
    std::map<std::string, Handle<BallAI>> balls;

private:
    void Build(Scene& s) {
        s.CreateObject("Bank")->AddComponent<Bank>();
        GameObject* infoObject = s.CreateObject("Info");
        infoObject->tag = "Info UI";
        info = infoObject->AddComponent<Text>();
        prize = s.CreateObject("Prize")->AddComponent<Text>();

        GameObject* sliderObject = s.CreateObject("Power");
        sliderObject->tag = "Launch Slider";
        slider = sliderObject->AddComponent<Slider>();
        GameObject* cue = s.CreateObject("Cue");
        cue->tag = "Cue";
        s.CreateObject("Stick", cue)->AddComponent<SpriteRenderer>();

        GameObject* gmObject = s.CreateObject("Game Manager");
        GameManagerAI* manager = gmObject->AddComponent<GameManagerAI>();
        manager->wageUI = prize.Get();
        manager->holeDeclaration = options_.holeDeclaration;
        gm = manager;

        GameObject* tableObject = s.CreateObject("Table");
        tableObject->AddComponent<MeshRenderer>();
        TableAI* t = tableObject->AddComponent<TableAI>();
        t->blueTable.color = Color::Hex(0x1E5AA8);
        t->greenTable.color = Color::Hex(0x1E8A3A);
        t->redTable.color = Color::Hex(0xA82020);
        table = t;

        kinds = s.CreateObject("Kinds")->AddComponent<KindMenuAI>();
        shredder = s.CreateObject("Shredder")->AddComponent<ShredderAI>();

        row1 = MakeRow(s, 1, BallKind::solid);
        row2 = MakeRow(s, 2, BallKind::stripe);

        for (int id = 1; id <= 6; ++id) {
            GameObject* hole = s.CreateObject("Hole " + std::to_string(id));
            HoleAI* h = hole->AddComponent<HoleAI>();
            h->id = id;
            GameObject* button = s.CreateObject("Choose " + std::to_string(id));
            button->AddComponent<Image>();
            h->chooseButton = button->AddComponent<Button>();
            s.CreateObject("Label", button)->AddComponent<Text>()->text = "Choose";
            holes.emplace_back(h);
        }

        human = MakeSeat(s, 1, true, "You");
        if (options_.withComputer) computer = MakeSeat(s, 2, false, "Computer");

        for (const BallSetup& setup : options_.balls) {
            GameObject* ball = s.CreateObject(setup.name);
            ball->transform.SetPosition(setup.position);
            if (setup.color != BallColor::white) ball->tag = "Ball";
            ball->AddComponent<RigidBody>();
            ball->AddComponent<SphereCollider>();
            BallAI* b = ball->AddComponent<BallAI>();
            b->ballColor = setup.color;
            b->ballKind = setup.kind;
            if (setup.color == BallColor::white) ball->AddComponent<WhiteBallLauncherAI>();
            balls[setup.name] = b;
        }

        if (options_.sceneName == "RewardCoinsScene") {
            RewardManager* r = s.CreateObject("Reward Manager")->AddComponent<RewardManager>();
            r->bank = s.FindFirst<Bank>();
            r->StartingPanel = s.CreateObject("Intro");
            r->ChallengeFailedPanel = s.CreateObject("Failed");
            r->ChallengePassedPanel = s.CreateObject("Passed");
            reward = r;
        }
    }

    BallsUIAI* MakeRow(Scene& s, int player, BallKind kind) {
        GameObject* rowObject = s.CreateObject("Balls UI " + std::to_string(player));
        BallsUIAI* row = rowObject->AddComponent<BallsUIAI>();
        row->player = player;
        for (int c = 0; c < kGroupColorCount; ++c) {
            GameObject* iconObject = s.CreateObject("Icon " + std::to_string(c), rowObject);
            iconObject->AddComponent<Image>();
            BallUITextureAI* icon = iconObject->AddComponent<BallUITextureAI>();
            icon->ballColor = static_cast<BallColor>(c);
            icon->ballKind = kind;
            icon->solid = 100 + c;
            icon->stripe = 200 + c;
        }
        return row;
    }

    PlayerAI* MakeSeat(Scene& s, int id, bool isLocal, const std::string& name) {
        GameObject* hud = s.CreateObject("Player Properties " + std::to_string(id));
        PlayerPropertiesAI* record = hud->AddComponent<PlayerPropertiesAI>();
        record->id = id;
        record->usernameUI = s.CreateObject("Name", hud)->AddComponent<Text>();
        record->timer = s.CreateObject("Turn", hud)->AddComponent<Image>();
        record->avatar = s.CreateObject("Avatar", hud)->AddComponent<Image>();
        PlayerAI* seat = s.CreateObject("Seat " + std::to_string(id))->AddComponent<PlayerAI>();
        seat->id = id;
        seat->isLocal = isLocal;
        seat->username = name;
        seat->properties = record;
        return seat;
    }

    MiniMatchOptions options_;
};

}  // namespace pool::test
