#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using Watchdog = TwoPeers;

TEST_F(Watchdog, AloneOnTheServerAfterTwentySecondsSwitchesToTheComputerMatchFiveSecondsLater) {
    OpenRoom();
    StepSeconds(19.5f);
    EXPECT_EQ(a->watchdogNotice->text, "");
    StepSeconds(1.0f);
    EXPECT_EQ(a->watchdogNotice->text, "No players currently online. Switching to AI game mode...");
    StepSeconds(4.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "AI"; }, 1.5f));
    EXPECT_FALSE(a->client->InRoom()) << "nobody can join a room whose host went to the computer";
}

// A player who looks for a match during the notice finds no room: nobody pays
// into a match whose host is on its way to the computer.
TEST_F(Watchdog, TheRoomTakesNoJoinerOnceTheNoticeIsShown) {
    OpenRoom();
    ASSERT_TRUE(StepUntil([&] { return !a->watchdogNotice->text.empty(); }, 21.0f));
    b = Connect({"Bob"}, NetworkManager::lobby2);
    b->client->JoinRandomRoom();
    StepSeconds(1.0f);
    EXPECT_FALSE(b->client->InRoom());
    EXPECT_NE(b->SceneName(), "Game");
    ASSERT_TRUE(StepUntil([&] { return a->SceneName() == "AI"; }, 5.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(a->Coins(), 5000);
    EXPECT_EQ(b->Coins(), 5000);
}

TEST_F(Watchdog, AnotherPlayerOnlineOrAStartedMatchKeepsTheMatchScene) {
    // Someone else is on the server, in no room. It is stepped as peer b, so
    // its client answers the server's pings however slowly the frames run.
    b = Connect({"Cid"}, NetworkManager::lobby1);
    OpenRoom();
    ASSERT_EQ(a->client->CountOfPlayersOnMaster(), 2);
    StepSeconds(26.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    ASSERT_TRUE(a->watchdogNotice);
    EXPECT_EQ(a->watchdogNotice->text, "");
    b.reset();
    a.reset();

    StartMatch();
    StepSeconds(26.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    EXPECT_EQ(b->SceneName(), "Game");
}

}  // namespace
}  // namespace pool::test
