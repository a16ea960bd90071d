// Measures (prints only) what three rooms filled with the largest stored calls
// cost a real server on loopback: each attacker stores 16 KiB calls until the
// server refuses, and the process's resident memory is read before and after.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "backends/net/NetworkClient.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/RecordingSink.h"

// A namespace of its own: other files of this test program have helpers of
// the same names, and the unity build compiles them into one translation unit.
namespace pool::net::stored_calls_test {
namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Player {
    std::unique_ptr<platform::MultiplayerClient> client;
    RecordingSink sink;
};

TEST(StoredCallsAttackMeasure, ThreeRoomsFilledWithLargeStoredCalls) {
    LoopbackServer server;
    ClientSettings settings;
    settings.port = server.Port();
    std::vector<std::unique_ptr<Player>> players;
    auto pumpUntil = [&](const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            for (auto& p : players) p->client->Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    };
    for (int i = 0; i < 6; ++i) {
        players.push_back(std::make_unique<Player>());
        Player& p = *players.back();
        p.client = CreateNetworkClient(settings);
        p.client->SetSink(&p.sink);
        p.client->ConnectUsingSettings("1.0");
        ASSERT_TRUE(pumpUntil([&] { return p.sink.Has("connectedToMaster"); }, 5));
        // Attackers (even) create a room each; their partners (odd) join it, so the room outlives the attacker.
        if (i % 2 == 0) p.client->CreateRoom("attack " + std::to_string(i), {2, true, true, false});
        else p.client->JoinRandomRoom();
        ASSERT_TRUE(pumpUntil([&] { return p.sink.Has("joinedRoom"); }, 5));
    }
    long before = ResidentKilobytes();
    std::vector<platform::RpcArg> largest(15, platform::RpcArg{std::string(1024, 'x')});
    int stored = 0;
    for (int room = 0; room < 3; ++room) {
        Player& attacker = *players[size_t(room * 2)];
        for (int call = 0; call < 2000 && attacker.client->InRoom(); ++call) {
            attacker.client->SendRpc(1, "Fill_RPC", largest, {platform::RpcTarget::othersBuffered});
            ++stored;
            // About 500 calls a second: under the message rate limit, as a patient attacker would send.
            if (call % 10 == 9) pumpUntil([] { return false; }, 0.02);
        }
        EXPECT_TRUE(pumpUntil([&] { return attacker.sink.Has("disconnected Kicked"); }, 10)) << "room " << room;
    }
    long after = ResidentKilobytes();
    std::printf("stored-calls attack: %d calls of 15 KiB sent into 3 rooms; process RSS %ld KB before, %ld KB after "
                "(+%.1f MB); each attacker cut off when its room passed 1 MiB\n",
                stored, before, after, double(after - before) / 1024.0);
}

}  // namespace
}  // namespace pool::net::stored_calls_test
