// The metrics page in Prometheus' text format: every family typed once, label
// values escaped, the lobby series bounded, the latency histogram cumulative.
#include <gtest/gtest.h>

#include <sstream>

#include "server/Metrics.h"

namespace pool::server {
namespace {

// Counts the lines that begin with the prefix. Searching backwards from position 0 can match only
// at the start of the line, so the same text further along does not count.
int Lines(const std::string& page, const std::string& prefix) {
    std::istringstream in(page);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Seats expired and relay latency are left unset here, yet their TYPE lines are still expected: a
// family is announced even when nothing has happened.
TEST(Metrics, PageCarriesEveryFamilyOnceWithItsType) {
    ServerStats stats;
    stats.connections = 3;
    stats.rooms = 1;
    stats.messagesIn = 10;
    stats.messagesOut = 12;
    stats.bytesIn = 400;
    stats.bytesOut = 480;
    stats.rejectsByReason["message rate exceeded"] = 2;
    stats.directoryOperations["reserve"] = 5;
    stats.directoryErrors["reserve"] = 1;
    stats.seatsAway = 2;
    stats.rejoins = 4;
    stats.rejoinsRefusedByReason["unknown or expired seat"] = 1;
    stats.eventsByName["table repaired"] = 3;
    std::string page = FormatMetrics(stats, {{{"1.0", "Lobby1"}, 2}});
    // Each entry holds the name and the type, so a wrong type gives a count of 0 and a family
    // announced twice gives 2.
    for (const char* family :
         {"pool_connections gauge", "pool_rooms gauge", "pool_players gauge", "pool_messages_received_total counter",
          "pool_messages_sent_total counter", "pool_received_bytes_total counter", "pool_sent_bytes_total counter",
          "pool_rejects_total counter", "pool_relay_latency_seconds histogram",
          "pool_directory_operations_total counter", "pool_directory_errors_total counter", "pool_seats_away gauge",
          "pool_rejoins_total counter", "pool_seats_expired_total counter", "pool_rejoins_refused_total counter",
          "pool_events_total counter"})
        EXPECT_EQ(Lines(page, std::string("# TYPE ") + family), 1) << family;
    // The line breaks on both sides pin the whole line: without the last one, a value of 30 would
    // also match.
    EXPECT_NE(page.find("\npool_connections 3\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_players{version=\"1.0\",lobby=\"Lobby1\"} 2\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_rejects_total{reason=\"message rate exceeded\"} 2\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_sent_bytes_total 480\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_directory_errors_total{operation=\"reserve\"} 1\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_seats_away 2\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_rejoins_total 4\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_rejoins_refused_total{reason=\"unknown or expired seat\"} 1\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_events_total{name=\"table repaired\"} 3\n"), std::string::npos);
    // The text format requires the last line to end with a line feed too.
    EXPECT_EQ(page.back(), '\n');
}

TEST(Metrics, LabelValuesFromClientsAreEscaped) {
    // Quote, backslash and line feed get their escape sequences, while the tab, which has none in
    // this format, becomes a question mark.
    EXPECT_EQ(EscapeLabelValue("a\"b\\c\nd\te"), "a\\\"b\\\\c\\nd?e");
    // The lobby name closes the label and starts a line of its own. Written unescaped it would
    // show up as a separate sample called fake.
    std::string page = FormatMetrics({}, {{{"1.0", "x\"} 99\nfake 1"}, 1}});
    EXPECT_EQ(Lines(page, "fake"), 0);
    EXPECT_NE(page.find("lobby=\"x\\\"} 99\\nfake 1\"} 1\n"), std::string::npos);
}

TEST(Metrics, LobbiesPastTheBoundAreSummedUnderOther) {
    PlayersPerLobby players;
    // Ten one-player lobbies more than the bound, and Busy on top, make eleven too many. Busy
    // keeps its series, so the eleven left over have one player each and (other) shows 11.
    for (int i = 0; i < int(kMaxLobbySeries) + 10; ++i) players[{"1.0", "L" + std::to_string(1000 + i)}] = 1;
    players[{"1.0", "Busy"}] = 50;
    std::string page = FormatMetrics({}, players);
    // The bound itself plus the one line for (other).
    EXPECT_EQ(Lines(page, "pool_players{"), int(kMaxLobbySeries) + 1);
    EXPECT_NE(page.find("pool_players{version=\"1.0\",lobby=\"Busy\"} 50\n"), std::string::npos)
        << "the busiest lobbies keep their own series";
    EXPECT_NE(page.find("pool_players{version=\"1.0\",lobby=\"(other)\"} 11\n"), std::string::npos);
}

TEST(Metrics, RelayLatencyBucketsAreCumulativeAndEndInTheCount) {
    ServerStats stats;
    // Each bucket counts everything up to its limit: one value up to 0.0001, three up to 0.0005
    // with the two of 0.0003, four up to 0.005. The 2.0 lies above the 1 second limit, so that
    // bucket stays at 4 and only +Inf reaches 5.
    for (double s : {0.00005, 0.0003, 0.0003, 0.004, 2.0}) stats.relayLatency.Observe(s);
    std::string page = FormatMetrics(stats, {});
    EXPECT_NE(page.find("pool_relay_latency_seconds_bucket{le=\"0.0001\"} 1\n"), std::string::npos);
    EXPECT_NE(page.find("pool_relay_latency_seconds_bucket{le=\"0.0005\"} 3\n"), std::string::npos);
    EXPECT_NE(page.find("pool_relay_latency_seconds_bucket{le=\"0.005\"} 4\n"), std::string::npos);
    EXPECT_NE(page.find("pool_relay_latency_seconds_bucket{le=\"1\"} 4\n"), std::string::npos);
    EXPECT_NE(page.find("pool_relay_latency_seconds_bucket{le=\"+Inf\"} 5\n"), std::string::npos);
    EXPECT_NE(page.find("pool_relay_latency_seconds_count 5\n"), std::string::npos);
}

}  // namespace
}  // namespace pool::server
