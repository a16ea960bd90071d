#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace pool::server
