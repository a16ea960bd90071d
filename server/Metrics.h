#pragma once
// The server's counters in the Prometheus text exposition format (version
// 0.0.4), as served on GET /metrics. Pure formatting: no sockets.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "server/ServerStats.h"

namespace pool::server {

// Players per lobby at the moment of the scrape, keyed by (game version, lobby name).
using PlayersPerLobby = std::map<std::pair<std::string, std::string>, int64_t>;

// At most this many lobbies get a series of their own; the rest are summed
// under lobby="(other)", so clients choosing lobby names cannot grow the page.
inline constexpr size_t kMaxLobbySeries = 64;

std::string FormatMetrics(const ServerStats& stats, const PlayersPerLobby& players);

// A label value with backslash, double quote and line feed escaped; other
// control bytes become '?'.
std::string EscapeLabelValue(const std::string& value);

}  // namespace pool::server
