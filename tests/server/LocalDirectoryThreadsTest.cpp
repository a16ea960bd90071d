// Four loops on four threads sharing a LocalDirectory, as pool-server runs
// them: each loop's room logic is touched only by its own thread, answers and
// hand-overs travel as posted work. Hundreds of players on every loop join at
// random, and create their own room when none is open, all at once; every one
// must end up seated exactly once, in a room of at most two, with the player
// counts of every loop the exact total.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/LocalDirectory.h"
#include "server/ServerCore.h"

namespace pool::server {
namespace {

class Loop;

struct Totals {
    std::atomic<int> seated{0};
    std::atomic<int> seatedTwice{0};
    std::atomic<int> refusals{0};
    std::atomic<int> kicked{0};
    std::atomic<int> handOvers{0};
};

// Decodes what the core sends and reacts as a game would, on the loop's own thread, next turn.
class GameOutbox : public Outbox {
public:
    GameOutbox(Loop& loop, Totals& totals) : loop_(loop), totals_(totals) {}
    void Send(ConnectionId connection, const SharedBytes& bytes) override;
    void Close(ConnectionId, std::string_view) override { ++totals_.kicked; }

private:
    Loop& loop_;
    Totals& totals_;
    std::map<ConnectionId, int> joins_;
};

class Loop {
public:
    Loop(LocalDirectory& directory, size_t index, Totals& totals, std::vector<std::unique_ptr<Loop>>& loops)
        : outbox(*this, totals), core(outbox), index_(index) {
        view_ = directory.ForLoop(index, [this](std::function<void()> work) { Post(std::move(work)); });
        core.SetDirectory(view_.get());
        core.SetHandOver([this, &directory, &loops, &totals](ConnectionId id, const std::string& node,
                                                             const std::string& token) {
            std::optional<size_t> to = directory.LoopOf(node);
            if (!to) return false;
            ++totals.handOvers;
            Loop* target = loops[*to].get();
            // As the transport does: released on the next turn, adopted on the target's thread.
            Post([this, target, id, token] {
                std::optional<Greeting> greeting = core.Release(id);
                if (!greeting) return;
                target->Post([target, id, token, g = std::move(*greeting)]() mutable {
                    target->core.Adopt(id, std::move(g), token, 0.0);
                });
            });
            return true;
        });
        thread_ = std::thread([this] { Run(); });
    }
    ~Loop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        core.SetDirectory(nullptr);
    }
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_one();
    }
    // Runs on the loop's thread and waits for it.
    template <class F>
    auto Call(F f) {
        std::promise<decltype(f())> done;
        auto result = done.get_future();
        Post([&] {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                done.set_value();
            } else {
                done.set_value(f());
            }
        });
        return result.get();
    }
    size_t Index() const { return index_; }

    GameOutbox outbox;
    ServerCore core;

private:
    void Run() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }

    size_t index_;
    std::unique_ptr<SharedDirectory> view_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    std::thread thread_;
};

void GameOutbox::Send(ConnectionId connection, const SharedBytes& bytes) {
    net::DecodeResult r = net::Decode(*bytes);
    if (!r.message) return;
    if (std::holds_alternative<net::RoomJoined>(*r.message)) {
        if (++joins_[connection] == 1) ++totals_.seated;
        else ++totals_.seatedTwice;
    } else if (std::holds_alternative<net::JoinRandomFailed>(*r.message)) {
        ++totals_.refusals;
        // No open room: the game creates its own, named after the player.
        Loop& loop = loop_;
        loop.Post([&loop, connection] {
            loop.core.OnMessage(connection,
                                net::Encode(net::CreateRoom{"room of " + std::to_string(connection), {2, true, true, false}}),
                                0.0);
        });
    } else if (std::holds_alternative<net::GoToNode>(*r.message)) {
        ++totals_.kicked;  // never expected: every seat is in this process
    }
}

TEST(LocalDirectoryThreads, PlayersJoiningOnFourLoopsAtOnceAreEachSeatedOnce) {
    constexpr size_t kLoops = 4;
    constexpr int kPlayersPerLoop = 300;
    LocalDirectory directory(LocalDirectorySettings{"p", "127.0.0.1:7350", 10.0, {}});
    Totals totals;
    std::vector<std::unique_ptr<Loop>> loops;
    for (size_t k = 0; k < kLoops; ++k) loops.push_back(std::make_unique<Loop>(directory, k, totals, loops));
    // Ids unique in the process, the loop's index in the top bits. Players arrive one after another
    // on every loop at once, each arrival a turn of its loop, between the answers of the others.
    std::function<void(Loop*, int)> arrive = [&arrive](Loop* l, int i) {
        if (i == kPlayersPerLoop) return;
        ConnectionId id = (ConnectionId(l->Index()) << 32) | ConnectionId(i + 1);
        l->core.OnConnected(id, "127.0.0.1", 0.0);
        l->core.OnMessage(id, net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0.0);
        l->core.OnMessage(id, net::Encode(net::JoinLobby{"Lobby1", platform::LobbyType::sqlFilter}), 0.0);
        l->core.OnMessage(id, net::Encode(net::JoinRandomRoom{}), 0.0);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        l->Post([&arrive, l, i] { arrive(l, i + 1); });
    };
    // A few rooms are open on the first loop before anyone else arrives: however the threads are
    // scheduled, the first joiners on the other loops find them oldest and meet them by hand-over.
    constexpr int kEarlyRooms = 8;
    loops[0]->Call([&] {
        for (int j = 0; j < kEarlyRooms; ++j) {
            ConnectionId id = ConnectionId(kPlayersPerLoop + 1 + j);
            Loop& first = *loops[0];
            first.core.OnConnected(id, "127.0.0.1", 0.0);
            first.core.OnMessage(id, net::Encode(net::Hello{net::kProtocolVersion, "1.0", "p"}), 0.0);
            first.core.OnMessage(id, net::Encode(net::JoinLobby{"Lobby1", platform::LobbyType::sqlFilter}), 0.0);
            first.core.OnMessage(id, net::Encode(net::CreateRoom{"early room " + std::to_string(j), {2, true, true, false}}),
                                 0.0);
        }
    });
    for (auto& loop : loops) {
        Loop* l = loop.get();
        l->Post([&arrive, l] { arrive(l, 0); });
    }
    const int players = int(kLoops) * kPlayersPerLoop + kEarlyRooms;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (totals.seated.load() < players && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Let the last hand-overs and answers settle.
    for (auto& loop : loops) loop->Call([] {});
    for (auto& loop : loops) loop->Call([] {});

    EXPECT_EQ(totals.seated.load(), players);
    EXPECT_EQ(totals.seatedTwice.load(), 0);
    EXPECT_EQ(totals.kicked.load(), 0);
    EXPECT_GT(totals.handOvers.load(), 0) << "players met across loops";
    int64_t connections = 0, rooms = 0;
    for (auto& loop : loops) {
        connections += loop->Call([&] { return loop->core.Stats().connections; });
        rooms += loop->Call([&] { return loop->core.Stats().rooms; });
        EXPECT_EQ(loop->Call([&] { return loop->core.PlayersOnMaster("1.0"); }), players);
    }
    EXPECT_EQ(connections, players) << "every connection lives on exactly one loop";
    // Rooms of two (a few of one where two players found nothing open at the same moment).
    std::printf("rooms %lld, refusals %d, hand-overs %d\n", (long long)rooms, totals.refusals.load(), totals.handOvers.load());
    EXPECT_GE(rooms, players / 2);
    EXPECT_LE(rooms, players / 2 + players / 20);
}

}  // namespace
}  // namespace pool::server
