#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <map>
#include <new>

#include "net/Messages.h"
#include "server/ServerCore.h"

// Heap allocations made on the benchmark's thread, to show what a relay allocates.
namespace {
thread_local uint64_t allocations = 0;
}
// The replacement pair is malloc and free underneath, which GCC takes for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace pool::server {
namespace {

// Counts what would go out without touching a socket.
class CountingOutbox : public Outbox {
public:
    void Send(ConnectionId, const SharedBytes& bytes) override { bytesOut += bytes->size(); }
    void Close(ConnectionId, std::string_view) override {}
    size_t bytesOut = 0;
};

ServerLimits Unlimited() {
    ServerLimits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    return limits;
}

// Fills the core with rooms of two: connections 2k+1 (creator) and 2k+2 (joiner), ids spread as a
// transport with several loops would give them.
ConnectionId PairId(int room, int member) { return (ConnectionId(1) << 56) + ConnectionId(2 * room + member + 1) * 7919; }
void FillRooms(ServerCore& core, int rooms) {
    for (int r = 0; r < rooms; ++r) {
        for (int m = 0; m < 2; ++m) {
            core.OnConnected(PairId(r, m), "127.0.0.1");
            core.OnMessage(PairId(r, m), net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0);
        }
        core.OnMessage(PairId(r, 0), net::Encode(net::CreateRoom{"r" + std::to_string(r), {2, true, true, false}}), 0);
        core.OnMessage(PairId(r, 1), net::Encode(net::JoinRandomRoom{}), 0);
    }
}

void CountAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs_per_msg"] =
        benchmark::Counter(double(allocations - before) / double(std::max<int64_t>(1, state.iterations())));
}

// Room logic only: one remote call decoded, stamped, re-encoded and handed to the other actor.
void BM_ServerCoreRelaysCallToTheOtherActor(benchmark::State& state) {
    CountingOutbox outbox;
    ServerCore core(outbox, Unlimited());
    FillRooms(core, 1);
    std::vector<uint8_t> call = net::Encode(net::SendRpc{
        7, "SetPosition_RPC", {platform::RpcArg{Vector3{1, 0, 2}}}, platform::RpcTarget::others, 0, false});
    uint64_t before = allocations;
    for (auto _ : state) benchmark::DoNotOptimize(core.OnMessage(PairId(0, 0), call, 0));
    CountAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ServerCoreRelaysCallToTheOtherActor);

// A ball's state relayed to the other actor (the leader sends these while balls move).
void BM_ServerCoreRelaysSync(benchmark::State& state) {
    CountingOutbox outbox;
    ServerCore core(outbox, Unlimited());
    FillRooms(core, 1);
    platform::SyncState ball{{1, 2, 3}, {0, 0, 0, 1}, {0.5f, 0, 0}, {0, 0, 1}};
    std::vector<uint8_t> sync = net::Encode(net::SendSync{5, ball});
    uint64_t before = allocations;
    for (auto _ : state) benchmark::DoNotOptimize(core.OnMessage(PairId(0, 0), sync, 0));
    CountAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ServerCoreRelaysSync);

// The same call sent by a different player of many rooms each time (range(0) rooms of two), so
// that what each relay looks up is rarely in the cache, as on a busy server. range(1) 1: the
// transport hands back each connection's slot with its messages, 0: the core finds it by id.
void BM_ServerCoreRelaysCallAcrossRooms(benchmark::State& state) {
    CountingOutbox outbox;
    ServerCore core(outbox, Unlimited());
    const int rooms = int(state.range(0));
    const bool bySlot = state.range(1) != 0;
    std::map<ConnectionId, ConnectionSlot> slots;
    for (int r = 0; r < rooms; ++r) {
        for (int m = 0; m < 2; ++m) {
            slots[PairId(r, m)] = core.OnConnected(PairId(r, m), "127.0.0.1");
            core.OnMessage(PairId(r, m), net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0);
        }
        core.OnMessage(PairId(r, 0), net::Encode(net::CreateRoom{"r" + std::to_string(r), {2, true, true, false}}), 0);
        core.OnMessage(PairId(r, 1), net::Encode(net::JoinRandomRoom{}), 0);
    }
    std::vector<uint8_t> call = net::Encode(net::SendRpc{
        7, "SetPosition_RPC", {platform::RpcArg{Vector3{1, 0, 2}}}, platform::RpcTarget::others, 0, false});
    // A fixed pseudo-random order of senders.
    std::vector<std::pair<ConnectionId, ConnectionSlot>> senders;
    for (int i = 0; i < 2 * rooms; ++i) {
        ConnectionId id = PairId(int((uint64_t(i) * 2654435761u) % rooms), i & 1);
        senders.emplace_back(id, slots[id]);
    }
    size_t next = 0;
    uint64_t before = allocations;
    for (auto _ : state) {
        const auto& [id, slot] = senders[next];
        benchmark::DoNotOptimize(bySlot ? core.OnMessage(slot, id, call, 0) : core.OnMessage(id, call, 0));
        if (++next == senders.size()) next = 0;
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ServerCoreRelaysCallAcrossRooms)->Args({10000, 0})->Args({10000, 1});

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
    uint64_t before = allocations;
    for (auto _ : state) benchmark::DoNotOptimize(core.OnMessage(1, call, 0));
    CountAllocations(state, before);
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
