#pragma once
// Counters of the server, printable on demand and logged every minute.
#include <cstdint>
#include <map>
#include <string>

namespace pool::server {

struct ServerStats {
    int64_t connections = 0;
    int64_t rooms = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    std::map<std::string, uint64_t> rejectsByReason;

    // One line: "connections 3, rooms 1, messages in 10, out 12, rejects 1 (message rate exceeded 1)".
    std::string Format() const;
};

}  // namespace pool::server
