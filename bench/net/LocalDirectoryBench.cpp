// The in-process room directory under the loops of one process: matchmaking
// operations per second as 1, 2, 4 and 8 loops ask at once. Each loop opens a
// room of two, a random join takes the oldest open seat anywhere (often
// another loop's, with a reservation), the reservation is claimed by the loop
// named and the room leaves. Answers run at once (a loop's post, without the
// loop). What is timed is the lock's cost, never taken by the relay itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "server/LocalDirectory.h"

namespace pool::server {
namespace {

std::unique_ptr<LocalDirectory> gDirectory;
std::vector<std::unique_ptr<SharedDirectory>> gViews;

void BM_LocalDirectoryMatchmaking(benchmark::State& state) {
    if (state.thread_index() == 0) {
        gViews.clear();
        gDirectory = std::make_unique<LocalDirectory>(LocalDirectorySettings{"p", "127.0.0.1:7350", 10.0, {}});
        for (int k = 0; k < state.threads(); ++k)
            gViews.push_back(gDirectory->ForLoop(size_t(k), [](std::function<void()> work) { work(); }));
    }
    // Every thread's loop starts together, after thread 0's setup.
    SharedDirectory* view = nullptr;
    uint64_t room = 1;
    const std::string lobby = "1.0\nLobby1\n1";
    int64_t operations = 0;
    for (auto _ : state) {
        if (view == nullptr) view = gViews[size_t(state.thread_index())].get();
        view->AddRoom(lobby, room, 1);
        SharedDirectory::Reservation seat;
        view->ReserveOldest(lobby, [&](SharedDirectory::Reservation r) { seat = std::move(r); });
        if (seat.found && !seat.token.empty()) {
            auto loop = gDirectory->LoopOf(seat.node);
            if (loop && *loop < gViews.size())
                gViews[*loop]->ClaimReservation(seat.token, [](SharedDirectory::Claim) {});
            ++operations;
        }
        view->RemoveRoom(room);
        ++room;
        operations += 3;
    }
    state.SetItemsProcessed(operations);
}
BENCHMARK(BM_LocalDirectoryMatchmaking)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
}  // namespace pool::server
