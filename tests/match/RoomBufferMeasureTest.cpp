// Measures, and only prints, what a match leaves in the room's buffer and
// how many calls a peer sends while a turn drains.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using RoomBufferMeasure = TwoPeers;

TEST_F(RoomBufferMeasure, PrintsStoredCallsPerShotAndCallsPerSecondWhileATurnDrains) {
    StartMatch();
    int storedAtStart = a->client->storedSent + b->client->storedSent;
    constexpr int kShots = 20;
    int shooter = 1;
    for (int shot = 0; shot < kShots; ++shot) {
        Shoot(shooter);
        ASSERT_TRUE(WaitResolved(shooter));
        shooter = 3 - shooter;
        ASSERT_TRUE(WaitTurn(shooter, false));
    }
    int stored = a->client->storedSent + b->client->storedSent - storedAtStart;

    int sentBefore = 0;
    for (const auto& [method, count] : a->client->sent) sentBefore += count;
    StepSeconds(10.0f);
    int sentDuring = 0;
    for (const auto& [method, count] : a->client->sent) sentDuring += count;
    std::printf("room buffer: %d stored calls over %d shots (%.1f per shot), %d at the start\n", stored, kShots,
                static_cast<double>(stored) / kShots, storedAtStart);
    std::printf("calls sent by the peer on turn while its turn drains: %.1f per second\n",
                (sentDuring - sentBefore) / 10.0);
}

}  // namespace
}  // namespace pool::test
