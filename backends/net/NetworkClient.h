#pragma once
// The online backend of the multiplayer interface: speaks the wire protocol
// to pool-server over a WebSocket, polled on the main thread by Service().
// A connection that drops in a room (closed, or the server silent for the
// idle time) is re-made by itself with back-off for as long as the server
// holds the seat, and the seat is taken back with its token: InRoom() stays
// true meanwhile and the sink hears OnReconnecting, then OnRejoined or
// OnRejoinFailed (docs/protocol.md, "Seats held through a drop"). With ticked
// sending (the engine's network tick) the game's room traffic leaves as one
// message per tick; otherwise each Service() sends what is queued.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "backends/net/ClientSettings.h"
#include "platform/Multiplayer.h"

namespace pool::net {

// An event loop that several clients share (see ClientSettings::context).
std::shared_ptr<NetworkContext> CreateNetworkContext();
// Runs the shared loop's ready work without waiting: reads, writes, connects.
void PollNetworkContext(NetworkContext& context);
// Sleeps on the shared loop's sockets until something is ready or the time-out
// passes, then runs what is ready (a client that waits, as a game does, instead of polling).
void WaitNetworkContext(NetworkContext& context, std::chrono::microseconds timeout);

std::unique_ptr<platform::MultiplayerClient> CreateNetworkClient(const ClientSettings& settings);

// What a network client has put on and taken off the wire since it was made,
// across reconnections. A frame is one WebSocket message (a bundle counts once);
// payload bytes are the frames' contents; header bytes are their WebSocket
// framing (with the client's mask on what it sends). Pings and the close
// handshake are not counted.
struct TrafficCounters {
    int64_t messagesSent = 0;
    int64_t framesSent = 0;
    int64_t payloadBytesSent = 0;
    int64_t headerBytesSent = 0;
    int64_t messagesReceived = 0;
    int64_t framesReceived = 0;
    int64_t payloadBytesReceived = 0;
    int64_t headerBytesReceived = 0;
};

// The counters of a client made by CreateNetworkClient; nothing for any other client.
std::optional<TrafficCounters> TrafficOf(const platform::MultiplayerClient& client);

}  // namespace pool::net
