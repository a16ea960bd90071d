#pragma once
// The network client's connection to pool-server, below its state machine:
// open a WebSocket to an address, send whole binary messages, and poll for
// what happened (opened, a message arrived, closed and why). Natively it is
// Boost.Beast (BeastTransport.cpp); a browser build supplies its own
// CreateTransport over the page's WebSocket. Nothing here knows the protocol.
// Single-threaded: every call comes from the thread that polls the client.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pool::net {

class NetworkContext;

// How a connection ended.
enum class TransportEnd {
    requested,  // Close() or a refused connect after Close(): this side asked for it
    closed,     // the server closed it (its close handshake, or the socket's end)
    timeout,    // connect, handshake or the peer silent past the idle time (pings unanswered)
    failed,     // could not resolve, connect or upgrade, or a read or write error
};
const char* ToString(TransportEnd end);

struct TransportEvent {
    enum class Kind { opened, message, closed };
    Kind kind = Kind::message;
    std::vector<uint8_t> bytes;               // message: one whole WebSocket message
    TransportEnd end = TransportEnd::failed;  // closed
    std::string detail;                       // closed: one line for the log
};

struct TransportOptions {
    std::string host;
    uint16_t port = 0;
    double connectTimeoutSeconds = 5.0;  // resolve, TCP connect and WebSocket upgrade, seconds
    // A server silent for half of this is pinged; silent for all of it the
    // connection ends with TransportEnd::timeout (seconds).
    double idleTimeoutSeconds = 4.0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts a connection; a previous one is abandoned without further events.
    // Ends with an opened event, or a closed one.
    virtual void Open(const TransportOptions& options) = 0;
    // Queues one whole binary message, sent in order after the ones before it.
    // Ignored unless open and not closing.
    virtual void Send(std::vector<uint8_t> message) = 0;
    // True when nothing is queued or being written: what the caller holds back
    // meanwhile can leave together in one message.
    virtual bool Idle() const = 0;
    // Sends what is queued, then closes; a connection still being made is
    // abandoned. Ends with a closed event (requested).
    virtual void Close() = 0;
    // Drops the connection at once without a closed event (the client is going away).
    virtual void Abandon() = 0;
    // Runs ready network work (unless the context is shared and its owner
    // polls it) and appends what happened since the last poll, in order.
    virtual void Poll(std::vector<TransportEvent>& events) = 0;
};

// The platform's transport. With a shared context its owner polls it
// (PollNetworkContext); without one the transport makes its own.
std::unique_ptr<Transport> CreateTransport(std::shared_ptr<NetworkContext> context);

}  // namespace pool::net
