// Held dispatch, as the networked load of the match scene uses it: queued
// notices wait until the hold is released.
#include <gtest/gtest.h>

#include "backends/offline/OfflineMultiplayer.h"
#include "tests/offline/RecordingSink.h"

namespace pool::offline {
namespace {

using Events = std::vector<std::string>;

class OfflineHeldDispatchTest : public testing::Test {
protected:
    OfflineHeldDispatchTest() { client.SetSink(&sink); }

    OfflineMultiplayer client;
    RecordingSink sink;
};

TEST_F(OfflineHeldDispatchTest, QueuedNoticesAreDeliveredInOrderOnlyOnceReleased) {
    client.SetDispatchHeld(true);
    client.SetOfflineMode(true);
    client.CreateRoom("Ann' Game", {});
    for (int frame = 0; frame < 3; ++frame) client.Service();
    EXPECT_TRUE(sink.events.empty());

    client.SetDispatchHeld(false);
    EXPECT_TRUE(sink.events.empty());
    client.Service();
    EXPECT_EQ(sink.events, (Events{"ConnectedToMaster", "JoinedRoom"}));
}

TEST_F(OfflineHeldDispatchTest, HoldingFromAHandlerKeepsTheRestQueued) {
    client.SetOfflineMode(true);
    client.CreateRoom("Ann' Game", {});
    client.LeaveRoom();
    sink.reaction = [this](const std::string& line) {
        if (line == "JoinedRoom") client.SetDispatchHeld(true);
    };

    client.Service();
    EXPECT_EQ(sink.events, (Events{"ConnectedToMaster", "JoinedRoom"}));

    client.SetDispatchHeld(false);
    client.Service();
    EXPECT_EQ(sink.events, (Events{"ConnectedToMaster", "JoinedRoom", "LeftRoom"}));
}

TEST_F(OfflineHeldDispatchTest, CallsThatIncludeTheSenderStillRunInsideTheSend) {
    client.SetOfflineMode(true);
    client.CreateRoom("Ann' Game", {});
    client.SetDispatchHeld(true);

    client.SendRpc(3, "SetGameStarted_RPC", {true}, {platform::RpcTarget::allBuffered});
    EXPECT_EQ(sink.events, Events{"Rpc SetGameStarted_RPC view 3 from 1"});
}

}  // namespace
}  // namespace pool::offline
