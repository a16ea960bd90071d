/*
 * Damages valid encoded messages at random and feeds them to the decoder and to a ServerCore, then
 * checks that the server can still be emptied and used. Seeds supplies the valid bytes, and Mutate
 * spoils a copy of one of them. The result is decoded on its own, then delivered to one of the
 * live connections, sometimes inside a bundle that may be spoilt in turn. The test also picks
 * seeds by index to connect players and to end with a normal exchange, so it depends on their
 * order.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/Bundle.h"
#include "net/Messages.h"
#include "server/ServerCore.h"
#include "tests/server/RecordingOutbox.h"

namespace pool::server {
namespace {

using net::BundleWriter;
using net::SplitBundle;
using platform::RpcArg;
using platform::RpcTarget;

// The order is part of the contract: the test uses entries 0 (Hello), 2 (JoinLobby), 3
// (JoinRandomRoom), 4 (CreateRoom) and 7 (the WriteMessage_RPC to actor 2) by index. Add new
// messages at the end.
std::vector<std::vector<uint8_t>> Seeds() {
    std::vector<net::Message> messages = {
        net::Hello{net::kProtocolVersion, "1.0", "Anna"},
        net::SetPlayerName{"Bo"},
        net::JoinLobby{"Lobby1", platform::LobbyType::sqlFilter},
        net::JoinRandomRoom{},
        net::CreateRoom{"Anna' Game", {2, true, true, true}},
        net::LeaveRoom{},
        net::SendRpc{1, "SetTimer_RPC", {RpcArg{1.5f}}, RpcTarget::allBuffered, 0, true},
        net::SendRpc{2, "WriteMessage_RPC", {RpcArg{int32_t{1}}, RpcArg{std::string("gg")}}, RpcTarget::actor, 2, false},
        net::SendRpc{3, "SetPosition_RPC", {RpcArg{Vector3{1, 0, 2}}, RpcArg{false}}, RpcTarget::othersBuffered, 0, false},
        net::Instantiate{"Player", {0, 0, 0}, Quaternion::Identity(), 0, {1001}},
        net::Instantiate{"Player", {0, 0, 0}, Quaternion::Identity(), 0, {2001, 2002}},
        net::Destroy{1001},
        net::Destroy{5},
        net::SendSync{5, {{1, 2, 3}, Quaternion::Identity(), {1, 0, 0}, {}}},
        net::StatsRequest{},
        net::RoomJoined{"r", 1, 1, {1, 2}},
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const net::Message& m : messages) seeds.push_back(net::Encode(m));
    return seeds;
}

// Takes the bytes by value, so the seed stays intact for later rounds. One to four edits are
// applied in a row, each to the result of the one before, so the outcome may be empty.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& rng) {
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // An empty vector would mean a modulo by zero, so the position is then 0, and the cases
        // below must cope with that.
        size_t at = bytes.empty() ? 0 : rng() % bytes.size();
        switch (rng() % 6) {
            case 0:
                if (!bytes.empty()) bytes[at] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:
                if (!bytes.empty()) bytes[at] = uint8_t(rng());
                break;
            // Truncates before the chosen byte: 10 bytes with at = 4 leave the first 4, and at = 0
            // leaves none.
            case 2: bytes.resize(at); break;
            case 3: bytes.insert(bytes.begin() + long(at), uint8_t(rng())); break;
            // Large length and count fields.
            case 4:
                if (at + 1 < bytes.size()) bytes[at] = 0xFF, bytes[at + 1] = 0xFF;
                break;
            case 5: bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + long(at)); break;
        }
    }
    return bytes;
}

TEST(MessageFuzz, MutatedMessagesNeverBreakTheDecoderOrTheServer) {
    // The fixed seed makes every run produce the same sequence, so a failing input can be
    // reproduced.
    std::mt19937 rng(20240601);
    std::vector<std::vector<uint8_t>> seeds = Seeds();
    RecordingOutbox outbox;
    ServerLimits limits;
    limits.maxBufferedPerRoom = 200;
    ServerCore core(outbox, limits);
    std::vector<ConnectionId> live;
    ConnectionId next = 1;
    double now = 0;
    int decoded = 0;
    auto connect = [&] {
        ConnectionId id = next++;
        core.OnConnected(id, "127.0.0.1", now);
        core.OnMessage(id, seeds[0], now);
        core.OnMessage(id, seeds[2], now);
        core.OnMessage(id, rng() % 2 ? seeds[3] : seeds[4], now);
        live.push_back(id);
    };
    for (int i = 0; i < 6; ++i) connect();
    for (int i = 0; i < 30000; ++i) {
        std::vector<uint8_t> bytes = Mutate(seeds[rng() % seeds.size()], rng);
        net::DecodeResult r = net::Decode(bytes);
        if (r.message) {
            ++decoded;
            // Whatever decodes must encode back to something that decodes to the same bytes.
            std::vector<uint8_t> again = net::Encode(*r.message);
            // Compares the two encodings, not the mutated input, because the decoder may accept
            // bytes that Encode would write differently.
            EXPECT_EQ(net::Encode(*net::Decode(again).message), again);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
        // Some inputs arrive as (mutated) bundles, split the way the transport splits them.
        std::vector<std::span<const uint8_t>> parts{bytes};
        // The parts are views, not copies, so the bundle is declared outside the block below to
        // outlive the delivery loop.
        std::vector<uint8_t> bundle;
        if (i % 4 == 0) {
            BundleWriter writer;
            writer.Add(bytes.empty() ? seeds[3] : bytes);
            writer.Add(seeds[rng() % seeds.size()]);
            bundle = writer.Take();
            // Half of the bundles keep a sound frame around a possibly damaged first message; the
            // others have the frame itself damaged.
            if (rng() % 2) bundle = Mutate(bundle, rng);
            std::string error;
            if (!SplitBundle(bundle, parts, error)) {
                EXPECT_FALSE(error.empty());
                parts.clear();
            }
        }
        size_t pick = rng() % live.size();
        // A millisecond per round, so the 30000 rounds span 30 simulated seconds.
        now += 0.001;
        bool kept = true;
        for (std::span<const uint8_t> part : parts)
            if (kept) kept = core.OnMessage(live[pick], part, now);
        // After a refusal the remaining parts are skipped. The refused connection is replaced at
        // once, as is a random one in fifty, so six stay live and pick always has something to
        // choose from.
        if (!kept || rng() % 50 == 0) {
            core.OnDisconnected(live[pick], "fuzz");
            live.erase(live.begin() + long(pick));
            connect();
        }
        if (i % 1000 == 0) {
            core.Tick(now);
            outbox.received.clear();
        }
    }
    // Guards against a run in which nearly everything is rejected and the server's message
    // handling is hardly exercised.
    EXPECT_GT(decoded, 1000);
    for (ConnectionId id : live) core.OnDisconnected(id, "done");
    // Seats held for dropped connections are given up when their grace runs out.
    core.Tick(now + 21.0);
    EXPECT_EQ(core.Stats().seatsAway, 0);
    EXPECT_EQ(core.Stats().connections, 0);
    EXPECT_EQ(core.Stats().rooms, 0);
    EXPECT_EQ(core.PlayersOnMaster("1.0"), 0);

    // The server still serves a fresh pair normally.
    outbox.received.clear();
    ConnectionId a = next++, b = next++;
    for (ConnectionId id : {a, b}) {
        core.OnConnected(id, "127.0.0.1", now);
        ASSERT_TRUE(core.OnMessage(id, seeds[0], now));
    }
    // All rooms are gone by now, so b's random join can meet only the room a has just created. As
    // the second to enter, b is the actor 2 that seed 7 addresses.
    ASSERT_TRUE(core.OnMessage(a, seeds[4], now));
    ASSERT_TRUE(core.OnMessage(b, net::Encode(net::JoinRandomRoom{}), now));
    ASSERT_TRUE(core.OnMessage(a, seeds[7], now));
    std::vector<net::Message> got = outbox.Take(b);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::get<net::RpcDelivered>(got.back()).method, "WriteMessage_RPC");
}

}  // namespace
}  // namespace pool::server
