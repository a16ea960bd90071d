/*
 * Turns the server's counters into one line of text and merges the counters of several event loops
 * into one total. Latencies are sorted into buckets as they are observed, and merging adds buckets
 * and named counts pairwise. Nothing here locks, so one object must not be changed on one thread
 * while another uses it.
 */
#include "server/ServerStats.h"

namespace pool::server {

// An observation raises at most one bucket, the first whose bound it does not exceed: 0.0003 s
// lands in index 2 (0.0005). Above 1.0 s no bucket takes it, so count can exceed the sum of
// counts.
void LatencyHistogram::Observe(double seconds) {
    ++count;
    sum += seconds;
    for (size_t i = 0; i < kBounds.size(); ++i)
        if (seconds <= kBounds[i]) {
            ++counts[i];
            return;
        }
}

std::string ServerStats::Format() const {
    // Summed before the line is built because the total is printed ahead of its breakdown.
    uint64_t rejects = 0;
    std::string detail;
    for (const auto& [reason, count] : rejectsByReason) {
        rejects += count;
        if (!detail.empty()) detail += ", ";
        detail += reason + " " + std::to_string(count);
    }
    std::string line = "connections " + std::to_string(connections) + ", rooms " + std::to_string(rooms) +
                       ", messages in " + std::to_string(messagesIn) + ", out " + std::to_string(messagesOut) +
                       ", rejects " + std::to_string(rejects);
    if (!detail.empty()) line += " (" + detail + ")";
    line += ", seats away " + std::to_string(seatsAway) + ", rejoins " + std::to_string(rejoins) + ", seats expired " +
            std::to_string(seatsExpired);
    auto list = [](const std::map<std::string, uint64_t>& counts) {
        std::string out;
        for (const auto& [name, count] : counts) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(count);
        return out;
    };
    if (!rejoinsRefusedByReason.empty()) line += ", rejoins refused (" + list(rejoinsRefusedByReason) + ")";
    if (!eventsByName.empty()) line += ", events (" + list(eventsByName) + ")";
    return line;
}

void LatencyHistogram::Add(const LatencyHistogram& other) {
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += other.counts[i];
    count += other.count;
    sum += other.sum;
}

void ServerStats::Add(const ServerStats& other) {
    auto addAll = [](std::map<std::string, uint64_t>& to, const std::map<std::string, uint64_t>& from) {
        // A key missing on this side starts at zero, so names seen by one loop alone survive the
        // merge.
        for (const auto& [key, value] : from) to[key] += value;
    };
    connections += other.connections;
    rooms += other.rooms;
    messagesIn += other.messagesIn;
    messagesOut += other.messagesOut;
    bytesIn += other.bytesIn;
    bytesOut += other.bytesOut;
    addAll(rejectsByReason, other.rejectsByReason);
    relayLatency.Add(other.relayLatency);
    addAll(directoryOperations, other.directoryOperations);
    addAll(directoryErrors, other.directoryErrors);
    seatsAway += other.seatsAway;
    rejoins += other.rejoins;
    seatsExpired += other.seatsExpired;
    addAll(rejoinsRefusedByReason, other.rejoinsRefusedByReason);
    addAll(eventsByName, other.eventsByName);
}

}  // namespace pool::server
