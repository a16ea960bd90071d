#pragma once
// Two game runtimes in one test process, each with its own profile and its own
// network client, meeting in a room of a real pool-server on 127.0.0.1. Each
// plays a small hand-built "Game" scene that holds the online match's
// components (controller, table, group state, catch volume, six pockets with
// their buttons, two HUD records, two ball-HUD rows of seven icons, every ball
// with its network view, the launcher and launch button, quick chat and the
// watchdog). No physics world: balls keep the velocity they are given, so a
// test decides what drops and when the table rests.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "backends/headless/HeadlessRig.h"
#include "backends/net/NetworkClient.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "common/Ball.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/Templates.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "match/Hole.h"
#include "match/KindMenu.h"
#include "match/Player.h"
#include "match/PlayerProperties.h"
#include "match/Shredder.h"
#include "match/Table.h"
#include "online/Chat.h"
#include "online/NetworkManager.h"
#include "online/PlayersOnline.h"
#include "profile/Bank.h"
#include "shot/Ball.h"
#include "shot/BallUITexture.h"
#include "shot/BallsUI.h"
#include "shot/LaunchButton.h"
#include "shot/WhiteBallLauncher.h"
#include "tests/match/CountingClient.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SteppedPair.h"

namespace pool::test {

inline constexpr std::array<const char*, kGroupColorCount> kColourNames = {"Blue",   "Brown", "Green", "Orange",
                                                                           "Purple", "Red",   "Yellow"};

inline std::string BallName(BallColor color, BallKind kind) {
    if (color == BallColor::white) return "White Ball";
    if (color == BallColor::black) return "Black Ball";
    std::string name = kColourNames[static_cast<size_t>(color)];
    return name + (kind == BallKind::stripe ? " Stripe Ball" : " Ball");
}

// Loads "Game" when the room is joined, as the lobby screen does.
class JoinLoader : public Component {
public:
    void OnJoinedRoom() override { engine().Network().LoadLevel("Game"); }
};

struct PeerOptions {
    std::string name;
    int coins = 5000;
    bool holeDeclaration = false;
};

// One device: its runtime, profile and client, and handles into its "Game".
class Peer {
public:
    Peer(uint16_t port, PeerOptions options) : options_(std::move(options)) {
        net::ClientSettings settings;
        settings.port = port;
        client = std::make_unique<CountingClient>(net::CreateNetworkClient(settings));
        headless::RigOptions rigOptions;
        rigOptions.physics = false;
        rigOptions.multiplayer = client.get();
        rig = std::make_unique<headless::HeadlessRig>(rigOptions);
        rig->settings().SetInt("COINS", options_.coins);
        rig->settings().SetString("USERNAME", options_.name);
        Engine& e = rig->engine();
        e.Scenes().Register("Waiting", [](Scene& s) { s.CreateObject("Loader")->AddComponent<JoinLoader>(); });
        e.Scenes().Register("Game", [this](Scene& s) { BuildGame(s); });
        e.Scenes().Register("Lobby", [](Scene&) {});
        e.Scenes().Register("AI", [](Scene&) {});
        e.Templates().Register("Player", [](Scene& s) {
            GameObject* p = s.CreateObject("Player");
            p->AddComponent<NetworkView>();
            p->AddComponent<Player>();
            return p;
        });
        e.Scenes().LoadSceneNow("Waiting");
        client->SetLocalPlayerName(options_.name);
    }

    Engine& engine() { return rig->engine(); }
    std::string SceneName() { return engine().Scenes().ActiveSceneName(); }
    bool InGame() { return SceneName() == "Game" && gm; }
    int Coins() { return rig->settings().GetInt("COINS"); }
    std::string Info() { return info ? info->text : std::string(); }

    Player* PlayerWithId(int32_t id) { return gm ? gm->PlayerWithId(id) : nullptr; }
    Player* Mine() {
        for (Player* p : rig->scene().FindAll<Player>())
            if (p->IsMine()) return p;
        return nullptr;
    }
    Ball& BallNamed(const std::string& name) { return *balls.at(name); }
    RigidBody& Body(const std::string& name) { return *BallNamed(name).GetComponent<RigidBody>(); }
    BallsUI& Row(int player) { return player == 1 ? *row1 : *row2; }
    // Drops the ball into the catch volume, as a pocketed ball falls into it.
    // Game code that a test calls between frames reaches this device's profile.
    void Pocket(const std::string& name) {
        engine().MakeCurrent();
        shredder->OnTriggerEnter(*BallNamed(name).GetComponent<SphereCollider>());
    }
    // Drops the ball through pocket `id` (1..6) into the catch volume.
    void PocketThrough(int id, const std::string& name) {
        engine().MakeCurrent();
        holes[id - 1]->OnTriggerEnter(*BallNamed(name).GetComponent<SphereCollider>());
        Pocket(name);
    }

    std::unique_ptr<CountingClient> client;
    std::unique_ptr<headless::HeadlessRig> rig;
    Handle<GameManager> gm;
    Handle<Table> table;
    Handle<KindMenu> kinds;
    Handle<Shredder> shredder;
    Handle<BallsUI> row1;
    Handle<BallsUI> row2;
    Handle<PlayerProperties> record1;
    Handle<PlayerProperties> record2;
    Handle<Text> info;
    Handle<Text> pot;
    Handle<Slider> slider;
    Handle<Chat> chat;
    Handle<Text> watchdogNotice;
    std::array<Handle<Hole>, 6> holes;
    std::map<std::string, Handle<Ball>> balls;

private:
    GameObject* Ui(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = s.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    Text* Label(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        return Ui(s, name, parent)->AddComponent<Text>();
    }
    static void View(GameObject* o, int32_t id) { o->AddComponent<NetworkView>()->viewId = id; }

    void BuildGame(Scene& s) {
        s.CreateObject("Bank")->AddComponent<Bank>();
        Text* infoLabel = Label(s, "Info");
        infoLabel->gameObject().tag = "Info UI";
        info = infoLabel;
        pot = Label(s, "Pot");

        GameObject* sliderObject = Ui(s, "Power");
        sliderObject->tag = "Launch Slider";
        slider = sliderObject->AddComponent<Slider>();
        GameObject* cue = s.CreateObject("Cue");
        cue->tag = "Cue";
        s.CreateObject("Stick", cue)->AddComponent<SpriteRenderer>();

        GameObject* manager = s.CreateObject("Game Manager");
        View(manager, 1);
        gm = manager->AddComponent<GameManager>();
        gm->wageUI = pot.Get();
        gm->holeDeclaration = options_.holeDeclaration;

        GameObject* tableObject = s.CreateObject("Table");
        tableObject->AddComponent<MeshRenderer>();
        table = tableObject->AddComponent<Table>();

        GameObject* kindObject = s.CreateObject("Kind Menu");
        View(kindObject, 2);
        kinds = kindObject->AddComponent<KindMenu>();

        GameObject* catcher = s.CreateObject("Shredder");
        View(catcher, 3);
        shredder = catcher->AddComponent<Shredder>();

        for (int i = 0; i < 6; ++i) {
            GameObject* pocket = s.CreateObject("Hole " + std::to_string(i + 1));
            View(pocket, 11 + i);
            Hole* hole = pocket->AddComponent<Hole>();
            hole->id = i + 1;
            GameObject* button = Ui(s, "Choose " + std::to_string(i + 1));
            button->AddComponent<Image>();
            hole->chooseButton = button->AddComponent<Button>();
            Label(s, "Text", button)->text = "Choose";
            holes[static_cast<size_t>(i)] = hole;
        }

        for (int seat = 1; seat <= 2; ++seat) {
            GameObject* recordObject = Ui(s, "Player Properties " + std::to_string(seat));
            View(recordObject, 20 + seat);
            PlayerProperties* record = recordObject->AddComponent<PlayerProperties>();
            record->id = seat;
            record->usernameUI = Label(s, "Name", recordObject);
            record->timer = Ui(s, "Ring", recordObject)->AddComponent<Image>();
            record->avatar = Ui(s, "Avatar", recordObject)->AddComponent<Image>();
            (seat == 1 ? record1 : record2) = record;

            GameObject* rowObject = Ui(s, "Balls UI " + std::to_string(seat));
            BallsUI* row = rowObject->AddComponent<BallsUI>();
            row->player = seat;
            (seat == 1 ? row1 : row2) = row;
            for (int c = 0; c < kGroupColorCount; ++c) {
                GameObject* iconObject = Ui(s, std::string(kColourNames[static_cast<size_t>(c)]) + " Icon", rowObject);
                iconObject->AddComponent<Image>();
                View(iconObject, 100 + seat * 10 + c);
                BallUITexture* icon = iconObject->AddComponent<BallUITexture>();
                icon->ballColor = static_cast<BallColor>(c);
                icon->ballKind = seat == 1 ? BallKind::solid : BallKind::stripe;
            }
        }

        auto addBall = [&](BallColor color, BallKind kind, Vector3 position, int32_t viewId) {
            std::string name = BallName(color, kind);
            GameObject* o = s.CreateObject(name);
            if (color != BallColor::white) o->tag = "Ball";
            o->transform.SetPosition(position);
            View(o, viewId);
            o->AddComponent<RigidBody>();
            o->AddComponent<SphereCollider>()->SetRadius(0.5f);
            Ball* ball = o->AddComponent<Ball>();
            ball->ballColor = color;
            ball->ballKind = kind;
            balls[name] = ball;
            return o;
        };
        GameObject* white = addBall(BallColor::white, BallKind::solid, {-10, 0.5f, 0}, 50);
        white->AddComponent<WhiteBallLauncher>();
        addBall(BallColor::black, BallKind::solid, {10, 0.5f, 0}, 51);
        for (int c = 0; c < kGroupColorCount; ++c) {
            addBall(static_cast<BallColor>(c), BallKind::solid, {12.0f, 0.5f, -6.0f + 2.0f * c}, 52 + c);
            addBall(static_cast<BallColor>(c), BallKind::stripe, {14.0f, 0.5f, -6.0f + 2.0f * c}, 60 + c);
        }

        s.CreateObject("Launch Button")->AddComponent<LaunchButton>();

        GameObject* chatObject = s.CreateObject("Chat");
        View(chatObject, 70);
        Chat* quickChat = chatObject->AddComponent<Chat>();
        for (int seat = 1; seat <= 2; ++seat) {
            std::string n = std::to_string(seat);
            GameObject* button = Ui(s, "Chat Button " + n);
            button->AddComponent<Image>();
            (seat == 1 ? quickChat->chatButton1 : quickChat->chatButton2) = button->AddComponent<Button>();
            (seat == 1 ? quickChat->chatMenu1 : quickChat->chatMenu2) = Ui(s, "Chat Menu " + n);
            GameObject* bubble = Ui(s, "Chat Bubble " + n);
            (seat == 1 ? quickChat->chatDisplay1 : quickChat->chatDisplay2) = bubble->AddComponent<Image>();
            Label(s, "Text", bubble);
        }
        chat = quickChat;

        Text* notice = Label(s, "Watchdog Notice");
        s.CreateObject("Watchdog")->AddComponent<PlayersOnline>()->ui = notice;
        watchdogNotice = notice;
    }

    PeerOptions options_;
};

// The server and the two devices. Peer a opens the room (player 1, the
// leader); peer b joins it (player 2).
class TwoPeers : public SteppedPair<Peer> {
protected:
    TwoPeers() : SteppedPair(std::chrono::microseconds(100), std::chrono::seconds(20)) {}

    std::unique_ptr<Peer> Connect(PeerOptions options, const platform::LobbyDescriptor& lobby) {
        auto peer = std::make_unique<Peer>(server.Port(), std::move(options));
        ConnectToLobby(*peer, lobby);
        return peer;
    }

    // Peer a opens a two-player room of `lobby` and waits in its "Game" alone.
    void OpenRoom(const platform::LobbyDescriptor& lobby = NetworkManager::lobby2, PeerOptions options = {"Ann"}) {
        a = Connect(std::move(options), lobby);
        platform::RoomOptions room;
        room.maxPlayers = 2;
        a->client->CreateRoom("Ann' Game " + std::to_string(++roomsOpened), room);
        ASSERT_TRUE(StepUntil([&] { return a->InGame(); }));
        StepSeconds(0.2f);
    }
    // Peer b joins the room; returns once both peers have started the match.
    void JoinRoom(const platform::LobbyDescriptor& lobby = NetworkManager::lobby2, PeerOptions options = {"Bob"}) {
        b = Connect(std::move(options), lobby);
        b->client->JoinRandomRoom();
        ASSERT_TRUE(StepUntil([&] { return b->InGame() && b->gm->gameStarted && a->gm->gameStarted; }));
        ASSERT_TRUE(StepUntil([&] { return a->PlayerWithId(2) && b->PlayerWithId(1) && b->PlayerWithId(2); }));
        StepSeconds(0.1f);
    }
    void StartMatch(const platform::LobbyDescriptor& lobby = NetworkManager::lobby2, bool holeDeclaration = false) {
        OpenRoom(lobby, {"Ann", 5000, holeDeclaration});
        JoinRoom(lobby, {"Bob", 5000, holeDeclaration});
    }

    Peer& PeerOf(int playerId) { return playerId == 1 ? *a : *b; }
    Peer& LeaderOf() { return *a; }

    // The player on turn shoots at zero power and the leader confirms it.
    void Shoot(int playerId) {
        Peer& shooter = PeerOf(playerId);
        Player* player = shooter.PlayerWithId(playerId);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->hasTurn);
        player->LaunchBall();
        ASSERT_TRUE(StepUntil([&] { return player->launched; }, 2.0f)) << "the leader never confirmed the shot";
    }
    // Keeps a ball rolling on the leader so the shot is not resolved before the drops.
    void Roll(const std::string& name = "Yellow Stripe Ball") { a->Body(name).SetVelocity({1.0f, 0.0f, 0.0f}); }
    void Settle(const std::string& name = "Yellow Stripe Ball") {
        a->Body(name).SetVelocity({});
        if (b) b->Body(name).SetVelocity({});
    }
    // Waits until the shooter's peer has resolved the confirmed shot.
    bool WaitResolved(int playerId, float seconds = 4.0f) {
        Player* player = PeerOf(playerId).PlayerWithId(playerId);
        return player && StepUntil([player] { return !player->launched; }, seconds);
    }
    // Both peers agree on who holds the turn (and on the free ball) once the calls have arrived.
    bool TurnIs(int playerId, bool freeBall) {
        for (Peer* peer : {a.get(), b.get()}) {
            Player* on = peer->PlayerWithId(playerId);
            Player* off = peer->PlayerWithId(3 - playerId);
            if (!on || !off || peer->gm->playerHasTurn != playerId || !on->hasTurn || off->hasTurn ||
                on->freeBall != freeBall || off->freeBall)
                return false;
        }
        return true;
    }
    bool WaitTurn(int playerId, bool freeBall, float seconds = 1.0f) {
        return StepUntil([&] { return TurnIs(playerId, freeBall); }, seconds);
    }
    // Player 1 pockets all seven solids in one shot and keeps the turn.
    void PocketSevenSolidsForPlayerOne() {
        static constexpr const char* kSolids[] = {"Blue Ball",   "Brown Ball", "Green Ball", "Orange Ball",
                                                  "Purple Ball", "Red Ball",   "Yellow Ball"};
        Shoot(1);
        for (const char* name : kSolids) a->Pocket(name);
        ASSERT_TRUE(WaitResolved(1));
        ASSERT_TRUE(WaitTurn(1, false));
    }

    // The player pockets the first `count` balls of their group (player 1 solids,
    // player 2 stripes) in one shot and keeps the turn; player 2 first gets the
    // turn from a break that pockets nothing.
    void GroupBallsDown(int playerId, int count) {
        if (playerId == 2) {
            Shoot(1);
            ASSERT_TRUE(WaitResolved(1));
            ASSERT_TRUE(WaitTurn(2, false));
        }
        Shoot(playerId);
        for (int i = 0; i < count; ++i)
            a->Pocket(BallName(static_cast<BallColor>(i), playerId == 1 ? BallKind::solid : BallKind::stripe));
        ASSERT_TRUE(WaitResolved(playerId));
        ASSERT_TRUE(WaitTurn(playerId, false));
        ASSERT_TRUE(StepUntil([&] { return b->Row(playerId).scoredBalls == count; }, 1.0f));
    }

    net::LoopbackServer server;
    int roomsOpened = 0;
};

}  // namespace pool::test
