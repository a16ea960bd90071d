#include "server/ServerStats.h"

namespace pool::server {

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

}  // namespace pool::server
