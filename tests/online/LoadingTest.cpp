#include "online/Loading.h"

#include "backends/offline/OfflineMultiplayer.h"
#include "engine/ui/Image.h"
#include "online/NetworkManager.h"
#include "profile/SavedData.h"
#include "tests/online/FakeMultiplayer.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

float Fill(ScreenRig& r) { return r.Find("Bar Fill")->GetComponent<Image>()->fillAmount; }

TEST(Loading, BarFillsForFiveSecondsBeforeOneRoomSearchAndAnEarlyRoomLoadsNothing) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    SavedData::SaveCoins(100);
    r.Load("Lobby");
    r.Click("Play 100 Button");
    r.rig.RunSeconds(2.5f);
    EXPECT_NEAR(Fill(r), 0.5f, 0.02f);
    EXPECT_EQ(client.randomJoins, 0);
    client.RaiseJoinedRoom();
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Lobby");

    r.rig.RunSeconds(2.6f);
    EXPECT_EQ(Fill(r), 1.0f);
    EXPECT_EQ(client.randomJoins, 1);
    r.rig.RunSeconds(1.0f);
    EXPECT_EQ(client.randomJoins, 1);
    EXPECT_EQ(Fill(r), 1.0f);
}

TEST(Loading, SearchWaitsForTheLobbyWhenItIsJoinedAfterTheBarIsFull) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    SavedData::SaveCoins(500);
    r.Load("Lobby");
    r.Click("Play 500 Button");
    client.state = platform::ClientState::joiningLobby;
    r.rig.RunSeconds(6.0f);
    EXPECT_EQ(client.randomJoins, 0);
    client.state = platform::ClientState::joinedLobby;
    r.rig.RunFrames(1);
    EXPECT_EQ(client.randomJoins, 1);
}

TEST(Loading, OpponentPortraitChangesEveryFifthOfASecondFromTheList) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    SavedData::SaveCoins(100);
    r.Load("Lobby");
    auto* loading = r.Find("Bar Fill")->GetComponent<Loading>();
    loading->avatars = {{"a", 101}, {"b", 102}, {"c", 103}, {"d", 104}};
    r.Click("Play 100 Button");
    Image* slot = r.Find("Opponent Avatar")->GetComponent<Image>();
    int changes = 0;
    platform::TextureId last = slot->texture;
    for (int frame = 0; frame < 60; ++frame) {
        r.rig.RunFrames(1);
        EXPECT_GE(slot->texture, 101u);
        EXPECT_LE(slot->texture, 104u);
        changes += slot->texture != last;
        last = slot->texture;
    }
    // Five draws a second; a draw may repeat the picture.
    EXPECT_GE(changes, 2);
    EXPECT_LE(changes, 6);
}

TEST(Loading, WithTheOfflineServiceTheSearchOpensANamedTwoPlayerRoomAndLoadsGame) {
    ScreenRig r;
    SavedData::SaveUsername("Fay");
    SavedData::SaveCoins(1000);
    r.rig.offline()->SetOfflineMode(true);
    r.rig.RunFrames(1);  // delivers the connected notice before the lobby is open
    r.Load("Lobby");
    r.Click("Play 1000 Button");
    ASSERT_TRUE(r.rig.RunUntil([&] { return r.SceneName() == "Game"; }, 7.0f));
    EXPECT_EQ(r.rig.offline()->RoomName(), "Fay' Game");
    EXPECT_EQ(r.rig.offline()->CurrentRoomOptions().maxPlayers, 2);
    EXPECT_TRUE(r.rig.offline()->CurrentRoomOptions().publishUserId);
    EXPECT_EQ(r.rig.offline()->CurrentLobby(), &NetworkManager::lobby3);
}

}  // namespace
}  // namespace pool::test
