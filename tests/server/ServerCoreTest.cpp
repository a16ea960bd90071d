#include "server/ServerCore.h"

#include <gtest/gtest.h>

#include "tests/server/RecordingOutbox.h"

namespace pool::server {
namespace {

using platform::RpcArg;
using platform::RpcTarget;

class ServerCoreTest : public ::testing::Test {
public:
    ServerCoreTest() : core(outbox, Limits()) {}
    static ServerLimits Limits() {
        ServerLimits limits;
        limits.maxBufferedPerRoom = 50;
        return limits;
    }

    // Connects, greets and joins a lobby; clears what the server answered.
    ConnectionId Client(std::string version = "1.0", std::string lobby = "Lobby1") {
        ConnectionId id = nextId++;
        core.OnConnected(id, "127.0.0.1");
        EXPECT_TRUE(Send(id, net::Hello{net::kProtocolVersion, version, "player" + std::to_string(id)}));
        EXPECT_TRUE(Send(id, net::JoinLobby{lobby, platform::LobbyType::sqlFilter}));
        outbox.Take(id);
        return id;
    }
    bool Send(ConnectionId id, const net::Message& m) { return core.OnMessage(id, net::Encode(m), now); }
    void Create(ConnectionId id, std::string name, platform::RoomOptions options = {2, true, true, false}) {
        ASSERT_TRUE(Send(id, net::CreateRoom{std::move(name), options}));
        ASSERT_FALSE(JoinedRoom(id).empty());
    }
    // The room name from the last room-joined notice, or "" (and the rest of the messages dropped).
    std::string JoinedRoom(ConnectionId id) {
        std::string name;
        for (const net::Message& m : outbox.Take(id))
            if (auto* j = std::get_if<net::RoomJoined>(&m)) name = j->name;
        return name;
    }
    std::string RandomJoin(ConnectionId id) {
        EXPECT_TRUE(Send(id, net::JoinRandomRoom{}));
        return JoinedRoom(id);
    }
    net::SendRpc Call(int32_t view, std::string method, RpcTarget target, std::vector<RpcArg> args = {},
                      bool replaceLatest = false, int32_t targetActor = 0) {
        return net::SendRpc{view, std::move(method), std::move(args), target, targetActor, replaceLatest};
    }
    // Method names of the calls a connection received, in order.
    std::vector<std::string> Calls(ConnectionId id) {
        std::vector<std::string> names;
        for (const net::Message& m : outbox.Take(id))
            if (auto* r = std::get_if<net::RpcDelivered>(&m)) names.push_back(r->method);
        return names;
    }

    RecordingOutbox outbox;
    ServerCore core;
    ConnectionId nextId = 1;
    double now = 0.0;
};

TEST_F(ServerCoreTest, RandomJoinFillsTheOldestOpenRoomFirst) {
    ConnectionId a = Client(), b = Client(), c = Client(), d = Client();
    Create(a, "A");
    Create(b, "B");
    EXPECT_EQ(RandomJoin(c), "A");
    EXPECT_EQ(RandomJoin(d), "B");
    EXPECT_EQ(core.Stats().rooms, 2);
}

TEST_F(ServerCoreTest, FullClosedOrInvisibleRoomsAreNeverJoinedAtRandom) {
    struct Case {
        const char* name;
        platform::RoomOptions options;
        int alreadyInside;
    };
    for (const Case& k : {Case{"closed", {2, true, false, false}, 1}, Case{"invisible", {2, false, true, false}, 1},
                          Case{"full", {2, true, true, false}, 2}}) {
        ConnectionId owner = Client("1.0", k.name);
        Create(owner, k.name, k.options);
        if (k.alreadyInside == 2) {
            EXPECT_EQ(RandomJoin(Client("1.0", k.name)), k.name);
        }
        ConnectionId joiner = Client("1.0", k.name);
        ASSERT_TRUE(Send(joiner, net::JoinRandomRoom{}));
        std::vector<net::Message> got = outbox.Take(joiner);
        ASSERT_EQ(got.size(), 1u) << k.name;
        auto* failed = std::get_if<net::JoinRandomFailed>(&got[0]);
        ASSERT_NE(failed, nullptr) << k.name;
        EXPECT_EQ(failed->code, net::kNoMatchFound);
    }
}

TEST_F(ServerCoreTest, SecondRoomOfTheSameNameInALobbyIsRefusedWithAReason) {
    ConnectionId a = Client(), b = Client(), c = Client("1.0", "Lobby2");
    Create(a, "Anna' Game");
    ASSERT_TRUE(Send(b, net::CreateRoom{"Anna' Game", {2, true, true, true}}));
    std::vector<net::Message> got = outbox.Take(b);
    ASSERT_EQ(got.size(), 1u);
    auto* failed = std::get_if<net::CreateRoomFailed>(&got[0]);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->code, net::kGameIdAlreadyExists);
    EXPECT_NE(failed->message.find("already exists"), std::string::npos);
    // Another lobby is another namespace.
    Create(c, "Anna' Game");
}

TEST_F(ServerCoreTest, ClientsOfDifferentVersionsNeverShareARoomAndAreCountedApart) {
    ConnectionId a = Client("1.0"), b = Client("2.0"), c = Client("1.0");
    Create(a, "A");
    EXPECT_EQ(RandomJoin(b), "");
    EXPECT_EQ(RandomJoin(c), "A");
    EXPECT_EQ(core.PlayersOnMaster("1.0"), 2);
    EXPECT_EQ(core.PlayersOnMaster("2.0"), 1);
    core.Tick(1.0);
    auto got = outbox.Take(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<net::PlayersOnMaster>(got[0]).count, 1);
}

TEST_F(ServerCoreTest, BufferedItemsReplayInOrderToAJoinerBeforeLiveTraffic) {
    ConnectionId a = Client(), b = Client();
    Create(a, "A");
    ASSERT_TRUE(Send(a, Call(1, "First_RPC", RpcTarget::allBuffered, {RpcArg{true}})));
    ASSERT_TRUE(Send(a, net::Instantiate{"Player", {}, Quaternion::Identity(), 0, {1001}}));
    ASSERT_TRUE(Send(a, Call(1001, "Second_RPC", RpcTarget::othersBuffered, {RpcArg{int32_t{7}}})));
    ASSERT_TRUE(Send(a, Call(1, "Unbuffered_RPC", RpcTarget::all)));
    ASSERT_TRUE(Send(b, net::JoinRandomRoom{}));
    std::vector<net::Message> got = outbox.Take(b);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(std::get<net::RoomJoined>(got[0]).localActor, 2);
    EXPECT_EQ(std::get<net::RpcDelivered>(got[1]).method, "First_RPC");
    EXPECT_EQ(std::get<net::InstantiateDelivered>(got[2]).info.ownerActor, 1);
    auto second = std::get<net::RpcDelivered>(got[3]);
    EXPECT_EQ(second.method, "Second_RPC");
    EXPECT_EQ(second.senderActor, 1);
    EXPECT_EQ(std::get<int32_t>(second.args[0]), 7);
    EXPECT_TRUE(std::holds_alternative<net::PlayerEntered>(outbox.Take(a).at(0)));
}

TEST_F(ServerCoreTest, LeaversObjectsAreDestroyedForOthersAndItsItemsDropped) {
    ConnectionId a = Client(), b = Client(), c = Client();
    Create(a, "A", {3, true, true, false});
    EXPECT_EQ(RandomJoin(b), "A");
    ASSERT_TRUE(Send(b, net::Instantiate{"Player", {}, Quaternion::Identity(), 0, {2001, 2002}}));
    ASSERT_TRUE(Send(b, Call(2001, "SetId_RPC", RpcTarget::allBuffered, {RpcArg{int32_t{2}}})));
    ASSERT_TRUE(Send(a, Call(5, "Kept_RPC", RpcTarget::allBuffered)));
    outbox.Take(a);
    core.OnDisconnected(b, "test cut");
    std::vector<net::Message> got = outbox.Take(a);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::get<net::DestroyDelivered>(got[0]).viewId, 2001);
    EXPECT_EQ(std::get<net::DestroyDelivered>(got[1]).viewId, 2002);
    EXPECT_EQ(std::get<net::PlayerLeft>(got[2]).actor, 2);
    ASSERT_TRUE(Send(c, net::JoinRandomRoom{}));
    got = outbox.Take(c);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::get<net::RoomJoined>(got[0]).localActor, 3);
    EXPECT_EQ(std::get<net::RpcDelivered>(got[1]).method, "Kept_RPC");
}

TEST_F(ServerCoreTest, MasterLeavingHandsTheRoomToTheLowestRemainingActor) {
    ConnectionId a = Client(), b = Client(), c = Client();
    Create(a, "A", {3, true, true, false});
    RandomJoin(b);
    RandomJoin(c);
    outbox.Take(a), outbox.Take(b);
    ASSERT_TRUE(Send(a, net::LeaveRoom{}));
    EXPECT_TRUE(std::holds_alternative<net::RoomLeft>(outbox.Take(a).at(0)));
    auto left = std::get<net::PlayerLeft>(outbox.Take(b).at(0));
    EXPECT_EQ(left.actor, 1);
    EXPECT_EQ(left.masterActor, 2);
}

TEST_F(ServerCoreTest, CallToOneActorReachesOnlyThatActorStampedWithTheSender) {
    ConnectionId a = Client(), b = Client(), c = Client();
    Create(a, "A", {3, true, true, false});
    RandomJoin(b);
    RandomJoin(c);
    outbox.Take(a), outbox.Take(b);
    ASSERT_TRUE(Send(b, Call(2001, "BallLaunched_RPC", RpcTarget::actor, {}, false, 3)));
    ASSERT_TRUE(Send(b, Call(2001, "ToSelf_RPC", RpcTarget::actor, {}, false, 2)));
    EXPECT_TRUE(outbox.Take(a).empty());
    EXPECT_TRUE(outbox.Take(b).empty());
    std::vector<net::Message> got = outbox.Take(c);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<net::RpcDelivered>(got[0]).method, "BallLaunched_RPC");
    EXPECT_EQ(std::get<net::RpcDelivered>(got[0]).senderActor, 2);
}

TEST_F(ServerCoreTest, ReplaceLatestKeepsOneStoredCallPerViewAndMethod) {
    ConnectionId a = Client(), b = Client();
    Create(a, "A");
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(Send(a, Call(7, "SetTimer_RPC", RpcTarget::allBuffered, {RpcArg{float(frame)}}, true)));
        ASSERT_TRUE(Send(a, Call(8, "SetTimer_RPC", RpcTarget::allBuffered, {RpcArg{-float(frame)}}, true)));
        now += 0.016;
    }
    ASSERT_TRUE(Send(a, Call(7, "SetName_RPC", RpcTarget::allBuffered, {RpcArg{std::string("Anna")}}, true)));
    ASSERT_TRUE(Send(b, net::JoinRandomRoom{}));
    std::vector<net::RpcDelivered> calls;
    for (const net::Message& m : outbox.Take(b))
        if (auto* r = std::get_if<net::RpcDelivered>(&m)) calls.push_back(*r);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].viewId, 7);
    EXPECT_EQ(std::get<float>(calls[0].args[0]), 199.0f);
    EXPECT_EQ(calls[1].viewId, 8);
    EXPECT_EQ(calls[2].method, "SetName_RPC");
}

TEST_F(ServerCoreTest, FullRoomBufferCutsOffTheClientThatOverfillsIt) {
    ConnectionId a = Client();
    Create(a, "A");
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Send(a, Call(7, "Grow_RPC", RpcTarget::allBuffered)));
    EXPECT_FALSE(Send(a, Call(7, "Grow_RPC", RpcTarget::allBuffered)));
    EXPECT_EQ(outbox.closed[a], "room buffer full");
    EXPECT_EQ(core.Stats().rooms, 0);
}

TEST_F(ServerCoreTest, ClientThatBreaksARuleIsCutOffWhileAnotherRoomPlaysOn) {
    struct Case {
        const char* reason;
        std::function<void(ServerCoreTest&, ConnectionId)> act;
    };
    std::vector<Case> cases = {
        {"message rate exceeded",
         [](ServerCoreTest& t, ConnectionId id) {
             for (int i = 0; i < 3000 && t.core.OnMessage(id, net::Encode(net::StatsRequest{}), t.now); ++i) {}
         }},
        {"malformed message: message truncated",
         [](ServerCoreTest& t, ConnectionId id) { t.core.OnMessage(id, std::vector<uint8_t>{7, 1, 0}, t.now); }},
        {"object destroyed by a client that did not create it",
         [](ServerCoreTest& t, ConnectionId id) { t.Send(id, net::Destroy{1001}); }},
        {"scene object destroyed by a client that is not the master",
         [](ServerCoreTest& t, ConnectionId id) { t.Send(id, net::Destroy{12}); }},
        {"creation with a view id of another actor",
         [](ServerCoreTest& t, ConnectionId id) {
             t.Send(id, net::Instantiate{"Player", {}, Quaternion::Identity(), 0, {1005}});
         }},
        {"lobby join while in a room",
         [](ServerCoreTest& t, ConnectionId id) { t.Send(id, net::JoinLobby{"Lobby2", platform::LobbyType::sqlFilter}); }},
        {"server-to-client message from a client",
         [](ServerCoreTest& t, ConnectionId id) { t.Send(id, net::Welcome{1, 1}); }},
    };
    for (const Case& k : cases) {
        ConnectionId p1 = Client(), p2 = Client(), breaker = Client("1.0", "other");
        std::string room = "R" + std::to_string(p1);
        Create(p1, room);
        RandomJoin(p2);
        ConnectionId mate = Client("1.0", "other");
        Create(mate, "Breaker's room " + room);
        ASSERT_TRUE(Send(mate, net::Instantiate{"Player", {}, Quaternion::Identity(), 0, {1001}}));
        RandomJoin(breaker);
        k.act(*this, breaker);
        EXPECT_EQ(outbox.closed[breaker], k.reason);
        std::vector<net::Message> last = outbox.Take(breaker);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(std::get<net::Kicked>(last.back()).reason, k.reason);
        EXPECT_EQ(core.Stats().rejectsByReason.at(k.reason), 1u);
        outbox.Take(p2);
        ASSERT_TRUE(Send(p1, Call(1, "StillPlaying_RPC", RpcTarget::others)));
        EXPECT_EQ(Calls(p2), std::vector<std::string>{"StillPlaying_RPC"}) << k.reason;
        for (ConnectionId id : {p1, p2, mate}) core.OnDisconnected(id, "done");
    }
    EXPECT_EQ(core.Stats().connections, 0);
    EXPECT_EQ(core.Stats().rooms, 0);
}

TEST_F(ServerCoreTest, AnythingBeforeTheHelloAWrongProtocolVersionOrNoHelloInTimeIsRefused) {
    core.OnConnected(50, "127.0.0.1");
    EXPECT_FALSE(Send(50, net::JoinRandomRoom{}));
    EXPECT_EQ(outbox.closed[50], "hello expected first");
    core.OnConnected(51, "127.0.0.1");
    EXPECT_FALSE(Send(51, net::Hello{uint16_t(net::kProtocolVersion + 1), "1.0", "x"}));
    EXPECT_EQ(outbox.closed[51], "protocol version mismatch");
    core.OnConnected(52, "127.0.0.1", 100.0);
    core.Tick(105.0);
    EXPECT_EQ(outbox.closed.count(52), 0u);
    core.Tick(111.0);
    EXPECT_EQ(outbox.closed[52], "hello time-out");
    EXPECT_EQ(core.Stats().connections, 0);
}

TEST_F(ServerCoreTest, StatsRequestIsAnsweredWithConnectionsRoomsMessagesAndRejects) {
    ConnectionId a = Client(), b = Client();
    Create(a, "A");
    core.OnConnected(99, "127.0.0.1");
    Send(99, net::LeaveRoom{});
    ASSERT_TRUE(Send(b, net::StatsRequest{}));
    std::vector<net::Message> got = outbox.Take(b);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<net::StatsReport>(got[0]).text,
              "connections 2, rooms 1, messages in 7, out 6, rejects 1 (hello expected first 1)");
}

}  // namespace
}  // namespace pool::server
