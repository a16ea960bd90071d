#pragma once
// A multiplayer sink that writes down every notice as one short line, and can
// react to a notice the way a game handler would.
#include <functional>
#include <string>
#include <vector>

#include "platform/Multiplayer.h"

namespace pool::offline {

class RecordingSink : public platform::MultiplayerSink {
public:
    void OnConnectedToMaster() override { Record("ConnectedToMaster"); }
    void OnJoinedLobby() override { Record("JoinedLobby"); }
    void OnJoinedRoom() override { Record("JoinedRoom"); }
    void OnJoinRandomFailed(int16_t code, std::string_view message) override {
        Record("JoinRandomFailed " + std::to_string(code) + " " + std::string(message));
    }
    void OnCreateRoomFailed(int16_t code, std::string_view message) override {
        Record("CreateRoomFailed " + std::to_string(code) + " " + std::string(message));
    }
    void OnLeftRoom() override { Record("LeftRoom"); }
    void OnDisconnected(platform::DisconnectCause cause) override {
        Record(std::string("Disconnected ") + platform::ToString(cause));
    }
    void OnPlayerEnteredRoom(int32_t actor) override { Record("PlayerEntered " + std::to_string(actor)); }
    void OnPlayerLeftRoom(int32_t actor) override { Record("PlayerLeft " + std::to_string(actor)); }
    void OnRpc(const platform::RpcCall& call) override {
        calls.push_back(call);
        Record("Rpc " + call.method + " view " + std::to_string(call.viewId) + " from " +
               std::to_string(call.senderActor));
    }
    void OnInstantiate(const platform::InstantiateInfo& info) override {
        std::string line = "Instantiate " + info.templateName + " owner " + std::to_string(info.ownerActor) + " views";
        for (int32_t viewId : info.viewIds) line += " " + std::to_string(viewId);
        Record(line);
    }
    void OnDestroy(int32_t viewId) override { Record("Destroy " + std::to_string(viewId)); }
    void OnSync(int32_t viewId, const platform::SyncState&) override { Record("Sync " + std::to_string(viewId)); }

    std::vector<std::string> events;
    std::vector<platform::RpcCall> calls;
    // Runs after each notice is recorded, with its line.
    std::function<void(const std::string&)> reaction;

private:
    void Record(std::string line) {
        events.push_back(line);
        if (reaction) reaction(line);
    }
};

}  // namespace pool::offline
