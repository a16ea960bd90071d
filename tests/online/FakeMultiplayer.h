#pragma once
// A multiplayer client for the online paths: it records what the game asks
// for and raises the notices a test chooses, on the next Service().
#include <deque>
#include <functional>
#include <string>

#include "platform/Multiplayer.h"

namespace pool::test {

class FakeMultiplayer final : public platform::MultiplayerClient {
public:
    int connectCalls = 0;
    std::string connectVersion;
    int disconnectCalls = 0;
    int randomJoins = 0;
    std::string createdRoom;
    platform::RoomOptions createdOptions;
    int playersOnMaster = 0;
    bool offline = false;
    std::string playerName;
    platform::ClientState state = platform::ClientState::disconnected;
    const platform::LobbyDescriptor* lobby = nullptr;

    void RaiseConnected() { Queue([](platform::MultiplayerSink& s) { s.OnConnectedToMaster(); }); }
    void RaiseDisconnected() {
        Queue([](platform::MultiplayerSink& s) { s.OnDisconnected(platform::DisconnectCause::connectionLost); });
    }
    void RaiseJoinedRoom() { Queue([](platform::MultiplayerSink& s) { s.OnJoinedRoom(); }); }

    void SetSink(platform::MultiplayerSink* s) override { sink = s; }
    void Service() override {
        while (sink && !notices.empty()) {
            auto n = std::move(notices.front());
            notices.pop_front();
            n(*sink);
        }
    }
    bool ConnectUsingSettings(std::string_view version) override {
        ++connectCalls;
        connectVersion = version;
        state = platform::ClientState::connectingToMaster;
        return true;
    }
    void Disconnect() override { ++disconnectCalls; }
    void SetOfflineMode(bool on) override { offline = on; }
    bool OfflineMode() const override { return offline; }
    platform::ClientState State() const override { return state; }
    bool IsConnected() const override { return true; }
    void SetLocalPlayerName(std::string_view name) override { playerName = name; }
    std::string LocalPlayerName() const override { return playerName; }
    int32_t CountOfPlayersOnMaster() const override { return playersOnMaster; }
    void JoinLobby(const platform::LobbyDescriptor* l) override {
        lobby = l;
        state = platform::ClientState::joinedLobby;
    }
    const platform::LobbyDescriptor* CurrentLobby() const override { return lobby; }
    void JoinRandomRoom() override { ++randomJoins; }
    void CreateRoom(std::string_view name, const platform::RoomOptions& options) override {
        createdRoom = name;
        createdOptions = options;
    }
    void LeaveRoom() override {}
    bool InRoom() const override { return false; }
    std::string RoomName() const override { return {}; }
    int32_t RoomPlayerCount() const override { return 0; }
    int32_t LocalActorNumber() const override { return 0; }
    bool IsMasterClient() const override { return false; }
    void SetRoomOpen(bool) override {}
    void SetDispatchHeld(bool) override {}
    void SendRpc(int32_t, std::string_view, std::vector<platform::RpcArg>, const platform::RpcSendOptions&) override {}
    int32_t AllocateViewId() override { return 0; }
    void Instantiate(const platform::InstantiateInfo&) override {}
    void Destroy(int32_t) override {}
    void SendSync(int32_t, const platform::SyncState&) override {}
    int32_t OwnerOfView(int32_t) const override { return 0; }

private:
    void Queue(std::function<void(platform::MultiplayerSink&)> n) { notices.push_back(std::move(n)); }
    platform::MultiplayerSink* sink = nullptr;
    std::deque<std::function<void(platform::MultiplayerSink&)>> notices;
};

}  // namespace pool::test
