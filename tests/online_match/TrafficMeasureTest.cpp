// Measures what each client puts on and takes off the wire during a break and
// a few shots: while the balls move, and while they rest and the next turn
// drains, and prints the figures (docs/online.md). Sizes and rates move with
// every retune of the table, so it bounds only what the design fixes: ball
// states come from the leader alone and reach the other peer whole, each
// client sends at most one message (WebSocket frame) per network tick, 20 a
// second, and nothing but the turn timer (at most ten calls a second) is sent
// while the balls rest. A second test prints how long a lone call takes to
// reach the other peer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/net/NetworkView.h"
#include "match/Ball.h"
#include "tests/online_match/OnlineTable.h"

namespace pool::test {
namespace {

constexpr float kRestWindowSeconds = 3.0f;  // s of game time watched after a shot has resolved
constexpr int kShots = 4;

net::TrafficCounters Counted(Device& device) {
    std::optional<net::TrafficCounters> traffic = net::TrafficOf(*device.client);
    EXPECT_TRUE(traffic.has_value()) << "the device's client is not a network client";
    return traffic.value_or(net::TrafficCounters{});
}

net::TrafficCounters Minus(const net::TrafficCounters& later, const net::TrafficCounters& earlier) {
    return {later.messagesSent - earlier.messagesSent,
            later.framesSent - earlier.framesSent,
            later.payloadBytesSent - earlier.payloadBytesSent,
            later.headerBytesSent - earlier.headerBytesSent,
            later.messagesReceived - earlier.messagesReceived,
            later.framesReceived - earlier.framesReceived,
            later.payloadBytesReceived - earlier.payloadBytesReceived,
            later.headerBytesReceived - earlier.headerBytesReceived};
}

net::TrafficCounters Plus(const net::TrafficCounters& x, const net::TrafficCounters& y) {
    return Minus(x, Minus(net::TrafficCounters{}, y));
}

// Traffic of one client over some frames of game time.
struct Window {
    net::TrafficCounters traffic;
    int frames = 0;
};

void Print(const char* client, const char* phase, const Window& w) {
    double seconds = w.frames / 60.0;
    const net::TrafficCounters& t = w.traffic;
    std::printf("[ measure ] %s, %s (%.1f s): sent %.1f msg/s in %.1f frames/s, %.0f B/s (%.0f payload + %.0f framing); "
                "received %.1f msg/s in %.1f frames/s, %.0f B/s (%.0f payload + %.0f framing)\n",
                client, phase, seconds, t.messagesSent / seconds, t.framesSent / seconds,
                (t.payloadBytesSent + t.headerBytesSent) / seconds, t.payloadBytesSent / seconds,
                t.headerBytesSent / seconds, t.messagesReceived / seconds, t.framesReceived / seconds,
                (t.payloadBytesReceived + t.headerBytesReceived) / seconds, t.payloadBytesReceived / seconds,
                t.headerBytesReceived / seconds);
}

TEST_F(OnlineTable, TrafficPerClientWhileBallsMoveAndWhileTheyRest) {
    StartMatch();
    Window moving[2];
    Window resting[2];
    int shots = 0;
    for (int shot = 1; shot <= kShots && a->gm()->gameStarted; ++shot) {
        Player* player = AimNextShot(shot);
        if (!player) break;

        net::TrafficCounters start[2] = {Counted(*a), Counted(*b)};
        player->LaunchBall();
        ++shots;
        int frames = 0;
        while (frames < 60 * 40 && (a->log()->loggedShot < shots || b->log()->loggedShot < shots)) {
            Step();
            ++frames;
            ASSERT_TRUE(a->log() && b->log()) << "a peer left the match during shot " << shots;
        }
        ASSERT_EQ(b->log()->loggedShot, shots) << "the tables never came to rest after shot " << shots;
        net::TrafficCounters still[2] = {Counted(*a), Counted(*b)};
        for (int i = 0; i < 2; ++i) {
            moving[i].traffic = Plus(moving[i].traffic, Minus(still[i], start[i]));
            moving[i].frames += frames;
        }

        ASSERT_TRUE(StepUntil([&] { return !player->launched || !a->gm()->gameStarted; }, 10.0f));
        if (!a->gm()->gameStarted) break;
        net::TrafficCounters drainStart[2] = {Counted(*a), Counted(*b)};
        int drainFrames = static_cast<int>(kRestWindowSeconds * 60.0f);
        for (int i = 0; i < drainFrames; ++i) Step();
        net::TrafficCounters drainEnd[2] = {Counted(*a), Counted(*b)};
        for (int i = 0; i < 2; ++i) {
            resting[i].traffic = Plus(resting[i].traffic, Minus(drainEnd[i], drainStart[i]));
            resting[i].frames += drainFrames;
        }
    }
    ASSERT_GE(shots, 1);
    ASSERT_GT(resting[0].frames, 0) << "the match ended before a turn could drain";
    const char* names[2] = {"leader (Ann)", "other peer (Bob)"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(moving[i].traffic.messagesReceived, 0) << names[i];
        EXPECT_GT(moving[i].traffic.payloadBytesReceived, moving[i].traffic.messagesReceived) << names[i];
        EXPECT_LE(moving[i].traffic.framesSent, moving[i].traffic.messagesSent) << names[i];
        EXPECT_GT(resting[i].traffic.messagesSent + resting[i].traffic.messagesReceived, 0) << names[i];
    }
    EXPECT_GT(moving[0].traffic.payloadBytesSent, 0) << "the leader sends the moving balls";
    auto perSecond = [](int64_t count, const Window& w) { return count * 60.0 / w.frames; };
    // Only the leader streams the balls: the other peer's own calls are rare.
    EXPECT_LT(perSecond(moving[1].traffic.messagesSent, moving[1]), 2.0) << "the other peer sends ball states";
    // The server relays every state to the other peer; the windows' edges differ by a frame or two.
    int64_t leaderSent = moving[0].traffic.messagesSent;
    int64_t otherReceived = moving[1].traffic.messagesReceived;
    EXPECT_LE(std::max(leaderSent, otherReceived) - std::min(leaderSent, otherReceived),
              std::max<int64_t>(5, leaderSent / 20))
        << "leader sent " << leaderSent << ", the other peer received " << otherReceived;
    // At rest the balls send nothing; the on-turn record sends its timer at most
    // ten times a second (one more for the window's edge).
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(perSecond(resting[i].traffic.messagesSent, resting[i]), 11.0) << names[i] << " at rest";
    // One message a tick at most, whatever it carries (one more for the window's edge).
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(perSecond(moving[i].traffic.framesSent, moving[i]), Network::kSyncRate + 0.5) << names[i] << " moving";
        EXPECT_LE(perSecond(resting[i].traffic.framesSent, resting[i]), Network::kSyncRate + 0.5) << names[i] << " at rest";
    }
    std::printf("[ measure ] %d shots; rates per second of game time (60 frames)\n", shots);
    for (int i = 0; i < 2; ++i) {
        Print(names[i], "balls moving", moving[i]);
        Print(names[i], "at rest, turn draining", resting[i]);
    }
}

// A lone call made between two frames, at each phase of the network tick in
// turn: the frames until the other peer runs it (game time, frames of 16.7 ms;
// the two devices share the loopback, so the wall clock adds up to a frame).
TEST_F(OnlineTable, LatencyOfALoneCallFromTheLeaderToTheOtherPeer) {
    StartMatch();
    NetworkView* sender = a->gm()->gameObject().GetComponent<NetworkView>();
    NetworkView* receiver = b->gm()->gameObject().GetComponent<NetworkView>();
    ASSERT_TRUE(sender && receiver);
    int32_t received = -1;
    receiver->RegisterRpc<int32_t>("Probe_RPC", [&](int32_t n) { received = n; });
    sender->RegisterRpc<int32_t>("Probe_RPC", [](int32_t) {});
    std::vector<int> frames;
    for (int32_t probe = 0; probe < 30; ++probe) {
        // A different phase of the tick each time: 0, 1, 2, ... frames after the last probe arrived.
        for (int i = 0; i < probe % 3; ++i) Step();
        sender->Rpc("Probe_RPC", ToOthers(), probe);
        int waited = 0;
        while (received != probe && waited < 60) {
            Step();
            ++waited;
        }
        ASSERT_EQ(received, probe) << "the call never arrived";
        frames.push_back(waited);
    }
    std::sort(frames.begin(), frames.end());
    double mean = 0;
    for (int f : frames) mean += f;
    mean /= double(frames.size());
    std::printf("[ measure ] a lone call from the leader reaches the other peer in %d to %d frames, median %d, mean %.2f "
                "(%.0f ms of game time; %zu calls)\n",
                frames.front(), frames.back(), frames[frames.size() / 2], mean, mean * 1000.0 / 60.0, frames.size());
}

}  // namespace
}  // namespace pool::test
