/*
 * Takes one room through its life on the offline backend: go offline, create the room, spawn a
 * networked player, call it remotely, leave. Each request is followed by a run of frames before
 * its effect is checked. Lobby records the connection callbacks in order, while Seat receives the
 * remote call through the NetworkView on its own object.
 */
#include "testing/HeadlessRig.h"
#include "backends/offline/OfflineMultiplayer.h"
#include "engine/Templates.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkView.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Lobby : public Component {
public:
    std::vector<std::string> heard;
    void OnConnectedToMaster() override { heard.push_back("master"); }
    void OnJoinedRoom() override { heard.push_back("room"); }
    void OnLeftRoom() override { heard.push_back("left"); }
};

class Seat : public Component {
public:
    int32_t id = 0;
    void Awake() override {
        // The view is used without a null check, so a NetworkView must be on the object before
        // Seat wakes. The Player template adds it first.
        gameObject().GetComponent<NetworkView>()->RegisterRpc<int32_t>("SetId_RPC", [this](int32_t v) { id = v; });
    }
};

TEST(OfflineRoom, RoomCreationRemoteCallsAndLeavingRunThroughTheRealOfflineBackend) {
    headless::HeadlessRig rig;
    auto* lobby = rig.scene().CreateObject("Network Manager")->AddComponent<Lobby>();
    rig.engine().Templates().Register("Player", [](Scene& s) {
        GameObject* p = s.CreateObject("Player");
        p->AddComponent<NetworkView>();
        p->AddComponent<Seat>();
        return p;
    }, 1);

    rig.offline()->SetOfflineMode(true);
    rig.RunFrames(1);
    rig.offline()->CreateRoom("solo", {});
    rig.RunFrames(1);
    EXPECT_EQ(lobby->heard, (std::vector<std::string>{"master", "room"}));

    GameObject* player = rig.engine().Network().Instantiate("Player", {}, Quaternion::Identity());
    ASSERT_NE(player, nullptr);
    // A handle tests false once its object is destroyed, so it can still be checked after the room
    // is left, when player and view must not be touched.
    Handle<GameObject> handle = player;
    auto* view = player->GetComponent<NetworkView>();
    EXPECT_EQ(view->viewId, platform::kViewIdsPerActor + 1);
    EXPECT_TRUE(view->IsMine());
    view->Rpc("SetId_RPC", Buffered(), int32_t{1});
    rig.RunFrames(1);
    EXPECT_EQ(player->GetComponent<Seat>()->id, 1);

    rig.offline()->LeaveRoom();
    rig.RunFrames(2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(lobby->heard.back(), "left");
}

}  // namespace
}  // namespace pool::test
