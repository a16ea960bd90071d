#pragma once
// A real pool-server on 127.0.0.1 (a free port) running on its own thread,
// with short time-outs so tests see them quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "server/WebSocketServer.h"

namespace pool::net {

class LoopbackServer {
public:
    // Short time-outs, so tests see them quickly.
    static server::ServerSettings TestSettings(int maxConnectionsPerAddress = 64) {
        server::ServerSettings settings;
        settings.port = 0;
        settings.handshakeTimeoutSeconds = 0.5;
        settings.idleTimeoutSeconds = 2.0;
        settings.maxConnectionsPerAddress = maxConnectionsPerAddress;
        // A dropped player's seat is held only briefly, so tests of a peer that went away stay short.
        settings.limits.rejoinGraceSeconds = 1.0;
        return settings;
    }
    explicit LoopbackServer(int maxConnectionsPerAddress = 64) : LoopbackServer(TestSettings(maxConnectionsPerAddress)) {}
    explicit LoopbackServer(server::ServerSettings settings) {
        server_ = std::make_unique<server::WebSocketServer>(settings);
        EXPECT_TRUE(server_->Start());
        thread_ = std::thread([this] { server_->Run(); });
    }
    ~LoopbackServer() {
        server_->Stop();
        thread_.join();
    }
    uint16_t Port() const { return server_->Port(); }
    uint64_t MessagesRead() const { return server_->MessagesRead(); }
    // Waits until the server has read `messages` data messages in all, then until it has
    // written what they made it send; false when `limit` ran out first.
    bool WaitRead(uint64_t messages, std::chrono::microseconds limit) const {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (server_->MessagesRead() < messages) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::yield();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return server_->Settle(std::max(left, std::chrono::milliseconds(1)));
    }
    uint16_t MetricsPort() const { return server_->MetricsPort(); }

private:
    std::unique_ptr<server::WebSocketServer> server_;
    std::thread thread_;
};

}  // namespace pool::net
