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
    EXPECT_TRUE(a->client->InRoom()) << "the room is closed to joiners, not left, while the notice shows";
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

// The server took a joiner in just before the host's watchdog closed the room:
// the match that joiner starts calls the switch off, and each player pays the
// entry fee once for the match they play.
TEST_F(Watchdog, AJoinerWhoCameInBeforeTheCloseCallsTheSwitchOffAndTheMatchGoesOn) {
    OpenRoom();
    StepSeconds(15.0f);
    b = Connect({"Bob"}, NetworkManager::lobby2);
    b->client->JoinRandomRoom();
    ASSERT_TRUE(StepUntil([&] { return a->client->RoomPlayerCount() == 2; }));
    ASSERT_FALSE(a->gm->gameStarted);
    // The watchdog decides now, as on a count of one taken a moment before Bob connected.
    a->engine().MakeCurrent();
    PlayersOnline* watchdog = a->rig->scene().FindFirst<PlayersOnline>();
    ASSERT_NE(watchdog, nullptr);
    watchdog->LoadAiScene();
    EXPECT_EQ(a->watchdogNotice->text, "No players currently online. Switching to AI game mode...");

    ASSERT_TRUE(StepUntil([&] { return a->InGame() && b->InGame() && a->gm->gameStarted && b->gm->gameStarted; }))
        << "the host left for the computer match";
    EXPECT_FALSE(watchdog->Switching());
    EXPECT_EQ(a->watchdogNotice->text, "") << "the notice goes with the switch";
    StepSeconds(7.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    EXPECT_EQ(b->SceneName(), "Game");
    EXPECT_TRUE(a->client->InRoom());
    EXPECT_TRUE(a->gm->MatchOn());
    EXPECT_TRUE(b->gm->MatchOn()) << "Bob is not handed a win by a host on its way to the computer";
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_EQ(b->Coins(), 4500);
}

// A joiner who is in the room when the notice runs out but whose game has not
// started the match yet (its scene still loading) holds the switch until it does.
TEST_F(Watchdog, AJoinerStillOnItsWayInHoldsTheSwitchUntilTheMatchStarts) {
    OpenRoom();
    StepSeconds(15.0f);
    b = Connect({"Bob"}, NetworkManager::lobby2);
    b->client->SetDispatchHeld(true);  // Bob's device is slow to hear it is in the room
    b->client->JoinRandomRoom();
    ASSERT_TRUE(StepUntil([&] { return a->client->RoomPlayerCount() == 2; }));
    a->engine().MakeCurrent();
    PlayersOnline* watchdog = a->rig->scene().FindFirst<PlayersOnline>();
    ASSERT_NE(watchdog, nullptr);
    watchdog->LoadAiScene();
    StepSeconds(PlayersOnline::kNoticeDuration + 1.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    EXPECT_TRUE(watchdog->Switching());
    EXPECT_FALSE(a->gm->gameStarted);

    b->client->SetDispatchHeld(false);
    ASSERT_TRUE(StepUntil([&] { return a->InGame() && b->InGame() && a->gm->gameStarted && b->gm->gameStarted; }));
    EXPECT_FALSE(watchdog->Switching());
    StepSeconds(1.0f);
    EXPECT_EQ(a->SceneName(), "Game");
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_EQ(b->Coins(), 4500);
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
