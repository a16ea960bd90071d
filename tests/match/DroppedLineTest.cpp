// Two devices whose lines to a real pool-server the test cuts (the client's
// own reconnect and the server's held seat, 1 s of grace in tests): what both
// players see, what happens to the match and the coins, and the follower's
// table after it takes its seat back.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

class DroppedLine : public TwoPeers {
protected:
    // The frames here run far faster than the wall clock, in which the server
    // and the client count the grace: 5 s of it is ample for a line healed at once.
    static server::ServerSettings WithGrace(double seconds) {
        server::ServerSettings settings = net::LoopbackServer::TestSettings();
        settings.limits.rejoinGraceSeconds = seconds;
        return settings;
    }
    DroppedLine() : TwoPeers(WithGrace(5.0)) {}
    explicit DroppedLine(double grace) : TwoPeers(WithGrace(grace)) {}

    void StartMatchWithLines() {
        lines["Ann"] = annLine;
        lines["Bob"] = bobLine;
        StartMatch();
    }
    static std::string Notice(Peer& p) { return p.reconnectNotice ? p.reconnectNotice->text : std::string(); }
    bool TablesEqual() { return TableStateLog::Hash(a->rig->scene()) == TableStateLog::Hash(b->rig->scene()); }

    std::shared_ptr<net::CuttableTransport::Switch> annLine = std::make_shared<net::CuttableTransport::Switch>();
    std::shared_ptr<net::CuttableTransport::Switch> bobLine = std::make_shared<net::CuttableTransport::Switch>();
};

TEST_F(DroppedLine, ACutDuringTheLeadersShotIsRiddenOutAndTheRestReachesTheFollower) {
    StartMatchWithLines();
    Shoot(1);
    Roll();
    bobLine->unreachable = true;
    bobLine->cutNow = true;
    ASSERT_TRUE(StepUntil([&] { return Notice(*b).find("Reconnecting\u2026") == 0; }, 2.0f)) << Notice(*b);
    ASSERT_TRUE(StepUntil([&] { return Notice(*a).find("Bob is reconnecting\u2026") == 0; }, 10.0f)) << Notice(*a);
    // The leader's ball comes to rest somewhere Bob never sees while he is away.
    a->Body("Yellow Stripe Ball").SetVelocity({});
    a->BallNamed("Yellow Stripe Ball").transform().SetPosition({5.0f, 0.5f, 3.0f});
    StepSeconds(3.0f);
    EXPECT_TRUE(a->PlayerWithId(1)->launched) << "the shot waits for Bob before it is resolved";
    EXPECT_EQ(a->gm->playerHasTurn, 1);

    bobLine->unreachable = false;
    ASSERT_TRUE(StepUntil([&] { return Notice(*a).empty() && Notice(*b).empty(); }, 30.0f));
    ASSERT_TRUE(StepUntil([&] { return b->repair->statesTaken >= 1; }, 5.0f));
    Step();
    EXPECT_TRUE(TablesEqual());
    EXPECT_EQ(b->client->LocalActorNumber(), 2) << "the same seat";
    // Play goes on: the break is resolved and Bob has the turn on both devices.
    EXPECT_TRUE(WaitResolved(1));
    EXPECT_TRUE(WaitTurn(2, false, 3.0f));
    EXPECT_EQ(a->Coins(), 4500);
    EXPECT_EQ(b->Coins(), 4500);
}

TEST_F(DroppedLine, ARejoinedLeaderGivesTheFollowerItsTable) {
    StartMatchWithLines();
    annLine->unreachable = true;
    annLine->cutNow = true;
    ASSERT_TRUE(StepUntil([&] { return Notice(*b).find("Ann is reconnecting\u2026") == 0; }, 10.0f)) << Notice(*b);
    a->BallNamed("Red Ball").transform().SetPosition({-3.0f, 0.5f, -2.0f});
    annLine->unreachable = false;
    ASSERT_TRUE(StepUntil([&] { return b->repair->statesTaken >= 1; }, 30.0f));
    Step();
    EXPECT_TRUE(TablesEqual());
    EXPECT_TRUE(a->gm->isLeader);
    Player* ann = a->PlayerWithId(1);
    ann->LaunchBall();
    EXPECT_TRUE(StepUntil([&] { return ann->launched; }, 2.0f)) << "play goes on";
}

// A grace of 1 s, so that it runs out within the test.
class DroppedLineShortGrace : public DroppedLine {
protected:
    DroppedLineShortGrace() : DroppedLine(1.0) {}
};

TEST_F(DroppedLineShortGrace, AGracePastWithoutTheLineBackEndsTheMatchForTheDroppedPlayerAndTheOtherWins) {
    StartMatchWithLines();
    bobLine->unreachable = true;
    bobLine->cutNow = true;
    ASSERT_TRUE(StepUntil([&] { return Notice(*a).find("Bob is reconnecting\u2026") == 0; }, 10.0f));
    // The grace runs in the server's and the client's wall-clock time, far
    // slower than these frames: step until both endings were seen.
    bool annWon = false, bobLost = false, annNoticeCleared = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (a->InGame() && a->Info() == "Player left. You won!") {
                annWon = true;
                annNoticeCleared = Notice(*a).empty();
            }
            if (b->InGame() && b->Info() == "Connection lost.") bobLost = true;
            return annWon && bobLost;
        },
        100000.0f))
        << "Ann won: " << annWon << ", Bob lost his connection: " << bobLost;
    EXPECT_TRUE(annNoticeCleared);
    EXPECT_TRUE(StepUntil([&] { return a->SceneName() == "Lobby" && b->SceneName() == "Lobby"; }, 4.0f));
    EXPECT_EQ(a->Coins(), 5500);
    EXPECT_EQ(b->Coins(), 4500);
}

// Measure (prints only): what the server and the leader send a follower that
// takes its seat back after a 20-shot match, from the cut to its table set
// from the leader's.
TEST_F(DroppedLine, MeasureBytesSentToARejoiningPlayerAfterATwentyShotMatch) {
    StartMatchWithLines();
    for (int shot = 1; shot <= 20; ++shot) {
        int on = a->gm->playerHasTurn;
        Shoot(on);
        ASSERT_TRUE(WaitResolved(on));
        ASSERT_TRUE(WaitTurn(3 - on, false)) << "shot " << shot;
    }
    ASSERT_TRUE(StepUntil([&] { return b->restLog->loggedShot == 20; }, 3.0f));
    StepSeconds(0.5f);
    std::optional<net::TrafficCounters> before = net::TrafficOf(b->client->Inner());
    ASSERT_TRUE(before.has_value());
    int taken = b->repair->statesTaken;
    bobLine->cutNow = true;
    ASSERT_TRUE(StepUntil([&] { return b->repair->statesTaken > taken; }, 30.0f));
    StepSeconds(0.5f);
    net::TrafficCounters after = *net::TrafficOf(b->client->Inner());
    std::printf("[ measure ] rejoin after a 20-shot match: %lld bytes (%lld payload, %lld messages) to the rejoining "
                "player, %lld bytes from it\n",
                static_cast<long long>(after.payloadBytesReceived + after.headerBytesReceived -
                                       before->payloadBytesReceived - before->headerBytesReceived),
                static_cast<long long>(after.payloadBytesReceived - before->payloadBytesReceived),
                static_cast<long long>(after.messagesReceived - before->messagesReceived),
                static_cast<long long>(after.payloadBytesSent + after.headerBytesSent - before->payloadBytesSent -
                                       before->headerBytesSent));
    EXPECT_TRUE(TablesEqual());
}

}  // namespace
}  // namespace pool::test
