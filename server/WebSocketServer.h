#pragma once
// pool-server's transport: WebSocket connections on one or more event loops
// (server/EventLoop.h), each feeding whole binary messages to the room logic
// (ServerCore) of the rooms it owns.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/Limits.h"
#include "server/ServerCore.h"

namespace pool::server {

inline constexpr uint16_t kDefaultPort = net::kDefaultServerPort;

struct ServerSettings {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = kDefaultPort;  // 0 picks a free port (tests)
    ServerLimits limits;
    int maxConnectionsPerAddress = 64;
    double handshakeTimeoutSeconds = 5.0;  // TCP accept to finished WebSocket handshake, seconds
    // A peer silent for half of this is pinged; silent for all of it, it is taken as gone (seconds).
    double idleTimeoutSeconds = 4.0;
    size_t maxQueuedBytesPerConnection = 1 << 20;  // unsent bytes before a slow reader is cut off
    double statsLogIntervalSeconds = 60.0;
    // With no connection open for this long the server stops by itself (seconds; 0 never).
    // The game's own local server uses it, so it does not outlive the windows that use it.
    double exitWhenIdleSeconds = 0.0;
    // Port of the metrics endpoint (GET /metrics, Prometheus text) on the bind
    // address; -1 serves none, 0 picks a free port.
    int metricsPort = -1;
    // A room directory shared with other nodes ("redis://HOST:PORT"; empty: this node alone),
    // this node's id there and the HOST:PORT players are sent to when a seat here is theirs.
    std::string directoryUrl;
    std::string nodeId;
    std::string publicAddress;
    // Event loops, each on its own thread with its own connections and rooms.
    int threads = 1;
};

class WebSocketServer {
public:
    explicit WebSocketServer(ServerSettings settings);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Binds and listens; false (with a log line) when the address cannot be used.
    bool Start();
    // The port actually bound (useful with port 0); valid after Start.
    uint16_t Port() const;
    // The metrics endpoint's port, 0 when it serves none; valid after Start.
    uint16_t MetricsPort() const;
    // Stops on SIGINT or SIGTERM and logs the stats on SIGUSR1.
    void HandleSignals();
    // Runs the event loop on the calling thread until Stop.
    void Run();
    // Closes every connection and ends Run; safe from any thread.
    void Stop();
    // Asks the loop to log the stats line; safe from any thread.
    void LogStatsSoon();
    // WebSocket data messages every loop has read and handed to the room logic so
    // far; safe from any thread.
    uint64_t MessagesRead() const;
    // Returns once every loop has run what was queued on it before the call (the
    // writes of what it has read among them), or after `limit`; safe from any
    // thread but the loops' own. False when a loop did not get there in time.
    bool Settle(std::chrono::milliseconds limit) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pool::server
