#pragma once
// What the room logic needs from the transport: send an encoded message to a
// connection, or close it. The WebSocket server and the tests implement it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pool::server {

using ConnectionId = uint64_t;
// An encoded message, shared between every receiver of the same relay.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class Outbox {
public:
    virtual ~Outbox() = default;
    // Queues one whole binary message for the connection, in order.
    virtual void Send(ConnectionId connection, const SharedBytes& bytes) = 0;
    // Closes the connection after its queued messages; the logic has already forgotten it.
    virtual void Close(ConnectionId connection, std::string_view reason) = 0;
};

}  // namespace pool::server
