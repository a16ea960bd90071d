#include <benchmark/benchmark.h>
#include <malloc.h>

#include "net/Messages.h"
#include "server/ServerCore.h"

namespace pool::server {
namespace {

// Counts what would go out without touching a socket.
class CountingOutbox : public Outbox {
public:
    void Send(ConnectionId, const SharedBytes& bytes) override { bytesOut += bytes->size(); }
    void Close(ConnectionId, std::string_view) override {}
    size_t bytesOut = 0;
};

// Room logic only: one remote call decoded, stamped, re-encoded and handed to the other actor.
void BM_ServerCoreRelaysCallToTheOtherActor(benchmark::State& state) {
    CountingOutbox outbox;
    ServerLimits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    ServerCore core(outbox, limits);
    for (ConnectionId id : {1, 2}) {
        core.OnConnected(id, "127.0.0.1");
        core.OnMessage(id, net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0);
    }
    core.OnMessage(1, net::Encode(net::CreateRoom{"r", {2, true, true, false}}), 0);
    core.OnMessage(2, net::Encode(net::JoinRandomRoom{}), 0);
    std::vector<uint8_t> call = net::Encode(net::SendRpc{
        7, "SetPosition_RPC", {platform::RpcArg{Vector3{1, 0, 2}}}, platform::RpcTarget::others, 0, false});
    for (auto _ : state) benchmark::DoNotOptimize(core.OnMessage(1, call, 0));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ServerCoreRelaysCallToTheOtherActor);

// A buffered replace-latest setter, the HUD's per-frame call.
void BM_ServerCoreStoresReplaceLatestCall(benchmark::State& state) {
    CountingOutbox outbox;
    ServerLimits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    ServerCore core(outbox, limits);
    core.OnConnected(1, "127.0.0.1");
    core.OnMessage(1, net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0);
    core.OnMessage(1, net::Encode(net::CreateRoom{"r", {2, true, true, false}}), 0);
    std::vector<uint8_t> call = net::Encode(
        net::SendRpc{7, "SetTimer_RPC", {platform::RpcArg{12.5f}}, platform::RpcTarget::allBuffered, 0, true});
    for (auto _ : state) benchmark::DoNotOptimize(core.OnMessage(1, call, 0));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ServerCoreStoresReplaceLatestCall);

size_t HeapInUse() { return mallinfo2().uordblks; }

// Memory a seat held through a drop costs the server, beyond the room it is in: 1000
// rooms of two, one player of each dropped; the heap with those seats held against the
// heap once their grace ran out. range(0): live calls the other player sends meanwhile
// (a 20-second wait of a match sends about 10 a second: the timer).
void BM_ServerCoreHeldSeatMemory(benchmark::State& state) {
    const int rooms = 1000;
    const int missed = int(state.range(0));
    double perSeat = 0, perSeatWithTraffic = 0;
    for (auto _ : state) {
        CountingOutbox outbox;
        ServerLimits limits;
        limits.messagesPerSecond = 1e12;
        limits.messageBurst = 1e12;
        auto core = std::make_unique<ServerCore>(outbox, limits);
        ConnectionId next = 1;
        for (int r = 0; r < rooms; ++r) {
            ConnectionId a = next++, b = next++;
            for (ConnectionId id : {a, b}) {
                core->OnConnected(id, "127.0.0.1", 0);
                core->OnMessage(id, net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0);
            }
            core->OnMessage(a, net::Encode(net::CreateRoom{"r" + std::to_string(r), {2, true, true, false}}), 0);
            core->OnMessage(b, net::Encode(net::JoinRandomRoom{}), 0);
        }
        size_t connected = HeapInUse();
        for (ConnectionId b = 2; b < next; b += 2) core->OnDisconnected(b, "dropped", 1);
        size_t held = HeapInUse();
        std::vector<uint8_t> timer = net::Encode(
            net::SendRpc{1, "SetTimer_RPC", {platform::RpcArg{12.5f}}, platform::RpcTarget::others, 0, false});
        for (int i = 0; i < missed; ++i)
            for (ConnectionId a = 1; a < next; a += 2) core->OnMessage(a, timer, 1);
        size_t heldWithTraffic = HeapInUse();
        core->Tick(100);  // every grace over: the seats are given up
        size_t gone = HeapInUse();
        perSeat = (double(held) - double(gone)) / rooms;
        perSeatWithTraffic = (double(heldWithTraffic) - double(gone)) / rooms;
        state.counters["connected_bytes_per_room"] = (double(connected) - double(gone)) / rooms;
        benchmark::DoNotOptimize(core);
    }
    state.counters["held_seat_bytes"] = perSeat;
    state.counters["held_seat_bytes_with_missed"] = perSeatWithTraffic;
}
BENCHMARK(BM_ServerCoreHeldSeatMemory)->Arg(0)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pool::server
