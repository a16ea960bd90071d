#pragma once
// What the room logic needs from the transport: send an encoded message to a
// connection, or close it. The WebSocket server and the tests implement it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pool::server {

using ConnectionId = uint64_t;
// The transport's own handle of a connection (its session, say), given to the room logic
// with the connection and passed back with what is sent to it, so that the transport need
// not look the connection up. It must stay valid until the transport reports the connection
// gone or released, or the room logic closes it. 0: none.
using PeerHandle = uintptr_t;
// An encoded message, shared between every receiver of the same relay.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class Outbox {
public:
    virtual ~Outbox() = default;
    // Queues one whole binary message for the connection, in order.
    virtual void Send(ConnectionId connection, const SharedBytes& bytes) = 0;
    // The same for a connection that came with a handle (never 0): what is relayed to a room's members.
    virtual void SendTo(PeerHandle peer, ConnectionId connection, const SharedBytes& bytes) {
        (void)peer;
        Send(connection, bytes);
    }
    // Closes the connection after its queued messages; the logic has already forgotten it.
    virtual void Close(ConnectionId connection, std::string_view reason) = 0;
};

}  // namespace pool::server
