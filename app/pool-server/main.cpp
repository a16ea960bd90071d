// pool-server: the multiplayer service. Options are listed by --help.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <algorithm>

#include "common/Log.h"
#include "server/WebSocketServer.h"

namespace {

const char* kUsage =
    "usage: pool-server [--bind ADDRESS] [--port N] [--max-per-address N] [--max-rooms N]\n"
    "                   [--rate MESSAGES_PER_SECOND] [--burst MESSAGES] [--max-buffered N]\n"
    "                   [--idle-timeout SECONDS] [--handshake-timeout SECONDS] [--hello-timeout SECONDS]\n"
    "                   [--stats-interval SECONDS] [--exit-when-idle SECONDS] [--rejoin-grace SECONDS]\n"
    "                   [--metrics-port N] [--threads N]\n"
    "                   [--max-buffered-bytes BYTES] [--max-server-buffered-bytes BYTES]\n"
    "                   [--directory redis://HOST:PORT --node-id ID --public-address HOST:PORT]\n"
    "defaults: --bind 127.0.0.1 --port 7350 --max-per-address 64 --max-rooms 20000 --rate 1000 --burst 2000\n"
    "          --max-buffered 10000 --idle-timeout 4 --handshake-timeout 5 --hello-timeout 10 --stats-interval 60\n"
    "          --exit-when-idle 0 (never; otherwise stop after that long with no connection)\n"
    "          --metrics-port: serve GET /metrics (Prometheus text) on the bind address and that port (none by default)\n"
    "          --threads: event loops (default: the machine's cores), each with its own connections and rooms\n"
    "          --rejoin-grace 20 --max-buffered-bytes 1048576 --max-server-buffered-bytes 268435456\n"
    "          --directory: share rooms and player counts with other nodes through Redis; a random join\n"
    "          takes the oldest open room on any node (players are sent to its --public-address)\n"
    "signals: SIGINT/SIGTERM stop cleanly, SIGUSR1 logs the stats line\n";

bool ParseNumber(std::string_view text, double& out) {
    char* end = nullptr;
    std::string s(text);
    out = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    pool::server::ServerSettings settings;
    settings.threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "pool-server: " << arg << " needs a value\n" << kUsage;
            return 2;
        }
        std::string_view value = argv[++i];
        if (arg == "--bind") {
            settings.bindAddress = std::string(value);
            continue;
        }
        if (arg == "--directory" || arg == "--node-id" || arg == "--public-address") {
            (arg == "--directory" ? settings.directoryUrl : arg == "--node-id" ? settings.nodeId : settings.publicAddress) =
                std::string(value);
            continue;
        }
        double n = 0;
        if (!ParseNumber(value, n)) {
            std::cerr << "pool-server: bad number for " << arg << ": " << value << "\n";
            return 2;
        }
        if (arg == "--port" && n <= 65535) settings.port = static_cast<uint16_t>(n);
        else if (arg == "--max-per-address") settings.maxConnectionsPerAddress = static_cast<int>(n);
        else if (arg == "--max-rooms") settings.limits.maxRooms = static_cast<size_t>(n);
        else if (arg == "--rate") settings.limits.messagesPerSecond = n;
        else if (arg == "--burst") settings.limits.messageBurst = n;
        else if (arg == "--max-buffered") settings.limits.maxBufferedPerRoom = static_cast<size_t>(n);
        else if (arg == "--idle-timeout") settings.idleTimeoutSeconds = n;
        else if (arg == "--handshake-timeout") settings.handshakeTimeoutSeconds = n;
        else if (arg == "--hello-timeout") settings.limits.helloTimeoutSeconds = n;
        else if (arg == "--stats-interval") settings.statsLogIntervalSeconds = n;
        else if (arg == "--exit-when-idle") settings.exitWhenIdleSeconds = n;
        else if (arg == "--metrics-port" && n <= 65535) settings.metricsPort = static_cast<int>(n);
        else if (arg == "--threads") {
            if (n < 1 || n > 1024) {
                std::cerr << "pool-server: --threads must be 1 to 1024\n";
                return 2;
            }
            settings.threads = static_cast<int>(n);
        }
        else if (arg == "--rejoin-grace") settings.limits.rejoinGraceSeconds = n;
        else if (arg == "--max-buffered-bytes") settings.limits.maxBufferedBytesPerRoom = static_cast<size_t>(n);
        else if (arg == "--max-server-buffered-bytes") settings.limits.maxBufferedBytesTotal = static_cast<size_t>(n);
        else {
            std::cerr << "pool-server: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (!settings.directoryUrl.empty() && (settings.nodeId.empty() || settings.publicAddress.empty())) {
        std::cerr << "pool-server: --directory needs --node-id and --public-address\n";
        return 2;
    }
    pool::server::WebSocketServer server(settings);
    if (!server.Start()) return 1;
    server.HandleSignals();
    server.Run();
    return 0;
}
