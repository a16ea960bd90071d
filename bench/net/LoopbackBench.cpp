// A real pool-server on 127.0.0.1 with its event loop pinned to one core, and
// two network clients polled on the benchmark thread.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backends/net/NetworkClient.h"
#include "server/WebSocketServer.h"

namespace pool::net {
namespace {

using platform::RpcArg;
using platform::RpcTarget;

class BenchSink : public platform::MultiplayerSink {
public:
    void OnConnectedToMaster() override { connected = true; }
    void OnJoinedLobby() override {}
    void OnJoinedRoom() override { joined = true; }
    void OnJoinRandomFailed(int16_t, std::string_view) override { randomFailed = true; }
    void OnCreateRoomFailed(int16_t, std::string_view) override {}
    void OnLeftRoom() override {}
    void OnDisconnected(platform::DisconnectCause) override { connected = false; }
    void OnPlayerEnteredRoom(int32_t) override {}
    void OnPlayerLeftRoom(int32_t) override {}
    void OnRpc(const platform::RpcCall& call) override {
        ++received;
        // The partner answers a ping at once, from inside the dispatch.
        if (replier && call.method == "Ping_RPC")
            client->SendRpc(1, "Pong_RPC", {}, {RpcTarget::actor, call.senderActor});
    }
    void OnInstantiate(const platform::InstantiateInfo&) override {}
    void OnDestroy(int32_t) override {}
    void OnSync(int32_t, const platform::SyncState&) override {}

    platform::MultiplayerClient* client = nullptr;
    bool replier = false;
    bool connected = false;
    bool joined = false;
    bool randomFailed = false;
    int64_t received = 0;
};

struct Pair {
    std::unique_ptr<server::WebSocketServer> server;
    std::thread loop;
    std::unique_ptr<platform::MultiplayerClient> a, b;
    BenchSink sa, sb;

    Pair() {
        server::ServerSettings settings;
        settings.port = 0;
        settings.limits.messagesPerSecond = 1e9;
        settings.limits.messageBurst = 1e9;
        server = std::make_unique<server::WebSocketServer>(settings);
        server->Start();
        loop = std::thread([this] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(0, &set);
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
            server->Run();
        });
        ClientSettings cs;
        cs.port = server->Port();
        a = CreateNetworkClient(cs);
        b = CreateNetworkClient(cs);
        sa.client = a.get();
        sb.client = b.get();
        sb.replier = true;
        a->SetSink(&sa);
        b->SetSink(&sb);
        a->ConnectUsingSettings("1.0");
        b->ConnectUsingSettings("1.0");
        PumpUntil([&] { return sa.connected && sb.connected; });
        a->CreateRoom("bench", {2, true, true, false});
        PumpUntil([&] { return sa.joined; });
        b->JoinRandomRoom();
        PumpUntil([&] { return sb.joined && a->RoomPlayerCount() == 2; });
    }
    ~Pair() {
        a.reset();
        b.reset();
        server->Stop();
        loop.join();
    }
    template <class F>
    bool PumpUntil(F done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            a->Service();
            b->Service();
        }
        return true;
    }
};

// Calls sent in frames of 100 (as a busy game frame would) and relayed by the server to the partner.
void BM_LoopbackRelayedCalls(benchmark::State& state) {
    Pair pair;
    const int batch = int(state.range(0));
    int64_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            pair.a->SendRpc(7, "SetPosition_RPC", {RpcArg{Vector3{1, 0, 2}}}, {RpcTarget::others});
        expected += batch;
        if (!pair.PumpUntil([&] { return pair.sb.received >= expected; })) {
            state.SkipWithError("calls did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}
BENCHMARK(BM_LoopbackRelayedCalls)->Arg(1)->Arg(100)->UseRealTime();

// One call to the partner and its answer, one at a time; prints the percentiles.
void BM_LoopbackRoundTrip(benchmark::State& state) {
    Pair pair;
    std::vector<double> micros;
    for (auto _ : state) {
        int64_t before = pair.sa.received;
        auto start = std::chrono::steady_clock::now();
        pair.a->SendRpc(1, "Ping_RPC", {RpcArg{int32_t{1}}}, {RpcTarget::others});
        if (!pair.PumpUntil([&] { return pair.sa.received > before; })) {
            state.SkipWithError("no answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_LoopbackRoundTrip)->UseRealTime();

}  // namespace
}  // namespace pool::net
