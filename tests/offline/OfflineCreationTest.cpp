// Networked creation and destruction on a single peer: local, inside the call,
// and owned by this peer.
#include <gtest/gtest.h>

#include "tests/offline/OfflineRoomFixture.h"

namespace pool::offline {
namespace {

using Events = std::vector<std::string>;

class OfflineCreationTest : public OfflineRoomFixture {
protected:
    platform::InstantiateInfo PlayerWithViews(std::vector<int32_t> viewIds) {
        platform::InstantiateInfo info;
        info.templateName = "Player";
        info.ownerActor = 7;  // the client stamps the real owner
        info.viewIds = std::move(viewIds);
        return info;
    }
};

TEST_F(OfflineCreationTest, ViewIdsAreNumberedPerActor) {
    EXPECT_EQ(client.AllocateViewId(), 1001);
    EXPECT_EQ(client.AllocateViewId(), 1002);
}

TEST_F(OfflineCreationTest, CreationRunsInsideTheCallAndIsOwnedByThisPeer) {
    int32_t viewId = client.AllocateViewId();
    client.Instantiate(PlayerWithViews({viewId}));

    EXPECT_EQ(sink.events, Events{"Instantiate Player owner 1 views 1001"});
    EXPECT_EQ(client.OwnerOfView(viewId), client.LocalActorNumber());
    client.Service();
    EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(OfflineCreationTest, SceneViewsBelongToTheRoomsMaster) {
    EXPECT_EQ(client.OwnerOfView(3), 1);
    EXPECT_EQ(client.OwnerOfView(999), 1);
    EXPECT_EQ(client.OwnerOfView(2001), 2);
    client.LeaveRoom();
    EXPECT_EQ(client.OwnerOfView(3), 0);
}

TEST_F(OfflineCreationTest, DestructionRunsInsideTheCallAndFreesTheViewIds) {
    int32_t first = client.AllocateViewId();
    client.Instantiate(PlayerWithViews({first}));
    client.Destroy(first);
    client.Destroy(14);

    EXPECT_EQ(sink.events, (Events{"Instantiate Player owner 1 views 1001", "Destroy 1001", "Destroy 14"}));
    client.Instantiate(PlayerWithViews({first}));
    EXPECT_EQ(sink.events.back(), "Instantiate Player owner 1 views 1001");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(OfflineCreationTest, ViewIdsNotOfThisPeerOrAlreadyLiveAreRejected) {
    client.Instantiate(PlayerWithViews({2001}));
    client.Instantiate(PlayerWithViews({1001}));
    client.Instantiate(PlayerWithViews({1001}));
    client.Destroy(2001);

    EXPECT_EQ(sink.events, Events{"Instantiate Player owner 1 views 1001"});
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(OfflineCreationTest, LeavingTheRoomDestroysThisPeersCreations) {
    client.Instantiate(PlayerWithViews({client.AllocateViewId()}));
    client.Instantiate(PlayerWithViews({client.AllocateViewId(), client.AllocateViewId()}));
    client.LeaveRoom();

    EXPECT_EQ(sink.events, (Events{"Instantiate Player owner 1 views 1001", "Instantiate Player owner 1 views 1002 1003",
                                   "Destroy 1001", "Destroy 1002"}));
    client.Service();
    EXPECT_EQ(sink.events.back(), "LeftRoom");

    client.CreateRoom("Again", {});
    EXPECT_EQ(client.AllocateViewId(), 1001);
}

}  // namespace
}  // namespace pool::offline
