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

class SwitchingMultiplayerTest : public ::testing::Test {
protected:
    SwitchingMultiplayerTest() {
        ClientSettings settings;
        settings.port = server.Port();
        client = std::make_unique<SwitchingMultiplayer>(CreateNetworkClient(settings),
                                                        std::make_unique<offline::OfflineMultiplayer>());
        client->SetSink(&sink);
    }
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
    sink.events.clear();
    client->SetOfflineMode(true);
    EXPECT_TRUE(client->OfflineMode());
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    // Long enough for the online client's close to complete on loopback.
    PumpUntil([] { return false; }, 0.3);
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
    EXPECT_EQ(client->State(), platform::ClientState::connectingToMaster);
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("connectedToMaster"); }));
    EXPECT_TRUE(client->IsConnected());
}

}  // namespace
}  // namespace pool::net
