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
    int64_t seatsAway = 0;       // seats held for a dropped connection right now
    uint64_t rejoins = 0;        // seats taken back
    uint64_t seatsExpired = 0;   // held seats given up: grace over, or too much traffic kept
    std::map<std::string, uint64_t> rejoinsRefusedByReason;
    std::map<std::string, uint64_t> eventsByName;  // counted for clients (count event)

    // One line: "connections 3, rooms 1, messages in 10, out 12, rejects 1 (message rate exceeded 1)",
    // then ", seats away 1, rejoins 2, seats expired 0" and the refused rejoins and events, when any.
    std::string Format() const;
};

}  // namespace pool::server
