#pragma once
// Where the network client finds pool-server: from "--server host:port" on
// the command line, else the POOL_SERVER environment variable (host:port),
// else 127.0.0.1 on the default port 7350.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/Limits.h"

namespace pool::net {

class NetworkContext;
class Transport;

struct ClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultServerPort;
    // Optional event loop shared by several clients of one process (the load generator).
    // Its owner polls it with PollNetworkContext and each client's Service() then only
    // dispatches. Null: the client makes its own and Service() polls it.
    std::shared_ptr<NetworkContext> context;
    double connectTimeoutSeconds = 5.0;  // TCP connect and WebSocket handshake, seconds
    // A server silent for half of this is pinged; silent for all of it the
    // connection is taken as dropped (seconds; the server's own idle time-out).
    double idleTimeoutSeconds = 4.0;
    // Called on the caller's thread just before each connection attempt; the game
    // makes sure its local server is up there. Empty: nothing to do.
    std::function<void()> beforeConnect;
    // Makes the client's transport; empty: the platform's (CreateTransport). Tests wrap it to cut connections.
    std::function<std::unique_ptr<Transport>(std::shared_ptr<NetworkContext>)> makeTransport;
};

// Parses "host:port" (or "host", keeping the default port); false leaves out unchanged.
bool ParseServerAddress(std::string_view text, ClientSettings& out);
// Settings from the command line's --server option, else POOL_SERVER, else the defaults.
ClientSettings ClientSettingsFrom(int argc, const char* const* argv);

}  // namespace pool::net
