// The delivery forms of a remote call between two peers through pool-server,
// as the table in docs/engine.md states them: which peer a call reaches, and
// whether the sender runs it inside the send. (What the room keeps for later
// joiners is pinned by ServerCoreTest and the replay tests of the chat.)
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

struct Case {
    const char* name;
    // The delivery, given the sender's and the other peer's actor numbers.
    std::function<platform::RpcSendOptions(int32_t self, int32_t other)> delivery;
    bool runsOnSender;  // inside the send
    bool reachesOther;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RpcDelivery : public TwoPeers, public testing::WithParamInterface<Case> {};

TEST_P(RpcDelivery, ReachesThePeersItsFormNames) {
    const Case& c = GetParam();
    StartMatch();
    int32_t onSender = 0;
    int32_t onOther = 0;
    NetworkView* sender = a->gm->GetComponent<NetworkView>();
    NetworkView* receiver = b->gm->GetComponent<NetworkView>();
    sender->RegisterRpc<int32_t>("Probe_RPC", [&](int32_t v) { onSender += v; });
    receiver->RegisterRpc<int32_t>("Probe_RPC", [&](int32_t v) { onOther += v; });

    a->engine().MakeCurrent();
    sender->Rpc("Probe_RPC", c.delivery(a->client->LocalActorNumber(), b->client->LocalActorNumber()), int32_t{1});
    EXPECT_EQ(onSender, c.runsOnSender ? 1 : 0) << "inside the send";
    StepSeconds(0.5f);
    EXPECT_EQ(onSender, c.runsOnSender ? 1 : 0) << "once, and not again from the server";
    EXPECT_EQ(onOther, c.reachesOther ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RpcDelivery,
    testing::Values(Case{"ToAll", [](int32_t, int32_t) { return ToAll(); }, true, true},
                    Case{"ToOthers", [](int32_t, int32_t) { return ToOthers(); }, false, true},
                    Case{"ToActorTheOther", [](int32_t, int32_t other) { return ToActor(other); }, false, true},
                    Case{"ToActorItself", [](int32_t self, int32_t) { return ToActor(self); }, true, false},
                    Case{"Buffered", [](int32_t, int32_t) { return Buffered(); }, true, true},
                    Case{"BufferedSetter", [](int32_t, int32_t) { return BufferedSetter(); }, true, true},
                    Case{"BufferedSetterToOthers", [](int32_t, int32_t) { return BufferedSetterToOthers(); }, false,
                         true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pool::test
