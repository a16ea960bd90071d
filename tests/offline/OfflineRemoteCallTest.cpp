// Remote calls of a single peer: the delivery forms decide whether the sender
// runs the call, and it does so inside the send.
#include <gtest/gtest.h>

#include "tests/offline/OfflineRoomFixture.h"

namespace pool::offline {
namespace {

using platform::RpcTarget;

struct FormCase {
    const char* name;
    platform::RpcSendOptions options;
    bool runsOnSender;
};
void PrintTo(const FormCase& form, std::ostream* out) { *out << form.name; }

class OfflineRemoteCallTest : public OfflineRoomFixture, public testing::WithParamInterface<FormCase> {};

TEST_P(OfflineRemoteCallTest, RunsOnTheSenderInsideTheSendOnlyWhenTheFormIncludesIt) {
    client.SendRpc(3, "SetPlayerHasTurn_RPC", {int32_t{2}}, GetParam().options);

    // Checked before any Service(): a local run happens inside the send.
    if (GetParam().runsOnSender) {
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0].viewId, 3);
        EXPECT_EQ(sink.calls[0].method, "SetPlayerHasTurn_RPC");
        EXPECT_EQ(sink.calls[0].senderActor, 1);
        ASSERT_EQ(sink.calls[0].args.size(), 1u);
        EXPECT_EQ(std::get<int32_t>(sink.calls[0].args[0]), 2);
    } else {
        EXPECT_TRUE(sink.calls.empty());
    }
    client.Service();
    EXPECT_EQ(sink.calls.size(), GetParam().runsOnSender ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OfflineRemoteCallTest,
    testing::Values(FormCase{"AllPeers", {RpcTarget::all, 0, false}, true},
                    FormCase{"AllPeersBuffered", {RpcTarget::allBuffered, 0, false}, true},
                    FormCase{"AllPeersBufferedLatestOnly", {RpcTarget::allBuffered, 0, true}, true},
                    FormCase{"OtherPeer", {RpcTarget::others, 0, false}, false},
                    FormCase{"OtherPeerBuffered", {RpcTarget::othersBuffered, 0, false}, false},
                    FormCase{"OneActorThatIsTheSender", {RpcTarget::actor, 1, false}, true},
                    FormCase{"OneActorThatIsAnother", {RpcTarget::actor, 2, false}, false}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

class OfflineRemoteCallFlowTest : public OfflineRoomFixture {};

TEST_F(OfflineRemoteCallFlowTest, SenderStateIsUpdatedBeforeItsNextStatement) {
    bool gameStarted = false;
    sink.reaction = [&](const std::string& line) {
        if (line.starts_with("Rpc SetGameStarted_RPC")) gameStarted = std::get<bool>(sink.calls.back().args[0]);
    };

    client.SendRpc(3, "SetGameStarted_RPC", {true}, {RpcTarget::allBuffered});
    EXPECT_TRUE(gameStarted);
}

TEST_F(OfflineRemoteCallFlowTest, ArgumentsOfEveryTypeArriveInOrder) {
    client.SendRpc(7, "Mixed", {true, int32_t{-5}, 0.25f, std::string("Ann"), Vector3{1, 2, 3}}, {RpcTarget::all});

    ASSERT_EQ(sink.calls.size(), 1u);
    const auto& args = sink.calls[0].args;
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(std::get<bool>(args[0]), true);
    EXPECT_EQ(std::get<int32_t>(args[1]), -5);
    EXPECT_EQ(std::get<float>(args[2]), 0.25f);
    EXPECT_EQ(std::get<std::string>(args[3]), "Ann");
    EXPECT_EQ(std::get<Vector3>(args[4]).y, 2.0f);
}

TEST_F(OfflineRemoteCallFlowTest, CallsOutsideARoomAreDroppedWithOneLogLinePerMethod) {
    client.LeaveRoom();
    for (int frame = 0; frame < 3; ++frame) client.SendRpc(12, "SetTimer_RPC", {1.5f}, {RpcTarget::allBuffered});
    client.SendRpc(12, "SetName_RPC", {std::string("Ann")}, {RpcTarget::allBuffered});

    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
}  // namespace pool::offline
