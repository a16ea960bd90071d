#include "online/LobbyManager.h"

#include "engine/ui/Image.h"
#include "online/NetworkManager.h"
#include "profile/SavedData.h"
#include "tests/online/FakeMultiplayer.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

struct StakeCase {
    int stake;
    const platform::LobbyDescriptor* lobby;
};

const StakeCase kCases[] = {
    {100, &NetworkManager::lobby1},   {500, &NetworkManager::lobby2},   {1000, &NetworkManager::lobby3},
    {5000, &NetworkManager::lobby4},  {20000, &NetworkManager::lobby5}, {50000, &NetworkManager::lobby6},
};

TEST(LobbyManager, BalanceEqualToTheStakeEntersThatStakesLobbyAndOpensTheOverlay) {
    for (const StakeCase& c : kCases) {
        FakeMultiplayer client;
        ScreenRig r(&client);
        SavedData::SaveCoins(c.stake);
        r.Load("Lobby");
        r.Click("Play " + std::to_string(c.stake) + " Button");
        EXPECT_EQ(client.lobby, c.lobby) << c.stake;
        EXPECT_TRUE(r.Shown("Loading Menu")) << c.stake;
        EXPECT_FALSE(r.Shown("Lobby Menu")) << c.stake;
        EXPECT_EQ(SavedData::GetCoins(), c.stake) << "no fee is taken before the match";
    }
}

TEST(LobbyManager, BalanceOneBelowTheStakeIsRefusedWithTheMessage) {
    for (const StakeCase& c : kCases) {
        FakeMultiplayer client;
        ScreenRig r(&client);
        SavedData::SaveCoins(c.stake - 1);
        r.Load("Lobby");
        r.Click("Play " + std::to_string(c.stake) + " Button");
        EXPECT_EQ(r.Label("Error Text")->text, "Not enough money to play") << c.stake;
        EXPECT_EQ(client.lobby, nullptr) << c.stake;
        EXPECT_FALSE(r.Shown("Loading Menu")) << c.stake;
    }
}

TEST(LobbyManager, NegativeStoredBalanceIsRefusedAndShownAsStored) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    SavedData::SaveCoins(-250);
    r.Load("Lobby");
    r.Click("Play 100 Button");
    EXPECT_EQ(r.Label("Error Text")->text, "Not enough money to play");
    EXPECT_EQ(r.Label("Coins Text")->text, "-250");
    EXPECT_EQ(SavedData::GetCoins(), -250);
}

}  // namespace
}  // namespace pool::test
