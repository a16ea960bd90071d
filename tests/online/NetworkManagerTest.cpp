#include "online/NetworkManager.h"

#include "tests/online/FakeMultiplayer.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(NetworkManager, LosingTheServiceOutsideTheMatchReturnsToLogin) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    r.Load("Lobby");
    client.RaiseDisconnected();
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Login");
}

TEST(NetworkManager, ConnectionNoticesInTheMatchSceneChangeNoScene) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    r.Load("Game");
    r.scene().CreateObject("Network")->AddComponent<NetworkManager>();
    r.rig.RunFrames(1);
    client.RaiseConnected();
    client.RaiseDisconnected();
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Game");
}

TEST(NetworkManager, ReportsThePlayersTheServiceCountsOnItsMaster) {
    FakeMultiplayer client;
    client.playersOnMaster = 7;
    ScreenRig r(&client);
    r.Load("Lobby");
    EXPECT_EQ(r.scene().FindFirst<NetworkManager>()->PlayersOnline(), 7);
}

TEST(NetworkManager, LobbyDescriptorsKeepTheirNamesAndIdentity) {
    EXPECT_EQ(NetworkManager::lobby1.name, "Lobby1");
    EXPECT_EQ(NetworkManager::lobby2.name, "Lobby2");
    EXPECT_EQ(NetworkManager::lobby3.name, "Lobby3");
    EXPECT_EQ(NetworkManager::lobby1.type, platform::LobbyType::sqlFilter);
    EXPECT_NE(&NetworkManager::lobby1, &NetworkManager::lobby3);
}

TEST(NetworkManager, TheRoomNameFitsTheServiceAndAlwaysEndsWithGame) {
    struct Case {
        std::string player;
        std::string room;
    };
    const Case cases[] = {
        {"Anna", "Anna' Game"},
        {"", "' Game"},
        {std::string(100, 'W'), std::string(58, 'W') + "' Game"},
        // 29 two-byte letters are 58 bytes: all fit; one more would split nothing, it is left out.
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "Ё"; return s; }(),
         [] { std::string s; for (int i = 0; i < 29; ++i) s += "Ё"; return s + "' Game"; }()},
        {std::string(57, 'a') + "€", std::string(57, 'a') + "' Game"},
    };
    for (const Case& c : cases) {
        std::string room = NetworkManager::RoomName(c.player);
        EXPECT_EQ(room, c.room);
        EXPECT_LE(room.size(), platform::kMaxServiceNameBytes);
    }
}

}  // namespace
}  // namespace pool::test
