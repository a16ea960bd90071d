// What both players see, and what happens to the match and the coins, when a
// connection drops. The service's notices (a seat away and back, this client
// reconnecting, rejoined or refused) are raised on a device's engine as its
// client raises them; the rest of the traffic is the real server's.
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

class Reconnect : public TwoPeers {
protected:
    // The notices as the service raises them on device `p`, between frames.
    static Network& Net(Peer& p) {
        p.engine().MakeCurrent();
        return p.engine().Network();
    }
    static int32_t ActorOf(Peer& p) { return p.client->LocalActorNumber(); }
    static std::string Notice(Peer& p) { return p.reconnectNotice ? p.reconnectNotice->text : std::string(); }
    static int32_t ShotsSeen(Peer& p) { return p.rig->scene().FindFirst<WhiteBallLauncher>()->shotCount; }
};

TEST_F(Reconnect, TheOtherPlayerSeesWhoIsAwayAndTheGraceCountingDown) {
    StartMatch();
    Net(*a).OnPlayerAway(ActorOf(*b), 20.0f);
    Step();
    EXPECT_EQ(Notice(*a), "Bob is reconnecting\u2026 20");
    StepSeconds(3.0f);
    EXPECT_EQ(Notice(*a), "Bob is reconnecting\u2026 17");
    EXPECT_EQ(Notice(*b), "") << "nothing is shown on the peer the notice did not reach";
    Net(*a).OnPlayerBack(ActorOf(*b));
    Step();
    EXPECT_EQ(Notice(*a), "");
    EXPECT_EQ(a->Info(), "") << "a seat away is not a match message";
}

TEST_F(Reconnect, TheDroppedPlayerSeesReconnectingWithTheSecondsLeft) {
    StartMatch();
    Net(*b).OnReconnecting(12.0f);
    StepSeconds(2.0f);
    EXPECT_EQ(Notice(*b), "Reconnecting\u2026 10");
    Net(*b).OnRejoined();
    Step();
    EXPECT_EQ(Notice(*b), "");
}

TEST_F(Reconnect, NoShotAndNoTurnTimeWhileTheOtherSeatIsAway) {
    StartMatch();
    Player* ann = a->PlayerWithId(1);
    ASSERT_TRUE(ann->hasTurn);
    StepSeconds(1.0f);
    float before = a->record1->time;
    EXPECT_LT(before, 30.0f) << "the ring drains while both seats are here";

    Net(*a).OnPlayerAway(ActorOf(*b), 20.0f);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(a->record1->time, before) << "the turn's time stands still while Bob is away";
    int32_t launches = ShotsSeen(*a);
    ann->LaunchBall();
    StepSeconds(0.5f);
    EXPECT_FALSE(ann->launched) << "no new shot while a seat is away";
    EXPECT_EQ(ShotsSeen(*a), launches);

    Net(*a).OnPlayerBack(ActorOf(*b));
    StepSeconds(1.0f);
    EXPECT_LT(a->record1->time, before) << "the turn goes on";
    ann->LaunchBall();
    EXPECT_TRUE(StepUntil([&] { return ann->launched; }, 2.0f));
}

TEST_F(Reconnect, ARefusedSeatEndsTheMatchForTheDroppedPlayerAndTheOtherWins) {
    StartMatch();
    Net(*b).OnReconnecting(20.0f);
    StepSeconds(0.5f);
    // The grace ran out: the server has let Bob's seat go, and refuses his token.
    b->client->LeaveRoom();
    Net(*b).OnRejoinFailed(platform::RejoinFailure::seatLost);
    Step();
    EXPECT_EQ(b->Info(), "Connection lost.");
    EXPECT_EQ(Notice(*b), "");
    ASSERT_TRUE(StepUntil([&] { return a->Info() == "Player left. You won!"; }, 2.0f));
    StepSeconds(2.0f);
    EXPECT_EQ(b->SceneName(), "Game") << "the message stays for 3 s";
    EXPECT_TRUE(StepUntil([&] { return b->SceneName() == "Lobby" && a->SceneName() == "Lobby"; }, 2.0f));
    EXPECT_EQ(b->Coins(), 4500) << "the fee of a lost seat stays spent";
    EXPECT_EQ(a->Coins(), 5500) << "the winner is paid twice the stake";
}

TEST_F(Reconnect, ARestartedServerInterruptsTheMatchAndEachRefundsItsOwnFee) {
    StartMatch();
    ASSERT_EQ(a->Coins(), 4500);
    ASSERT_EQ(b->Coins(), 4500);
    for (Peer* p : {a.get(), b.get()}) Net(*p).OnReconnecting(20.0f);
    StepSeconds(2.0f);
    // The server came back as another instance: neither seat exists any more.
    for (Peer* p : {a.get(), b.get()}) {
        Net(*p).OnRejoinFailed(platform::RejoinFailure::serverRestarted);
        p->client->LeaveRoom();
    }
    Step();
    const std::string text = "The match was interrupted by the server.";
    EXPECT_EQ(a->Info(), text);
    EXPECT_EQ(b->Info(), text);
    EXPECT_EQ(a->Coins(), 5000);
    EXPECT_EQ(b->Coins(), 5000);
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.5f));
    EXPECT_EQ(a->Coins(), 5000) << "refunded once, and nobody won";
    EXPECT_EQ(b->Coins(), 5000);
}

TEST_F(Reconnect, AMatchAlreadyWonIsNotRefundedWhenTheServerGoes) {
    StartMatch();
    Shoot(1);
    a->Pocket("Black Ball");
    ASSERT_TRUE(StepUntil([&] { return a->Info() == "Black ball scored. Bob won!"; }, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return b->Coins() == 5500; }, 1.0f));
    Net(*b).OnRejoinFailed(platform::RejoinFailure::serverRestarted);
    Net(*a).OnRejoinFailed(platform::RejoinFailure::serverRestarted);
    Step();
    EXPECT_EQ(a->Info(), "Black ball scored. Bob won!");
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 3.5f));
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_EQ(b->Coins(), 5500);
}

TEST_F(Reconnect, AConnectionGoneWithNoSeatToGoBackToEndsTheMatch) {
    StartMatch();
    // The client gives up without any rejoin (for example a connection that
    // cannot reconnect): the game does not sit in a dead match.
    b->client->Disconnect();
    ASSERT_TRUE(StepUntil([&] { return b->Info() == "Connection lost."; }, 2.0f));
    EXPECT_TRUE(StepUntil([&] { return b->SceneName() == "Lobby"; }, 3.5f));
    EXPECT_EQ(b->Coins(), 4500);
}

TEST_F(Reconnect, TheOtherPlayerLeavingForGoodClearsTheAwayNoticeAndWins) {
    StartMatch();
    Net(*a).OnPlayerAway(ActorOf(*b), 20.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(a->Info(), "") << "no win while Bob's seat is held";
    b->gm->LeaveGame();
    ASSERT_TRUE(StepUntil([&] { return a->Info() == "Player left. You won!"; }, 2.0f));
    EXPECT_EQ(Notice(*a), "");
    EXPECT_EQ(a->Coins(), 5500);
}

}  // namespace
}  // namespace pool::test
