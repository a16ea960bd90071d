// Two nodes' room logic sharing one directory (an in-memory stand-in for the
// Redis one, answering on the next "loop turn"): a random join on either node
// takes the oldest open room anywhere, a seat on the other node comes as a
// go-to-node with a reservation that node takes once, and without an answer
// from the directory each node still matches its own rooms.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "server/ServerCore.h"
#include "tests/server/RecordingOutbox.h"

namespace pool::server {
namespace {

// Everything the nodes of one test have in common. Each FakeDirectory keeps a reference to it, so
// a test declares it before its nodes and it outlives them. A change made by one node is visible
// to the others at once; only the answers to ReserveOldest and ClaimReservation are held back, in
// pending, until Turn runs them.
struct SharedState {
    struct Entry {
        std::string node;
        uint64_t roomId = 0;
        std::string lobbyKey;
        // At 0 the room stays in the map, but ReserveOldest passes over it.
        int32_t freeSeats = 0;
        // Age of the room, taken from nextOrder when it is added; the smallest is the oldest.
        uint64_t order = 0;
    };
    std::map<std::string, Entry> rooms;  // "node/id"
    // Token to "node/id" of the room whose seat it holds; the entry goes with the first claim.
    std::map<std::string, std::string> reservations;
    std::map<std::string, std::string> addresses;
    // Node id to version to players; kept per node so that each node replaces only its own
    // figures.
    std::map<std::string, std::map<std::string, int32_t>> counts;
    std::deque<std::function<void()>> pending;  // answers waiting for the next loop turn
    uint64_t nextOrder = 1;
    int nextToken = 1;
    // Read by ReserveOldest alone, which then answers with failed set; the other calls go on
    // working.
    bool down = false;
};

class FakeDirectory final : public SharedDirectory {
public:
    // The address is registered at construction, so a seat found here by any other node can be
    // answered with the place to go to.
    FakeDirectory(SharedState& state, std::string node, std::string address) : state_(state), node_(std::move(node)) {
        state_.addresses[node_] = std::move(address);
    }
    const std::string& NodeId() const override { return node_; }
    void AddRoom(const std::string& lobbyKey, uint64_t roomId, int32_t freeSeats) override {
        state_.rooms[Key(roomId)] = {node_, roomId, lobbyKey, freeSeats, state_.nextOrder++};
    }
    void SetFreeSeats(uint64_t roomId, int32_t freeSeats) override { state_.rooms[Key(roomId)].freeSeats = freeSeats; }
    void RemoveRoom(uint64_t roomId) override { state_.rooms.erase(Key(roomId)); }
    // The seat is taken off the count while the request is made, not when done runs, so two
    // requests before the same Turn cannot both get the last seat. With no open room r stays as
    // constructed, which the caller can tell from a directory that is down by failed.
    void ReserveOldest(const std::string& lobbyKey, std::function<void(Reservation)> done) override {
        Reservation r;
        if (state_.down) {
            r.failed = true;
        } else {
            SharedState::Entry* oldest = nullptr;
            // A full scan by order is needed because the map is sorted by the text of its keys:
            // "a/10" comes before "a/2", and all of node a's rooms before node b's.
            for (auto& [key, e] : state_.rooms)
                if (e.lobbyKey == lobbyKey && e.freeSeats > 0 && (!oldest || e.order < oldest->order)) oldest = &e;
            if (oldest) {
                --oldest->freeSeats;
                r = {true, false, oldest->node, oldest->roomId, state_.addresses[oldest->node], {}};
                // Only a seat on another node needs a token, for instance "token1" standing for
                // "a/1" when node b asked. A seat on the asking node comes back with an empty
                // token.
                if (oldest->node != node_) {
                    r.token = "token" + std::to_string(state_.nextToken++);
                    state_.reservations[r.token] = oldest->node + "/" + std::to_string(oldest->roomId);
                }
            }
        }
        // The lambda holds its own copies of done and r, since it runs after this call has
        // returned.
        state_.pending.push_back([done, r] { done(r); });
    }
    void ClaimReservation(const std::string& token, std::function<void(Claim)> done) override {
        Claim c;
        auto found = state_.reservations.find(token);
        if (found == state_.reservations.end()) {
            c.reason = "unknown, used or expired reservation";
        } else {
            std::string member = found->second;
            // The token is erased before the node is checked, so presenting it at the wrong node
            // uses it up too. The member was copied first because erasing ends the iterator's
            // life.
            state_.reservations.erase(found);
            // rfind with position 0 is a prefix test. The slash belongs to it, or node "a" would
            // take a reservation for a node "ab".
            if (member.rfind(node_ + "/", 0) != 0) {
                c.reason = "reservation for another node";
            } else {
                c.accepted = true;
                // For node "a" and member "a/1" this skips two characters and reads room 1.
                c.roomId = std::stoull(member.substr(node_.size() + 1));
            }
        }
        state_.pending.push_back([done, c] { done(c); });
    }
    // Replaces this node's whole map, so repeated reports do not add up and versions nobody plays
    // any more disappear.
    void SetPlayerCounts(std::map<std::string, int32_t> byVersion) override { state_.counts[node_] = byVersion; }
    std::map<std::string, int32_t> GlobalPlayerCounts() const override {
        std::map<std::string, int32_t> total;
        for (const auto& [node, counts] : state_.counts)
            for (const auto& [version, n] : counts) total[version] += n;
        return total;
    }
    const std::map<std::string, uint64_t>& Operations() const override { return none_; }
    const std::map<std::string, uint64_t>& Errors() const override { return none_; }

private:
    std::string Key(uint64_t roomId) const { return node_ + "/" + std::to_string(roomId); }
    SharedState& state_;
    std::string node_;
    std::map<std::string, uint64_t> none_;
};

// One server node with its own outbox and directory view. The outbox is declared before the core
// because members are constructed in that order and the core is given the outbox.
struct NodeUnderTest {
    NodeUnderTest(SharedState& state, const std::string& id, const std::string& address)
        : core(outbox), directory(state, id, address) {
        core.SetDirectory(&directory);
    }
    // Brings a connection as far as the lobby and clears its outbox, so a test sees only what
    // comes afterwards. Ids start at 1 on each node, so the first clients of two nodes are both
    // "p1".
    ConnectionId Client() {
        ConnectionId id = nextId++;
        core.OnConnected(id, "127.0.0.1");
        EXPECT_TRUE(Send(id, net::Hello{net::kProtocolVersion, "1.0", "p" + std::to_string(id)}));
        EXPECT_TRUE(Send(id, net::JoinLobby{"Lobby1", platform::LobbyType::sqlFilter}));
        outbox.Take(id);
        return id;
    }
    // Messages pass through the real encoding, and at time 0.0; in these tests the clock moves
    // only through the times given to Tick.
    bool Send(ConnectionId id, const net::Message& m) { return core.OnMessage(id, net::Encode(m), 0.0); }
    // The newest message of type T, or nothing. It reads through Take, so messages of other types
    // in the same batch are passed over and not kept for a later check.
    template <class T>
    std::optional<T> Last(ConnectionId id) {
        std::optional<T> last;
        for (const net::Message& m : outbox.Take(id))
            if (auto* t = std::get_if<T>(&m)) last = *t;
        return last;
    }
    RecordingOutbox outbox;
    ServerCore core;
    FakeDirectory directory;
    ConnectionId nextId = 1;
};

// Runs the answers for all nodes, as they share one queue, including those queued by an answer
// while it runs. Each is popped before it is called, so a callback may push new ones.
void Turn(SharedState& state) {
    while (!state.pending.empty()) {
        auto fn = std::move(state.pending.front());
        state.pending.pop_front();
        fn();
    }
}

TEST(SharedDirectoryCore, PairsOnDifferentNodesMeetInTheOldestRoomAnywhere) {
    SharedState state;
    NodeUnderTest a(state, "a", "10.0.0.1:7350"), b(state, "b", "10.0.0.2:7350");
    ConnectionId host = a.Client();
    // Two seats, one of them the host's, leave one free. Room A gets order 1 and B, created next,
    // order 2.
    ASSERT_TRUE(a.Send(host, net::CreateRoom{"A", {2, true, true, false}}));
    ConnectionId laterHost = b.Client();
    ASSERT_TRUE(b.Send(laterHost, net::CreateRoom{"B", {2, true, true, false}}));
    // Drops what the host has received so far, so the PlayerEntered checked below can only come
    // from the later arrival.
    a.outbox.Take(host);

    ConnectionId joiner = b.Client();
    ASSERT_TRUE(b.Send(joiner, net::JoinRandomRoom{}));
    EXPECT_TRUE(b.outbox.Take(joiner).empty()) << "nothing is answered before the directory is";
    Turn(state);
    auto go = b.Last<net::GoToNode>(joiner);
    ASSERT_TRUE(go) << "the oldest open room is on node a";
    EXPECT_EQ(go->address, "10.0.0.1:7350");

    // The client follows the go-to-node as a new connection on node a, and only the reservation
    // links it to the seat taken through node b.
    ConnectionId arrived = a.Client();
    ASSERT_TRUE(a.Send(arrived, net::JoinReservedRoom{go->reservation}));
    Turn(state);
    auto joined = a.Last<net::RoomJoined>(arrived);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, "A");
    EXPECT_EQ(joined->actors.size(), 2u);
    EXPECT_TRUE(a.Last<net::PlayerEntered>(host)) << "the host sees the joiner from the other node";

    // The same reservation again, or at the wrong node, takes nothing.
    ConnectionId again = a.Client();
    // The first claim erased the token, so the directory's own reason is what reaches the client
    // in the failure message.
    ASSERT_TRUE(a.Send(again, net::JoinReservedRoom{go->reservation}));
    Turn(state);
    auto refused = a.Last<net::JoinRandomFailed>(again);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.find("unknown, used or expired"), std::string::npos) << refused->message;
    ConnectionId forged = a.Client();
    ASSERT_TRUE(a.Send(forged, net::JoinReservedRoom{"made-up"}));
    Turn(state);
    EXPECT_TRUE(a.Last<net::JoinRandomFailed>(forged));

    // The next random joiner on node a is sent to node b's younger room.
    ConnectionId next = a.Client();
    // Room A's free seat is gone, so the search passes over order 1 and lands on B with order 2.
    ASSERT_TRUE(a.Send(next, net::JoinRandomRoom{}));
    Turn(state);
    auto goB = a.Last<net::GoToNode>(next);
    ASSERT_TRUE(goB);
    EXPECT_EQ(goB->address, "10.0.0.2:7350");
}

TEST(SharedDirectoryCore, ASeatOnTheOwnNodeIsTakenAtOnceAndAFullRoomIsNotOffered) {
    SharedState state;
    NodeUnderTest a(state, "a", "x:1");
    ConnectionId host = a.Client(), joiner = a.Client(), third = a.Client();
    ASSERT_TRUE(a.Send(host, net::CreateRoom{"A", {2, true, true, false}}));
    // The host holds one of two seats and this request takes the other. Room and asker share the
    // node, so the answer carries no token and the join completes within the Turn.
    ASSERT_TRUE(a.Send(joiner, net::JoinRandomRoom{}));
    Turn(state);
    ASSERT_TRUE(a.Last<net::RoomJoined>(joiner));
    EXPECT_EQ(state.rooms.at("a/1").freeSeats, 0);
    ASSERT_TRUE(a.Send(third, net::JoinRandomRoom{}));
    Turn(state);
    auto failed = a.Last<net::JoinRandomFailed>(third);
    ASSERT_TRUE(failed);
    // The directory did answer, only without a room, so this is a plain failed match and not the
    // fallback to the node's own rooms.
    EXPECT_EQ(failed->code, net::kNoMatchFound);
    // The room leaves the directory with its last player: dropped players' seats are held for the
    // grace, so it goes when that runs out; while every seat is away it offers none.
    a.core.OnDisconnected(host, "test");
    a.core.OnDisconnected(joiner, "test");
    EXPECT_EQ(state.rooms.at("a/1").freeSeats, 0);
    a.core.Tick(60.0);
    EXPECT_EQ(state.rooms.count("a/1"), 0u);
}

// A closed room leaves the shared list at once, and a reservation made for it
// just before the close is refused when presented: the joiner goes on as after
// a failed random join and the room's master sees nobody enter.
TEST(SharedDirectoryCore, AClosedRoomIsOffTheListAndRefusesAReservationMadeBeforeTheClose) {
    SharedState state;
    NodeUnderTest a(state, "a", "10.0.0.1:7350"), b(state, "b", "10.0.0.2:7350");
    ConnectionId host = a.Client();
    ASSERT_TRUE(a.Send(host, net::CreateRoom{"A", {2, true, true, false}}));
    EXPECT_EQ(state.rooms.at("a/1").freeSeats, 1);
    ConnectionId joiner = b.Client();
    // The token for "a/1" is made while the room is still open; closing the room does not withdraw
    // it.
    ASSERT_TRUE(b.Send(joiner, net::JoinRandomRoom{}));
    Turn(state);
    auto go = b.Last<net::GoToNode>(joiner);
    ASSERT_TRUE(go);
    a.outbox.Take(host);

    ASSERT_TRUE(a.Send(host, net::SetRoomOpen{false}));
    EXPECT_EQ(state.rooms.at("a/1").freeSeats, 0) << "a closed room offers no seat";
    ConnectionId arrived = a.Client();
    ASSERT_TRUE(a.Send(arrived, net::JoinReservedRoom{go->reservation}));
    Turn(state);
    auto refused = a.Last<net::JoinRandomFailed>(arrived);
    ASSERT_TRUE(refused);
    // The directory accepts this claim, so the refusal comes from the room's state on node a, as
    // the word "closed" shows.
    EXPECT_NE(refused->message.find("closed"), std::string::npos) << refused->message;
    EXPECT_FALSE(a.Last<net::PlayerEntered>(host));

    ASSERT_TRUE(a.Send(host, net::SetRoomOpen{true}));
    // Back to 1, two seats less the host's, as the refused arrival took none.
    EXPECT_EQ(state.rooms.at("a/1").freeSeats, 1) << "opened again, it is listed again";
}

TEST(SharedDirectoryCore, WithoutTheDirectoryEachNodeMatchesItsOwnRooms) {
    SharedState state;
    NodeUnderTest a(state, "a", "x:1");
    ConnectionId host = a.Client(), joiner = a.Client();
    ASSERT_TRUE(a.Send(host, net::CreateRoom{"A", {2, true, true, false}}));
    // Set only after the room exists. The failed answer still goes through pending, so the join
    // needs the Turn as well.
    state.down = true;
    ASSERT_TRUE(a.Send(joiner, net::JoinRandomRoom{}));
    Turn(state);
    auto joined = a.Last<net::RoomJoined>(joiner);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, "A");
}

TEST(SharedDirectoryCore, PlayerCountsOnTheMasterAreTheWholeSpace) {
    SharedState state;
    NodeUnderTest a(state, "a", "x:1"), b(state, "b", "y:1");
    ConnectionId one = a.Client();
    b.Client();
    b.Client();
    a.core.Tick(1.0);
    b.core.Tick(1.0);
    // Node a ticks again after node b has reported its two players, so the total it sends is 1 + 2
    // = 3.
    a.core.Tick(2.0);
    EXPECT_EQ(a.core.PlayersOnMaster("1.0"), 3);
    auto count = a.Last<net::PlayersOnMaster>(one);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 3);
}

}  // namespace
}  // namespace pool::server
