// What a match leaves in the room's buffer (it must not grow with the number
// of shots) and, printed only, how many calls a peer sends while a turn drains.
#include <gtest/gtest.h>

#include <cstdio>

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

    int sentBefore = 0;
    for (const auto& [method, count] : a->client->sent) sentBefore += count;
    StepSeconds(10.0f);
    int sentDuring = 0;
    for (const auto& [method, count] : a->client->sent) sentDuring += count;
    std::printf("room buffer: %d items at the start, %d after %d shots (%d added by the shots)\n", storedAtStart,
                storedInRoom(), kShots, stored);
    std::printf("calls sent by the peer on turn while its turn drains: %.1f per second\n",
                (sentDuring - sentBefore) / 10.0);
}

}  // namespace
}  // namespace pool::test
