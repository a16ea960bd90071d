// A server told to stop when idle keeps serving while a client is connected
// and stops by itself once the last one has gone; the client's beforeConnect
// hook runs before every connection attempt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "backends/net/NetworkClient.h"
#include "server/WebSocketServer.h"
#include "tests/net/RecordingSink.h"

// A namespace of its own: other files of this test program have helpers of
// the same names, and the unity build compiles them into one translation unit.
namespace pool::net::idle_exit_test {
namespace {

using Clock = std::chrono::steady_clock;

struct IdleServer {
    explicit IdleServer(double idleSeconds) {
        server::ServerSettings settings;
        settings.port = 0;
        settings.exitWhenIdleSeconds = idleSeconds;
        server = std::make_unique<server::WebSocketServer>(settings);
        EXPECT_TRUE(server->Start());
        thread = std::thread([this] {
            server->Run();
            stopped = true;
        });
    }
    ~IdleServer() {
        server->Stop();
        thread.join();
    }
    std::unique_ptr<server::WebSocketServer> server;
    std::thread thread;
    std::atomic<bool> stopped{false};
};

bool ServiceUntil(platform::MultiplayerClient& client, const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(IdleExit, ServerServesWhileAClientIsConnectedAndStopsOnceItHasGone) {
    IdleServer idle(1.0);
    ClientSettings settings;
    settings.port = idle.server->Port();
    int attempts = 0;
    settings.beforeConnect = [&] { ++attempts; };
    RecordingSink sink;
    auto client = CreateNetworkClient(settings);
    client->SetSink(&sink);
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    EXPECT_EQ(attempts, 1);
    ASSERT_TRUE(ServiceUntil(*client, [&] { return sink.Has("connectedToMaster"); }, 5.0));
    // Connected for well past the idle time: still served.
    ServiceUntil(*client, [] { return false; }, 2.5);
    EXPECT_FALSE(idle.stopped);
    EXPECT_FALSE(sink.Has("disconnected"));

    client->Disconnect();
    auto gone = Clock::now();
    ASSERT_TRUE(ServiceUntil(*client, [&] { return idle.stopped.load(); }, 5.0));
    double seconds = std::chrono::duration<double>(Clock::now() - gone).count();
    EXPECT_GE(seconds, 0.9);
    EXPECT_LE(seconds, 4.0);
}

TEST(IdleExit, ServerThatNobodyUsesStopsAfterTheIdleTime) {
    IdleServer idle(1.0);
    auto deadline = Clock::now() + std::chrono::seconds(4);
    while (!idle.stopped && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(idle.stopped);
}

}  // namespace
}  // namespace pool::net::idle_exit_test
