#pragma once
// An outbox that keeps every message sent to each connection, decoded, and
// the connections closed, for tests of the room logic without sockets.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/Messages.h"
#include "server/Outbox.h"

namespace pool::server {

class RecordingOutbox : public Outbox {
public:
    void Send(ConnectionId connection, const SharedBytes& bytes) override {
        net::DecodeResult r = net::Decode(*bytes);
        EXPECT_TRUE(r.message) << "server sent an undecodable message: " << r.error;
        if (r.message) received[connection].push_back(std::move(*r.message));
    }
    void Close(ConnectionId connection, std::string_view reason) override {
        closed[connection] = std::string(reason);
    }

    // Takes the messages received so far by a connection.
    std::vector<net::Message> Take(ConnectionId connection) {
        std::vector<net::Message> out = std::move(received[connection]);
        received[connection].clear();
        return out;
    }

    std::map<ConnectionId, std::vector<net::Message>> received;
    std::map<ConnectionId, std::string> closed;
};

}  // namespace pool::server
