#pragma once
// A multiplayer client that talks to nobody: a test queues incoming traffic
// and Service() hands it to the sink (unless held); sends are recorded, and
// calls that include the sender loop back at once, as a real client does.
#include <functional>
#include <string>
#include <vector>

#include "platform/Multiplayer.h"

namespace pool::test {

class FakeMultiplayerClient final : public platform::MultiplayerClient {
public:
    struct SentRpc {
        int32_t viewId;
        std::string method;
        std::vector<platform::RpcArg> args;
        platform::RpcSendOptions options;
    };
    std::vector<SentRpc> sent;
    std::vector<std::pair<int32_t, platform::SyncState>> syncs;
    // The network tick: whether the engine turned ticked sending on, and how many
    // calls and syncs had been sent at each of its ticks.
    bool ticked = false;
    struct Tick {
        size_t calls;
        size_t syncs;
    };
    std::vector<Tick> ticks;
    // When false the fake ignores SetDispatchHeld, so only the engine's own hold counts.
    bool honoursHold = false;
    bool inRoom = true;
    int32_t localActor = 1;
    bool master = true;

    void Incoming(std::function<void(platform::MultiplayerSink&)> event) { queue_.push_back(std::move(event)); }

    void SetSink(platform::MultiplayerSink* sink) override { sink_ = sink; }
    void Service() override {
        if (honoursHold && held_) return;
        auto events = std::move(queue_);
        queue_.clear();
        for (auto& e : events) e(*sink_);
    }
    bool ConnectUsingSettings(std::string_view) override { return true; }
    void Disconnect() override {}
    void SetOfflineMode(bool) override {}
    bool OfflineMode() const override { return false; }
    platform::ClientState State() const override { return platform::ClientState::joined; }
    bool IsConnected() const override { return true; }
    void SetLocalPlayerName(std::string_view n) override { name_ = n; }
    std::string LocalPlayerName() const override { return name_; }
    int32_t CountOfPlayersOnMaster() const override { return 2; }
    void JoinLobby(const platform::LobbyDescriptor*) override {}
    const platform::LobbyDescriptor* CurrentLobby() const override { return nullptr; }
    void JoinRandomRoom() override {}
    void CreateRoom(std::string_view, const platform::RoomOptions&) override {}
    void LeaveRoom() override {
        inRoom = false;
        if (sink_) sink_->OnLeftRoom();
    }
    bool InRoom() const override { return inRoom; }
    std::string RoomName() const override { return "room"; }
    int32_t RoomPlayerCount() const override { return 2; }
    int32_t LocalActorNumber() const override { return localActor; }
    bool IsMasterClient() const override { return master; }
    void SetRoomOpen(bool open) override { roomOpen = open; }
    bool roomOpen = true;
    void SetDispatchHeld(bool held) override { held_ = held; }
    void SendRpc(int32_t viewId, std::string_view method, std::vector<platform::RpcArg> args,
                 const platform::RpcSendOptions& options) override {
        sent.push_back({viewId, std::string(method), args, options});
        bool local = options.target == platform::RpcTarget::all || options.target == platform::RpcTarget::allBuffered ||
                     (options.target == platform::RpcTarget::actor && options.targetActor == localActor);
        if (local) sink_->OnRpc({viewId, std::string(method), std::move(args), localActor});
    }
    int32_t AllocateViewId() override { return localActor * platform::kViewIdsPerActor + nextView_++; }
    void Instantiate(const platform::InstantiateInfo& info) override { sink_->OnInstantiate(info); }
    void Destroy(int32_t viewId) override { sink_->OnDestroy(viewId); }
    void SendSync(int32_t viewId, const platform::SyncState& state) override { syncs.emplace_back(viewId, state); }
    int32_t OwnerOfView(int32_t viewId) const override { return viewId / platform::kViewIdsPerActor; }
    void SetTickedSending(bool on) override { ticked = on; }
    void SendTick() override { ticks.push_back({sent.size(), syncs.size()}); }

private:
    platform::MultiplayerSink* sink_ = nullptr;
    std::vector<std::function<void(platform::MultiplayerSink&)>> queue_;
    bool held_ = false;
    std::string name_;
    int32_t nextView_ = 1;
};

}  // namespace pool::test
