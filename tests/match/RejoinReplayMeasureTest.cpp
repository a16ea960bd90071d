// Measures (prints) what a player whose connection dropped after a 20-shot
// match receives when it takes its seat back: the room's stored items, what it
// missed meanwhile, and the leader's table sent again when the seat is back;
// and the wall time from the line coming back to the seat being back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "backends/net/NetworkClient.h"
#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using RejoinReplayMeasure = TwoPeers;

TEST_F(RejoinReplayMeasure, BytesToTheRejoiningFollowerAfterTwentyShots) {
    StartMatch();
    int shooter = 1;
    for (int shot = 0; shot < 20; ++shot) {
        Shoot(shooter);
        ASSERT_TRUE(WaitResolved(shooter));
        shooter = 3 - shooter;
        ASSERT_TRUE(WaitTurn(shooter, false));
    }
    // The follower's line goes dead and its game cannot reach the server for a moment.
    b->line->unreachable = true;
    b->line->cutNow = true;
    ASSERT_TRUE(StepUntil([&] { return b->client->IsReconnecting(); }, 2.0f));
    StepSeconds(0.2f);
    std::optional<net::TrafficCounters> before = net::TrafficOf(b->client->Inner());
    ASSERT_TRUE(before.has_value());
    b->line->unreachable = false;
    auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(StepUntil([&] { return !b->client->IsReconnecting(); }, 60.0f));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
    EXPECT_TRUE(b->client->InRoom());
    EXPECT_EQ(b->client->LocalActorNumber(), 2);
    // What follows the seat's return within a second of game time (the leader's table among it).
    StepSeconds(1.0f);
    net::TrafficCounters after = *net::TrafficOf(b->client->Inner());
    std::printf("[ measure ] rejoin after 20 shots: %lld messages, %lld payload bytes (%lld with framing) received "
                "by the follower; seat back %.0f ms after the line came back (attempts every 0.25 to 2 s)\n",
                static_cast<long long>(after.messagesReceived - before->messagesReceived),
                static_cast<long long>(after.payloadBytesReceived - before->payloadBytesReceived),
                static_cast<long long>(after.payloadBytesReceived - before->payloadBytesReceived +
                                       after.headerBytesReceived - before->headerBytesReceived),
                seconds * 1000.0);
    EXPECT_GT(after.messagesReceived, before->messagesReceived);
}

}  // namespace
}  // namespace pool::test
