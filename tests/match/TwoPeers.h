#pragma once
// Two game runtimes in one test process, each with its own profile and its own
// network client, meeting in a room of a real pool-server on 127.0.0.1. Each
// plays a small hand-built "Game" scene that holds the online match's
// components (controller, table, group state, catch volume, six pockets with
// their buttons, two HUD records, two ball-HUD rows of seven icons, every ball
// with its network view, the launcher and launch button, quick chat and the
// watchdog, the table's rest log, the reconnect notice and the table repair):
// the shared hand-built table (see HandBuiltTable) with the online
// match's components. No physics world: balls keep the velocity they are given, so a
// test decides what drops and when the table rests.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/HeadlessRig.h"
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
#include "match/MatchReconnect.h"
#include "match/TableRepair.h"
#include "match/TableStateLog.h"
#include "match/Chat.h"
#include "online/NetworkManager.h"
#include "match/PlayersOnline.h"
#include "profile/Bank.h"
#include "match/Ball.h"
#include "match/BallUITexture.h"
#include "match/BallsUI.h"
#include "match/LaunchButton.h"
#include "match/WhiteBallLauncher.h"
#include "tests/match/CountingClient.h"
#include "tests/net/CuttableTransport.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SteppedPair.h"
#include "tests/shot/HandBuiltTable.h"

namespace pool::test {

struct OnlineParts {
    using Manager = GameManager;
    using Table = pool::Table;
    using KindMenu = pool::KindMenu;
    using Shredder = pool::Shredder;
    using Hole = pool::Hole;
    using Record = PlayerProperties;
    using Row = BallsUI;
    using Icon = BallUITexture;
    using Ball = pool::Ball;
    using Launcher = WhiteBallLauncher;
    static constexpr bool kNetworked = true;
};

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
class Peer : public HandBuiltTable<OnlineParts> {
public:
    // `line`: one the test can cut under the device's client (none: a plain connection).
    Peer(uint16_t port, PeerOptions options, std::shared_ptr<net::CuttableTransport::Switch> line = nullptr)
        : options_(std::move(options)) {
        net::ClientSettings settings;
        settings.port = port;
        if (line) net::CuttableTransport::Install(settings, line);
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
    int64_t FramesSent() const {
        return net::TrafficOf(client->Inner()).value_or(net::TrafficCounters{}).framesSent;
    }

    std::unique_ptr<CountingClient> client;
    std::unique_ptr<headless::HeadlessRig> rig;
    Handle<Chat> chat;
    Handle<Text> watchdogNotice;
    Handle<TableStateLog> restLog;
    Handle<MatchReconnect> reconnect;
    Handle<Text> reconnectNotice;
    Handle<TableRepair> repair;

private:
    void BuildGame(Scene& s) {
        BuildTable(s, {options_.holeDeclaration});
        std::vector<BallSetup> setups = {
            {"White Ball", BallColor::white, BallKind::solid, {-10, 0.5f, 0}, 50},
            {"Black Ball", BallColor::black, BallKind::solid, {10, 0.5f, 0}, 51},
        };
        for (int c = 0; c < kGroupColorCount; ++c) {
            auto color = static_cast<BallColor>(c);
            setups.push_back({BallName(color, BallKind::solid), color, BallKind::solid, {12.0f, 0.5f, -6.0f + 2.0f * c}, 52 + c});
            setups.push_back({BallName(color, BallKind::stripe), color, BallKind::stripe, {14.0f, 0.5f, -6.0f + 2.0f * c}, 60 + c});
        }
        AddBalls(s, setups);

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

        restLog = s.CreateObject("Table State Log")->AddComponent<TableStateLog>();
        reconnectNotice = Label(s, "Reconnect Notice");
        reconnect = s.CreateObject("Match Reconnect")->AddComponent<MatchReconnect>();
        reconnect->notice = reconnectNotice.Get();
        GameObject* repairObject = s.CreateObject("Table Repair");
        View(repairObject, 6);
        repair = repairObject->AddComponent<TableRepair>();
    }

    PeerOptions options_;
};

// The server and the two devices. Peer a opens the room (player 1, the
// leader); peer b joins it (player 2).
class TwoPeers : public SteppedPair<Peer> {
protected:
    TwoPeers() : TwoPeers(net::LoopbackServer::TestSettings()) {}
    // A server with other settings (for example a longer grace for held seats).
    explicit TwoPeers(server::ServerSettings settings)
        : SteppedPair(server, std::chrono::microseconds(100), std::chrono::seconds(20)), server(settings) {}

    std::unique_ptr<Peer> Connect(PeerOptions options, const platform::LobbyDescriptor& lobby) {
        auto line = lines.find(options.name);
        auto peer = std::make_unique<Peer>(server.Port(), std::move(options),
                                           line == lines.end() ? nullptr : line->second);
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
    // Lines a test can cut, by player name; a player without one connects plainly.
    std::map<std::string, std::shared_ptr<net::CuttableTransport::Switch>> lines;
    int roomsOpened = 0;
};

}  // namespace pool::test
