// What a match leaves in the room's buffer (it must not grow with the number
// of shots) and how many calls the peer on turn sends while its turn drains:
// only the turn timer, at most ten times a second, and often enough for the
// other peer to see the ring drain.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using RoomBufferMeasure = TwoPeers;

TEST_F(RoomBufferMeasure, TheRoomsBufferStopsGrowingWhateverTheNumberOfShots) {
    StartMatch();
    auto storedInRoom = [this] { return a->client->StoredInRoom() + b->client->StoredInRoom(); };
    int storedAtStart = storedInRoom();
    constexpr int kShots = 20;
    int shooter = 1;
    int storedAfterFourShots = 0;
    for (int shot = 0; shot < kShots; ++shot) {
        Shoot(shooter);
        ASSERT_TRUE(WaitResolved(shooter));
        shooter = 3 - shooter;
        ASSERT_TRUE(WaitTurn(shooter, false));
        if (shot == 3) storedAfterFourShots = storedInRoom();
    }
    // Every call a shot repeats is a pure setter the room keeps once.
    EXPECT_EQ(storedInRoom(), storedAfterFourShots);
    int stored = storedInRoom() - storedAtStart;

    ASSERT_TRUE(TurnIs(shooter, false));
    std::map<std::string, int, std::less<>> sentBefore = PeerOf(shooter).client->sent;
    constexpr float kDrainSeconds = 10.0f;  // game time, well inside the 30-second turn
    StepSeconds(kDrainSeconds);
    int timerCalls = 0;
    int otherCalls = 0;
    for (const auto& [method, count] : PeerOf(shooter).client->sent) {
        auto before = sentBefore.find(method);
        int during = count - (before == sentBefore.end() ? 0 : before->second);
        (method == "SetTimer_RPC" ? timerCalls : otherCalls) += during;
        EXPECT_TRUE(during == 0 || method == "SetTimer_RPC") << method << " sent " << during << " times while the turn drained";
    }
    double timerPerSecond = timerCalls / kDrainSeconds;
    std::printf("room buffer: %d items at the start, %d after %d shots (%d added by the shots)\n", storedAtStart,
                storedInRoom(), kShots, stored);
    std::printf("calls sent by the peer on turn while its turn drains: %.1f timer calls and %d others per second\n",
                timerPerSecond, otherCalls);
    // The timer is sent at most every 0.1 s (one more for the window's edge);
    // sent every frame it would be 60 a second.
    EXPECT_LE(timerCalls, static_cast<int>(kDrainSeconds * 10.0f) + 1);
    EXPECT_GE(timerPerSecond, 5.0) << "the other peer's ring would jump instead of draining";
}

}  // namespace
}  // namespace pool::test
