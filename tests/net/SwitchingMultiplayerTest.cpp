/*
 * Drives one client object that wraps an online and an offline backend, checking that its events
 * and state stay consistent as the mode changes. Calls go in through the wrapper, events come back
 * through one recording sink, and nothing is awaited without servicing the client in a loop. The
 * tests cover leaving the server for offline play, returning to it, and passing ticked sending on
 * to the online side against a real loopback server.
 */
#include "backends/net/SwitchingMultiplayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "backends/net/NetworkClient.h"
#include "backends/offline/OfflineMultiplayer.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/RecordingSink.h"

namespace pool::net {
namespace {

// Member order matters: the client is destroyed first, while the sink it points to and the server
// it is connected to still exist.
class SwitchingMultiplayerTest : public ::testing::Test {
protected:
    SwitchingMultiplayerTest() {
        ClientSettings settings;
        settings.port = server.Port();
        client = std::make_unique<SwitchingMultiplayer>(CreateNetworkClient(settings),
                                                        std::make_unique<offline::OfflineMultiplayer>());
        client->SetSink(&sink);
    }
    // Services before checking, and spins without sleeping. A predicate that is always false turns
    // it into a fixed-length pump, whose false result is then ignored. It services only the
    // fixture's own client.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                std::chrono::duration<double>(seconds));
        while (std::chrono::steady_clock::now() < deadline) {
            client->Service();
            if (done()) return true;
        }
        return false;
    }

    LoopbackServer server;
    RecordingSink sink;
    std::unique_ptr<SwitchingMultiplayer> client;
};

TEST_F(SwitchingMultiplayerTest, GoingOfflineWhileConnectedReportsOnlyTheOfflineConnection) {
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    EXPECT_FALSE(client->OfflineMode());
    // Without this, the online connection's event would satisfy the next wait at once and spoil
    // the exact comparison below.
    sink.events.clear();
    client->SetOfflineMode(true);
    EXPECT_TRUE(client->OfflineMode());
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    // Long enough for the online client's close to complete on loopback.
    PumpUntil([] { return false; }, 0.3);
    // Comparing the whole list also catches a disconnect event from the closing online client or a
    // second connection event.
    EXPECT_EQ(sink.events, std::vector<std::string>{"connectedToMaster"});
    client->CreateRoom("solo", {});
    EXPECT_TRUE(PumpUntil([&] { return client->InRoom(); }));
}

TEST_F(SwitchingMultiplayerTest, ComingBackOnlineConnectsToTheServerAgain) {
    client->SetOfflineMode(true);
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    sink.events.clear();
    client->SetOfflineMode(false);
    EXPECT_FALSE(client->OfflineMode());
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    // Checked before any servicing, so the connection cannot yet have been reported as complete.
    EXPECT_EQ(client->State(), platform::ClientState::connectingToMaster);
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    EXPECT_TRUE(client->IsConnected());
}

// The engine turns ticked sending on through the switching client: the online
// client then holds a call until the tick.
TEST_F(SwitchingMultiplayerTest, TickedSendingReachesTheOnlineClient) {
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    client->CreateRoom("ticked", {2, true, true, true});
    ASSERT_TRUE(PumpUntil([&] { return client->InRoom(); }));
    ClientSettings settings;
    settings.port = server.Port();
    auto other = CreateNetworkClient(settings);
    RecordingSink otherSink;
    other->SetSink(&otherSink);
    ASSERT_TRUE(other->ConnectUsingSettings("1.0"));
    // PumpUntil would leave the second client unserviced. The final check counts a condition met
    // in the last round.
    auto both = [&](const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline && !done()) {
            client->Service();
            other->Service();
        }
        return done();
    };
    ASSERT_TRUE(both([&] { return otherSink.Has("connectedToMaster"); }, 5.0));
    other->JoinRandomRoom();
    // Both sides must see the pair, so that the call below has a receiver.
    ASSERT_TRUE(both([&] { return other->InRoom() && client->RoomPlayerCount() == 2; }, 5.0));
    client->SetTickedSending(true);
    client->SendRpc(1, "Waits_RPC", {}, {platform::RpcTarget::others});
    both([] { return false; }, 0.2);
    EXPECT_TRUE(otherSink.calls.empty());
    client->SendTick();
    EXPECT_TRUE(both([&] { return !otherSink.calls.empty(); }, 5.0));
}

}  // namespace
}  // namespace pool::net
