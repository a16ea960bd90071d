#include "server/Metrics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pool::server {
namespace {

// Shortest form for the fixed bucket bounds ("0.0005"), enough digits for sums.
std::string Number(double value, int digits = 6) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

void Family(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

void Sample(std::string& out, const std::string& name, const std::string& labels, const std::string& value) {
    out += name;
    if (!labels.empty()) out += '{' + labels + '}';
    out += ' ';
    out += value;
    out += '\n';
}

void ByLabel(std::string& out, const char* name, const char* help, const char* label,
             const std::map<std::string, uint64_t>& counts) {
    Family(out, name, "counter", help);
    for (const auto& [key, count] : counts)
        Sample(out, name, std::string(label) + "=\"" + EscapeLabelValue(key) + '"', std::to_string(count));
}

}  // namespace

std::string EscapeLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        if (ch == '\\') out += "\\\\";
        else if (ch == '"') out += "\\\"";
        else if (ch == '\n') out += "\\n";
        else if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) out += '?';
        else out += ch;
    }
    return out;
}

std::string FormatMetrics(const ServerStats& stats, const PlayersPerLobby& players) {
    std::string out;
    Family(out, "pool_connections", "gauge", "Open player connections.");
    Sample(out, "pool_connections", "", std::to_string(stats.connections));
    Family(out, "pool_rooms", "gauge", "Open rooms.");
    Sample(out, "pool_rooms", "", std::to_string(stats.rooms));

    Family(out, "pool_players", "gauge", "Players in a lobby or in one of its rooms, by game version and lobby.");
    std::vector<std::pair<int64_t, std::pair<std::string, std::string>>> lobbies;
    for (const auto& [key, count] : players) lobbies.push_back({count, key});
    std::stable_sort(lobbies.begin(), lobbies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::map<std::string, int64_t> otherByVersion;
    for (size_t i = 0; i < lobbies.size(); ++i) {
        const auto& [count, key] = lobbies[i];
        if (i < kMaxLobbySeries) {
            Sample(out, "pool_players",
                   "version=\"" + EscapeLabelValue(key.first) + "\",lobby=\"" + EscapeLabelValue(key.second) + '"',
                   std::to_string(count));
        } else {
            otherByVersion[key.first] += count;
        }
    }
    for (const auto& [version, count] : otherByVersion)
        Sample(out, "pool_players", "version=\"" + EscapeLabelValue(version) + "\",lobby=\"(other)\"",
               std::to_string(count));

    Family(out, "pool_messages_received_total", "counter", "Protocol messages received from players.");
    Sample(out, "pool_messages_received_total", "", std::to_string(stats.messagesIn));
    Family(out, "pool_messages_sent_total", "counter", "Protocol messages sent to players.");
    Sample(out, "pool_messages_sent_total", "", std::to_string(stats.messagesOut));
    Family(out, "pool_received_bytes_total", "counter", "WebSocket payload bytes received from players.");
    Sample(out, "pool_received_bytes_total", "", std::to_string(stats.bytesIn));
    Family(out, "pool_sent_bytes_total", "counter", "WebSocket payload bytes sent to players.");
    Sample(out, "pool_sent_bytes_total", "", std::to_string(stats.bytesOut));
    ByLabel(out, "pool_rejects_total", "Connections refused or closed for breaking a rule, by reason.", "reason",
            stats.rejectsByReason);

    const LatencyHistogram& h = stats.relayLatency;
    Family(out, "pool_relay_latency_seconds", "histogram",
           "From reading a relayed message to its copy leaving for another player.");
    uint64_t cumulative = 0;
    for (size_t i = 0; i < h.kBounds.size(); ++i) {
        cumulative += h.counts[i];
        Sample(out, "pool_relay_latency_seconds_bucket", "le=\"" + Number(h.kBounds[i]) + '"',
               std::to_string(cumulative));
    }
    Sample(out, "pool_relay_latency_seconds_bucket", "le=\"+Inf\"", std::to_string(h.count));
    Sample(out, "pool_relay_latency_seconds_sum", "", Number(h.sum, 12));
    Sample(out, "pool_relay_latency_seconds_count", "", std::to_string(h.count));

    Family(out, "pool_seats_away", "gauge", "Seats held for a player whose connection dropped.");
    Sample(out, "pool_seats_away", "", std::to_string(stats.seatsAway));
    Family(out, "pool_rejoins_total", "counter", "Held seats taken back by their player.");
    Sample(out, "pool_rejoins_total", "", std::to_string(stats.rejoins));
    Family(out, "pool_seats_expired_total", "counter", "Held seats given up: their grace ran out or too much was kept.");
    Sample(out, "pool_seats_expired_total", "", std::to_string(stats.seatsExpired));
    ByLabel(out, "pool_rejoins_refused_total", "Rejoins refused, by reason.", "reason", stats.rejoinsRefusedByReason);
    ByLabel(out, "pool_events_total", "Events counted for the games (a table repaired, say), by name.", "name",
            stats.eventsByName);

    ByLabel(out, "pool_directory_operations_total", "Operations on the shared room directory, by operation.",
            "operation", stats.directoryOperations);
    ByLabel(out, "pool_directory_errors_total", "Failed operations on the shared room directory, by operation.",
            "operation", stats.directoryErrors);
    return out;
}

}  // namespace pool::server
