#pragma once
// Counters of the server, printable on demand and logged every minute, and
// served in Prometheus' text format by the metrics endpoint (server/Metrics.h).
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace pool::server {

// Cumulative histogram of seconds with fixed bounds (Prometheus' "le" buckets).
struct LatencyHistogram {
    static constexpr std::array<double, 12> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                       0.01,   0.025,   0.05,   0.1,   0.25,   1.0};
    std::array<uint64_t, kBounds.size()> counts{};  // observations <= kBounds[i] (not cumulative here)
    uint64_t count = 0;
    double sum = 0.0;

    void Observe(double seconds);
    void Add(const LatencyHistogram& other);
};

struct ServerStats {
    int64_t connections = 0;
    int64_t rooms = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t bytesIn = 0;   // WebSocket payload bytes read
    uint64_t bytesOut = 0;  // WebSocket payload bytes written
    std::map<std::string, uint64_t> rejectsByReason;
    // From reading a relayed message to its copy leaving for another player (seconds).
    LatencyHistogram relayLatency;
    // Operations on a shared room directory, and those that failed, by operation.
    std::map<std::string, uint64_t> directoryOperations;
    std::map<std::string, uint64_t> directoryErrors;
    int64_t seatsAway = 0;       // seats held for a dropped connection right now
    uint64_t rejoins = 0;        // seats taken back
    uint64_t seatsExpired = 0;   // held seats given up: grace over, or too much traffic kept
    std::map<std::string, uint64_t> rejoinsRefusedByReason;
    std::map<std::string, uint64_t> eventsByName;  // counted for clients (count event)

    // One line: "connections 3, rooms 1, messages in 10, out 12, rejects 1 (message rate exceeded 1)",
    // then ", seats away 1, rejoins 2, seats expired 0" and the refused rejoins and events, when any.
    std::string Format() const;
    // Adds another event loop's figures to these (a process's stats are the sum over its loops).
    void Add(const ServerStats& other);
};

}  // namespace pool::server
