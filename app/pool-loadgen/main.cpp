// pool-loadgen: simulated player pairs against a pool-server on this machine.
// Each pair connects, joins a lobby, creates or random-joins a two-player
// room, then exchanges remote calls and sync at game-like rates, and leaves.
// Prints throughput, round-trip percentiles and errors. Rates are divided by
// the seconds actually measured, which near saturation run past those asked.
// With several nodes (--nodes) the two players of a pair start on different
// nodes, so that they meet only through the shared directory; a player sent to
// another node follows there as the game's client does.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/net/NetworkClient.h"
#include "common/Log.h"

namespace {

using namespace pool;
using Clock = std::chrono::steady_clock;

struct Options {
    net::ClientSettings server;
    std::vector<net::ClientSettings> nodes;  // --nodes: players spread over these instead of --server
    int pairs = 1000;
    double seconds = 5.0;
    double framesPerSecond = 20.0;  // simulated game frames per client per second
    int callsPerFrame = 3;          // buffered replace-latest setter calls per frame (the HUD's timer, name, avatar)
    int syncEvery = 2;              // frames between two sync messages
    int pingEvery = 4;              // frames between two timed ping calls (answered by the partner)
    int threads = 2;
    bool idle = false;  // only connect and hold (memory per idle client)
    int serverPid = 0;
    // "frames": every client sends at --fps; "match": the traffic of an online
    // match (aim, shot, balls streamed while they move, rest), see MatchTraffic.
    bool matchMix = false;
    // Clients sleep on their sockets until traffic or their next send is due, as
    // a game does; otherwise each thread polls its clients in a busy loop.
    bool waitOnSockets = false;
};

// The online match's traffic, from the game's measured figures: the player on
// turn aims for kAimSeconds sending its turn-timer setter 9 times a second; the
// shot is one call to all; then the leader streams the moving balls' states for
// kMovingSeconds (about 52 states a second), sends every ball's state at rest,
// and the other peer answers with its table hash; the turn passes. As the
// game's network tick does, each client sends what is due as one message per
// tick, 20 a second; only the answer to a timed call leaves at once, so that
// the round trip measures the server rather than the tick.
constexpr double kAimSeconds = 3.0;
constexpr double kMovingSeconds = 10.0;   // the measured rest time of a shot
constexpr double kTimerSetterRate = 9.0;  // calls per second from the peer on turn
constexpr double kStreamRate = 20.0;      // state ticks per second while balls move
constexpr int kBallCount = 16;

const platform::LobbyDescriptor kLobby{"LoadLobby", platform::LobbyType::sqlFilter};

struct Totals {
    uint64_t callsSent = 0;
    uint64_t callsReceived = 0;
    uint64_t syncsSent = 0;
    uint64_t syncsReceived = 0;
    uint64_t errors = 0;
    int roomsFull = 0;
    int connected = 0;
    uint64_t passes = 0;  // passes of a thread over all its clients during the measurement
    int64_t framesSent = 0;     // WebSocket messages the clients sent during the measurement
    int64_t messagesSent = 0;   // protocol messages in them
    std::vector<double> rttMicros;
};

Clock::time_point gStart;
// Clients sent to another node (the network client logs each move).
std::atomic<uint64_t> gMoves{0};
int32_t MicrosSinceStart() {
    return int32_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - gStart).count());
}

class Bot : public platform::MultiplayerSink {
public:
    Bot(const net::ClientSettings& settings, int pair, bool creator, Totals& totals)
        : client(net::CreateNetworkClient(settings)), pair_(pair), creator_(creator), totals_(totals) {
        client->SetSink(this);
        client->SetLocalPlayerName((creator ? "A" : "B") + std::to_string(pair));
    }

    // Matchmaking steps; B starts looking once its partner has a room.
    void Step(bool partnerInRoom, bool idle, Clock::time_point now) {
        if (joinedLobby_ && !idle && !asked_ && (creator_ || partnerInRoom) && now >= retryAt_) {
            asked_ = true;
            if (creator_) client->CreateRoom("load " + std::to_string(pair_), {2, true, true, true});
            else client->JoinRandomRoom();
        }
    }
    // Game traffic at the configured rates while the room holds two players.
    void Traffic(const Options& o, Clock::time_point now) {
        if (!client->InRoom() || client->RoomPlayerCount() < 2) return;
        auto period = std::chrono::microseconds(int64_t(1e6 / o.framesPerSecond));
        // Spread the bots over the first frame so they do not all send in step.
        if (nextFrame_ == Clock::time_point{}) nextFrame_ = now + std::chrono::microseconds(rand() % period.count());
        if (now < nextFrame_) return;
        nextFrame_ += period;
        ++frame_;
        for (int i = 0; i < o.callsPerFrame; ++i) {
            client->SendRpc(20 + i, "SetTimer_RPC", {platform::RpcArg{float(frame_)}},
                            {platform::RpcTarget::allBuffered, 0, true});
            ++totals_.callsSent;
        }
        if (o.pingEvery > 0 && frame_ % o.pingEvery == 0) {
            client->SendRpc(1, "Ping_RPC", {platform::RpcArg{MicrosSinceStart()}}, {platform::RpcTarget::others});
            ++totals_.callsSent;
        }
        if (o.syncEvery > 0 && frame_ % o.syncEvery == 0) {
            client->SendSync(client->IsMasterClient() ? 10 : 11, {{1, 0, 2}, Quaternion::Identity(), {3, 0, 1}, {}});
            ++totals_.syncsSent;
        }
    }

    // The match mix (see kAimSeconds): both peers of a pair keep the same clock
    // from the moment their room is full; player 1 leads and streams the balls.
    void MatchTraffic(Clock::time_point now) {
        if (!client->InRoom() || client->RoomPlayerCount() < 2) return;
        const double cycle = kAimSeconds + kMovingSeconds;
        if (matchStart_ == Clock::time_point{}) {
            // Matches on a server are at every point of their cycle, not all shooting at once: each
            // room starts at its own point, drawn from its name (which both of its players know),
            // and what the cycle would have sent before that point counts as sent.
            const double phase = double(std::hash<std::string>{}(client->RoomName()) % 10007) / 10007.0 * cycle;
            matchStart_ = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(phase));
            if (phase < kAimSeconds) {
                settersSent_ = int64_t(phase * kTimerSetterRate);
            } else {
                shotsSent_ = 1;
                ticksSent_ = std::min<int64_t>(int64_t((phase - kAimSeconds) * kStreamRate) + 1,
                                               int64_t(kMovingSeconds * kStreamRate));
            }
            client->SetTickedSending(true);
            nextTick_ = now + std::chrono::microseconds(rand() % 50000);
            nextPing_ = nextTick_;
        }
        const bool leader = client->IsMasterClient();
        const double t = std::chrono::duration<double>(now - matchStart_).count();
        const int64_t shot = int64_t(t / cycle);
        const double inCycle = t - double(shot) * cycle;
        // Players take turns: even shots are the leader's.
        const bool onTurn = (shot % 2 == 0) == leader;
        if (inCycle < kAimSeconds) {
            if (onTurn && inCycle * kTimerSetterRate >= double(settersSent_ + 1) - 1e-9) {
                ++settersSent_;
                client->SendRpc(20, "SetTimer_RPC", {platform::RpcArg{float(inCycle)}},
                                {platform::RpcTarget::allBuffered, 0, true});
                ++totals_.callsSent;
            }
        } else {
            if (shotsSent_ <= shot) {
                shotsSent_ = shot + 1;
                settersSent_ = 0;
                ticksSent_ = 0;
                if (onTurn) {
                    client->SendRpc(2, "LaunchBall_RPC", {platform::RpcArg{Vector3{1, 0, 0.5f}}},
                                    {platform::RpcTarget::all});
                    ++totals_.callsSent;
                }
            }
            const double moving = inCycle - kAimSeconds;
            if (leader) {
                const int64_t ticksDue = std::min<int64_t>(int64_t(moving * kStreamRate) + 1,
                                                           int64_t(kMovingSeconds * kStreamRate));
                for (; ticksSent_ < ticksDue; ++ticksSent_) {
                    // 2 or 3 moving balls a tick: about 52 states a second.
                    int balls = ticksSent_ % 5 == 4 ? 2 : 3;
                    if (ticksSent_ % 10 == 9) balls = 2;
                    for (int b = 0; b < balls; ++b) {
                        client->SendSync(100 + b, {{float(b), 0, 1}, Quaternion::Identity(), {1, 0, 1}, {}});
                        ++totals_.syncsSent;
                    }
                }
            }
            if (restShot_ < shot && moving >= kMovingSeconds - 0.05) {
                restShot_ = shot;
                if (leader) {
                    for (int b = 0; b < kBallCount; ++b) {
                        client->SendSync(100 + b, {{float(b), 0, 1}, Quaternion::Identity(), {}, {}});
                        ++totals_.syncsSent;
                    }
                } else {
                    client->SendRpc(3, "TableHash_RPC", {platform::RpcArg{int32_t(shot)}}, {platform::RpcTarget::others});
                    ++totals_.callsSent;
                }
            }
        }
        if (now < nextTick_) return;
        nextTick_ += std::chrono::milliseconds(50);
        // A timed call and its answer every 0.2 s per client, for the round trip: made at a tick, it waits for none.
        if (now >= nextPing_) {
            nextPing_ += std::chrono::milliseconds(200);
            client->SendRpc(1, "Ping_RPC", {platform::RpcArg{MicrosSinceStart()}}, {platform::RpcTarget::others});
            ++totals_.callsSent;
        }
        client->SendTick();
    }

    // When this client next has something to send (the waiting loop sleeps until then at most).
    Clock::time_point NextSendDue(const Options& o) const {
        if (o.matchMix) return std::min(nextTick_, Clock::now() + std::chrono::milliseconds(10));
        return nextFrame_;
    }

    void OnConnectedToMaster() override {
        ++totals_.connected;
        client->JoinLobby(&kLobby);
    }
    void OnJoinedLobby() override { joinedLobby_ = true; }
    void OnJoinedRoom() override {}
    void OnJoinRandomFailed(int16_t, std::string_view) override {
        // The partner's room may not be visible yet, or another B took it: look again shortly.
        asked_ = false;
        retryAt_ = Clock::now() + std::chrono::milliseconds(20);
    }
    void OnCreateRoomFailed(int16_t, std::string_view message) override {
        ++totals_.errors;
        LogError("loadgen: create room failed: " + std::string(message));
    }
    void OnLeftRoom() override {}
    void OnDisconnected(platform::DisconnectCause cause) override {
        if (!leaving) {
            ++totals_.errors;
            LogError(std::string("loadgen: disconnected: ") + platform::ToString(cause));
        }
    }
    void OnPlayerEnteredRoom(int32_t) override {}
    void OnPlayerLeftRoom(int32_t) override {}
    void OnRpc(const platform::RpcCall& call) override {
        if (call.senderActor == client->LocalActorNumber()) return;
        ++totals_.callsReceived;
        if (call.method == "Ping_RPC") {
            client->SendRpc(1, "Pong_RPC", call.args, {platform::RpcTarget::actor, call.senderActor});
            ++totals_.callsSent;
            client->SendTick();  // the answer leaves at once (outside the match mix the client is not ticked)
        } else if (call.method == "Pong_RPC" && !call.args.empty()) {
            totals_.rttMicros.push_back(double(MicrosSinceStart() - std::get<int32_t>(call.args[0])));
        }
    }
    void OnInstantiate(const platform::InstantiateInfo&) override {}
    void OnDestroy(int32_t) override {}
    void OnSync(int32_t, const platform::SyncState&) override { ++totals_.syncsReceived; }

    std::unique_ptr<platform::MultiplayerClient> client;
    bool leaving = false;

private:
    int pair_;
    bool creator_;
    Totals& totals_;
    bool joinedLobby_ = false;
    bool asked_ = false;
    Clock::time_point retryAt_;
    Clock::time_point nextFrame_;
    int64_t frame_ = 0;
    Clock::time_point matchStart_;
    Clock::time_point nextPing_;
    Clock::time_point nextTick_;  // the match mix's next network tick
    int64_t shotsSent_ = 0;
    int64_t settersSent_ = 0;
    int64_t ticksSent_ = 0;
    int64_t restShot_ = -1;  // the last shot whose rest was sent
};

void RunThread(const Options& o, int firstPair, int pairCount, Totals& totals, std::atomic<int>& ready,
               std::atomic<bool>& go, Clock::time_point& measureStart) {
    std::shared_ptr<net::NetworkContext> shared = net::CreateNetworkContext();
    net::NetworkContext& context = *shared;
    // Pair p's creator starts on node p, its partner on the next one.
    auto nodeOf = [&](int index) {
        net::ClientSettings settings = o.nodes.empty() ? o.server : o.nodes[size_t(index) % o.nodes.size()];
        settings.context = shared;
        return settings;
    };
    std::vector<std::unique_ptr<Bot>> bots;
    for (int p = firstPair; p < firstPair + pairCount; ++p) {
        bots.push_back(std::make_unique<Bot>(nodeOf(p), p, true, totals));
        bots.push_back(std::make_unique<Bot>(nodeOf(p + 1), p, false, totals));
    }
    for (auto& b : bots) b->client->ConnectUsingSettings("load-1.0");
    auto setupDeadline = Clock::now() + std::chrono::seconds(30);
    bool reported = false;
    while (Clock::now() < setupDeadline) {
        auto now = Clock::now();
        int done = 0;
        net::PollNetworkContext(context);
        for (size_t i = 0; i < bots.size(); ++i) {
            bots[i]->client->Service();
            bool partnerInRoom = i % 2 == 1 && bots[i - 1]->client->InRoom();
            bots[i]->Step(partnerInRoom, o.idle, now);
            if (o.idle ? bots[i]->client->State() == platform::ClientState::joinedLobby
                       : bots[i]->client->InRoom() && bots[i]->client->RoomPlayerCount() == 2)
                ++done;
        }
        if (done == int(bots.size()) && !reported) {
            reported = true;
            ++ready;
        }
        if (go.load()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!reported) ++ready;
    while (!go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (size_t i = 0; i < bots.size(); i += 2)
        if (bots[i]->client->InRoom() && bots[i]->client->RoomPlayerCount() == 2) ++totals.roomsFull;
    for (auto& b : bots) {
        net::TrafficCounters t = net::TrafficOf(*b->client).value_or(net::TrafficCounters{});
        totals.framesSent -= t.framesSent;
        totals.messagesSent -= t.messagesSent;
    }
    auto end = measureStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    while (Clock::now() < end) {
        auto now = Clock::now();
        net::PollNetworkContext(context);
        Clock::time_point nextDue = end;
        for (auto& b : bots) {
            b->client->Service();
            if (o.idle) continue;
            if (o.matchMix) b->MatchTraffic(now);
            else b->Traffic(o, now);
            nextDue = std::min(nextDue, b->NextSendDue(o));
        }
        net::PollNetworkContext(context);
        ++totals.passes;
        if (o.idle) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (o.waitOnSockets) {
            auto wait = std::chrono::duration_cast<std::chrono::microseconds>(nextDue - Clock::now());
            if (wait.count() > 0) net::WaitNetworkContext(context, std::min(wait, std::chrono::microseconds(20000)));
        }
    }
    for (auto& b : bots) {
        net::TrafficCounters t = net::TrafficOf(*b->client).value_or(net::TrafficCounters{});
        totals.framesSent += t.framesSent;
        totals.messagesSent += t.messagesSent;
    }
    for (auto& b : bots) {
        b->leaving = true;
        b->client->LeaveRoom();
        b->client->Disconnect();
    }
    auto drain = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < drain) {
        bool any = false;
        net::PollNetworkContext(context);
        for (auto& b : bots) {
            b->client->Service();
            any |= b->client->State() != platform::ClientState::disconnected;
        }
        if (!any) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

long RssKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// User plus system CPU seconds the process has used.
double CpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields after the name start at the state (3rd); utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

const char* kUsage =
    "usage: pool-loadgen [--server HOST:PORT] [--pairs N] [--seconds S] [--fps N] [--calls-per-frame N]\n"
    "                    [--sync-every FRAMES] [--ping-every FRAMES] [--threads N] [--idle] [--server-pid PID]\n"
    "                    [--mix frames|match] [--wait] [--nodes HOST:PORT,HOST:PORT,...]\n"
    "defaults: --pairs 1000 --seconds 5 --fps 20 --calls-per-frame 3 --sync-every 2 --ping-every 4 --threads 2\n"
    "--mix match sends an online match's traffic (aim 3 s, balls streamed for 10 s, rest) instead of --fps frames;\n"
    "--wait makes clients sleep on their sockets as a game does instead of polling in a busy loop.\n"
    "--nodes spreads the players over several nodes sharing a directory: the two players of a pair start on\n"
    "different nodes and meet through it (a player sent to another node follows, as the game does).\n"
    "Traffic goes only to the server given (default 127.0.0.1:7350); run it on this machine.\n";

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.server = net::ClientSettingsFrom(argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> double {
            if (i + 1 >= argc) {
                std::cerr << kUsage;
                std::exit(2);
            }
            return std::atof(argv[++i]);
        };
        if (a == "--server") ++i;
        else if (a == "--pairs") o.pairs = int(value());
        else if (a == "--seconds") o.seconds = value();
        else if (a == "--fps") o.framesPerSecond = value();
        else if (a == "--calls-per-frame") o.callsPerFrame = int(value());
        else if (a == "--sync-every") o.syncEvery = int(value());
        else if (a == "--ping-every") o.pingEvery = int(value());
        else if (a == "--threads") o.threads = std::max(1, int(value()));
        else if (a == "--idle") o.idle = true;
        else if (a == "--server-pid") o.serverPid = int(value());
        else if (a == "--wait") o.waitOnSockets = true;
        else if (a == "--nodes" && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t comma = std::min(list.find(',', start), list.size());
                net::ClientSettings node = o.server;
                if (!net::ParseServerAddress(std::string_view(list).substr(start, comma - start), node)) {
                    std::cerr << "pool-loadgen: bad node address in --nodes: " << list << "\n";
                    return 2;
                }
                o.nodes.push_back(node);
                start = comma + 1;
            }
        }
        else if (a == "--mix" && i + 1 < argc && (std::string(argv[i + 1]) == "match" || std::string(argv[i + 1]) == "frames"))
            o.matchMix = std::string(argv[++i]) == "match";
        else {
            std::cerr << kUsage;
            return a == "--help" ? 0 : 2;
        }
    }
    if (o.framesPerSecond <= 0 || o.pairs <= 0 || o.seconds <= 0 || o.seconds > 600) {
        std::cerr << "pool-loadgen: pairs, fps and seconds (at most 600) must be positive\n";
        return 2;
    }
    gStart = Clock::now();
    // Moves between nodes are counted, not printed one by one.
    SetLogSink([](bool isError, std::string_view line) {
        if (!isError && line.find("; moving there") != std::string_view::npos) {
            ++gMoves;
            return;
        }
        std::fprintf(isError ? stderr : stdout, "%.*s\n", int(line.size()), line.data());
    });
    long rssBefore = o.serverPid ? RssKilobytes(o.serverPid) : -1;

    std::vector<Totals> totals(size_t(o.threads));
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point measureStart;
    int perThread = (o.pairs + o.threads - 1) / o.threads;
    int started = 0;
    for (int t = 0; t < o.threads && started < o.pairs; ++t) {
        int count = std::min(perThread, o.pairs - started);
        threads.emplace_back(RunThread, std::cref(o), started, count, std::ref(totals[size_t(t)]), std::ref(ready),
                             std::ref(go), std::ref(measureStart));
        started += count;
    }
    auto setupStart = Clock::now();
    while (ready.load() < int(threads.size())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
    long rssLoaded = o.serverPid ? RssKilobytes(o.serverPid) : -1;
    double cpuBefore = o.serverPid ? CpuSeconds(o.serverPid) : -1;
    measureStart = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    double measured = std::chrono::duration<double>(Clock::now() - measureStart).count();
    double cpuAfter = o.serverPid ? CpuSeconds(o.serverPid) : -1;

    Totals sum;
    for (Totals& t : totals) {
        sum.callsSent += t.callsSent;
        sum.callsReceived += t.callsReceived;
        sum.syncsSent += t.syncsSent;
        sum.syncsReceived += t.syncsReceived;
        sum.errors += t.errors;
        sum.roomsFull += t.roomsFull;
        sum.connected += t.connected;
        sum.passes += t.passes;
        sum.framesSent += t.framesSent;
        sum.messagesSent += t.messagesSent;
        sum.rttMicros.insert(sum.rttMicros.end(), t.rttMicros.begin(), t.rttMicros.end());
    }
    std::printf("pairs %d, clients connected %d, full rooms %d, setup %.2f s, measured %.2f s, threads %d\n", o.pairs,
                sum.connected, sum.roomsFull, setupSeconds, measured, int(threads.size()));
    if (!o.nodes.empty())
        std::printf("nodes %zu: pairs start on different nodes; clients sent to another node %llu\n", o.nodes.size(),
                    (unsigned long long)gMoves.load());
    std::printf("traffic: %s; clients %s\n", o.idle ? "none (idle)" : o.matchMix ? "match mix" : "frames",
                o.waitOnSockets ? "wait on their sockets" : "busy-poll");
    if (sum.passes > 0)
        std::printf("each loadgen thread polled all its clients every %.0f us on average\n",
                    measured * 1e6 * double(threads.size()) / double(sum.passes));
    if (!o.idle) {
        std::printf("calls sent %llu, received %llu (%.0f relayed calls/s); syncs sent %llu, received %llu (%.0f/s)\n",
                    (unsigned long long)sum.callsSent, (unsigned long long)sum.callsReceived,
                    double(sum.callsReceived) / measured, (unsigned long long)sum.syncsSent,
                    (unsigned long long)sum.syncsReceived, double(sum.syncsReceived) / measured);
        double p50 = Percentile(sum.rttMicros, 0.50), p90 = Percentile(sum.rttMicros, 0.90),
               p99 = Percentile(sum.rttMicros, 0.99), max = Percentile(sum.rttMicros, 1.0);
        std::printf("round trip (call and reply) over %zu samples: p50 %.0f us, p90 %.0f us, p99 %.0f us, max %.0f us\n",
                    sum.rttMicros.size(), p50, p90, p99, max);
        if (sum.connected > 0)
            std::printf("each client sent %.1f WebSocket messages a second, carrying %.1f protocol messages\n",
                        double(sum.framesSent) / measured / double(sum.connected),
                        double(sum.messagesSent) / measured / double(sum.connected));
    }
    if (rssBefore >= 0 && rssLoaded >= 0) {
        std::printf("server RSS before %ld KB, with clients %ld KB: %.1f KB per connected client\n", rssBefore,
                    rssLoaded, double(rssLoaded - rssBefore) / double(2 * o.pairs));
    }
    if (cpuBefore >= 0 && cpuAfter >= 0)
        std::printf("server CPU %.2f s over the %.2f s run (%.0f%% of one core)\n", cpuAfter - cpuBefore, measured,
                    100.0 * (cpuAfter - cpuBefore) / measured);
    std::printf("errors %llu\n", (unsigned long long)sum.errors);
    return sum.errors == 0 ? 0 : 1;
}
