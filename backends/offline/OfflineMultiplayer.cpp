/*
 * Acts as the whole room service for a single peer, in memory. A request checks the state, changes
 * it at once and queues its answer, which Service() hands to the sink later; remote calls,
 * creations and destructions skip the queue and reach the sink inside the call. Offline mode must
 * be on before a lobby or room is asked for, and a room must exist before views and remote calls
 * work. The room's objects are tracked as lists of view ids, which both the id allocator and the
 * clean-up on leaving rely on.
 */
#include "backends/offline/OfflineMultiplayer.h"

#include <algorithm>

#include "common/Log.h"

namespace pool::offline {

using platform::ClientState;
using platform::kViewIdsPerActor;

void OfflineMultiplayer::SetSink(platform::MultiplayerSink* newSink) { sink = newSink; }

void OfflineMultiplayer::Queue(std::function<void(platform::MultiplayerSink&)> notice) {
    notices.push_back(std::move(notice));
}

void OfflineMultiplayer::Service() {
    // Only what was queued before this call: a handler's own requests answer
    // on the next frame, as they would over a network.
    size_t due = notices.size();
    // The conditions are checked again each round because a handler can change them. With three
    // notices due, a first handler that holds dispatch leaves the other two queued; one that calls
    // Service() itself may empty the queue before due reaches 0.
    while (due > 0 && !notices.empty() && !dispatchHeld) {
        // Taken off the queue before it runs, so the handler may queue more notices without
        // touching the one being run.
        auto notice = std::move(notices.front());
        notices.pop_front();
        --due;
        // Without a sink the notice is used up, not saved for a sink set later.
        if (sink) notice(*sink);
    }
}

bool OfflineMultiplayer::ConnectUsingSettings(std::string_view gameVersion) {
    Log("multiplayer: the offline service has no network; cannot connect (game version " + std::string(gameVersion) +
        ")");
    return false;
}

void OfflineMultiplayer::Disconnect() {
    if (!offline) return;
    if (inRoom) {
        // The sink hears OnDestroy for the room's objects inside this call; OnLeftRoom and then
        // OnDisconnected follow from Service().
        EndRoom();
        Queue([](platform::MultiplayerSink& s) { s.OnLeftRoom(); });
    }
    offline = false;
    state = ClientState::disconnected;
    currentLobby = nullptr;
    Queue([](platform::MultiplayerSink& s) { s.OnDisconnected(platform::DisconnectCause::clientRequest); });
}

void OfflineMultiplayer::SetOfflineMode(bool on) {
    if (on == offline) return;
    if (!on) {
        if (inRoom) {
            LogError("multiplayer: cannot leave offline mode while in a room; leave the room first");
            return;
        }
        offline = false;
        state = ClientState::disconnected;
        currentLobby = nullptr;
        return;
    }
    offline = true;
    state = ClientState::connectedToMaster;
    Queue([](platform::MultiplayerSink& s) { s.OnConnectedToMaster(); });
}

bool OfflineMultiplayer::RequireMaster(std::string_view request) const {
    if (!offline) {
        LogError("multiplayer: " + std::string(request) + " needs offline mode (this backend has no network)");
        return false;
    }
    if (inRoom) {
        LogError("multiplayer: " + std::string(request) + " is not possible inside room " + roomName);
        return false;
    }
    return true;
}

void OfflineMultiplayer::ReportOutsideRoom(const std::string& request) {
    // The whole text is the key, so remote calls of two different methods are logged once each.
    // CreateRoom() empties the list.
    if (std::find(loggedOutsideRoom.begin(), loggedOutsideRoom.end(), request) == loggedOutsideRoom.end()) {
        loggedOutsideRoom.emplace_back(request);
        LogError("multiplayer: " + request + " outside a room is dropped");
    }
}

void OfflineMultiplayer::JoinLobby(const platform::LobbyDescriptor* lobby) {
    if (!POOL_ASSERT(lobby != nullptr, "JoinLobby needs one of the game's lobby descriptors")) return;
    if (!RequireMaster("joining lobby " + lobby->name)) return;
    // Only the pointer is kept, so the descriptor must live as long as CurrentLobby() may return
    // it.
    currentLobby = lobby;
    state = ClientState::joinedLobby;
    Queue([](platform::MultiplayerSink& s) { s.OnJoinedLobby(); });
}

void OfflineMultiplayer::JoinRandomRoom() {
    if (!RequireMaster("joining a random room")) return;
    Queue([](platform::MultiplayerSink& s) { s.OnJoinRandomFailed(kNoRandomMatchFound, kNoRandomMatchFoundMessage); });
}

void OfflineMultiplayer::CreateRoom(std::string_view name, const platform::RoomOptions& options) {
    if (!RequireMaster("creating a room")) return;
    ++createdRooms;
    // Named rooms count too: after a first room with a name, an unnamed second one becomes
    // "Offline Room 2".
    roomName = name.empty() ? "Offline Room " + std::to_string(createdRooms) : std::string(name);
    roomOptions = options;
    inRoom = true;
    state = ClientState::joined;
    lastViewNumber = 0;
    loggedOutsideRoom.clear();
    Queue([](platform::MultiplayerSink& s) { s.OnJoinedRoom(); });
}

void OfflineMultiplayer::EndRoom() {
    // Leaving a room destroys every networked object of it on this peer.
    auto live = std::move(creations);
    creations.clear();
    for (const auto& viewIds : live) {
        // One notice per creation, carrying its first view id, however many views it has. inRoom
        // is still true here, so handlers can still ask about the room.
        if (sink && !viewIds.empty()) sink->OnDestroy(viewIds.front());
    }
    allocatedViewIds.clear();
    inRoom = false;
    roomName.clear();
    roomOptions = {};
}

void OfflineMultiplayer::LeaveRoom() {
    if (!inRoom) {
        LogError("multiplayer: leaving a room while in none is ignored");
        return;
    }
    EndRoom();
    state = ClientState::connectedToMaster;
    currentLobby = nullptr;
    Queue([](platform::MultiplayerSink& s) { s.OnLeftRoom(); });
}

void OfflineMultiplayer::SendRpc(int32_t viewId, std::string_view method, std::vector<platform::RpcArg> args,
                                 const platform::RpcSendOptions& options) {
    if (!inRoom) {
        ReportOutsideRoom("remote call " + std::string(method));
        return;
    }
    bool runsHere = false;
    switch (options.target) {
        case platform::RpcTarget::all:
        case platform::RpcTarget::allBuffered: runsHere = true; break;
        // Nobody else is in the room, and nobody can join it later.
        case platform::RpcTarget::others:
        case platform::RpcTarget::othersBuffered: runsHere = false; break;
        case platform::RpcTarget::actor: runsHere = options.targetActor == kLocalActor; break;
    }
    if (!runsHere || sink == nullptr) return;
    // The sender is this peer itself, and the handler has finished by the time SendRpc() returns.
    platform::RpcCall call{viewId, std::string(method), std::move(args), kLocalActor};
    sink->OnRpc(call);
}

bool OfflineMultiplayer::ViewIdInUse(int32_t viewId) const {
    return std::find(allocatedViewIds.begin(), allocatedViewIds.end(), viewId) != allocatedViewIds.end();
}

void OfflineMultiplayer::ReleaseViewIds(const std::vector<int32_t>& viewIds) {
    std::erase_if(allocatedViewIds, [&](int32_t id) {
        return std::find(viewIds.begin(), viewIds.end(), id) != viewIds.end();
    });
}

int32_t OfflineMultiplayer::AllocateViewId() {
    if (!inRoom) {
        ReportOutsideRoom("allocating a view id");
        return 0;
    }
    for (int32_t tried = 1; tried < kViewIdsPerActor; ++tried) {
        // The search starts after the last number given, so a released id is not reused until the
        // numbers wrap round. Were kViewIdsPerActor 1000, ids would run from 1001 to 1999; after
        // 1999 the sum is 999 + 1 - 1, whose remainder by 999 is 0, and adding 1 leads back to
        // 1001. Number 0 is never produced, and the loop tries each number once.
        int32_t number = (lastViewNumber + tried - 1) % (kViewIdsPerActor - 1) + 1;
        int32_t viewId = kLocalActor * kViewIdsPerActor + number;
        if (ViewIdInUse(viewId)) continue;
        lastViewNumber = number;
        allocatedViewIds.push_back(viewId);
        return viewId;
    }
    LogError("multiplayer: all " + std::to_string(kViewIdsPerActor - 1) + " view ids of this peer are in use");
    // 0 is never a valid id; Instantiate() refuses it.
    return 0;
}

void OfflineMultiplayer::Instantiate(const platform::InstantiateInfo& info) {
    if (!inRoom) {
        ReportOutsideRoom("creating " + info.templateName);
        return;
    }
    // Every id is checked before anything is recorded, so a refused creation leaves no trace. With
    // 1000 ids per actor, 1001 passes, 1000 fails for its zero remainder and 2001 belongs to actor
    // 2.
    for (int32_t viewId : info.viewIds) {
        bool ours = viewId / kViewIdsPerActor == kLocalActor && viewId % kViewIdsPerActor != 0;
        bool taken = std::any_of(creations.begin(), creations.end(), [&](const std::vector<int32_t>& ids) {
            return std::find(ids.begin(), ids.end(), viewId) != ids.end();
        });
        if (!ours || taken) {
            LogError("multiplayer: not creating " + info.templateName + ": view id " + std::to_string(viewId) +
                     (ours ? " is already in use" : " was not allocated by this peer"));
            return;
        }
    }
    for (int32_t viewId : info.viewIds) {
        // An id that did not come from AllocateViewId() is marked as used as well, so the
        // allocator will skip it.
        if (!ViewIdInUse(viewId)) allocatedViewIds.push_back(viewId);
    }
    // Recorded before the sink hears of it, so a handler that destroys the object at once finds
    // its entry.
    creations.push_back(info.viewIds);
    platform::InstantiateInfo local = info;
    local.ownerActor = kLocalActor;
    if (sink) sink->OnInstantiate(local);
}

void OfflineMultiplayer::Destroy(int32_t viewId) {
    if (!inRoom) {
        ReportOutsideRoom("destroying view " + std::to_string(viewId));
        return;
    }
    if (OwnerOfView(viewId) != kLocalActor) {
        LogError("multiplayer: view " + std::to_string(viewId) + " is not this peer's to destroy");
        return;
    }
    auto creation = std::find_if(creations.begin(), creations.end(), [&](const std::vector<int32_t>& ids) {
        return std::find(ids.begin(), ids.end(), viewId) != ids.end();
    });
    // Any view id of a creation ends the whole creation and frees all its ids. A scene view has no
    // entry here, and for it only the notice is raised.
    if (creation != creations.end()) {
        ReleaseViewIds(*creation);
        creations.erase(creation);
    }
    if (sink) sink->OnDestroy(viewId);
}

int32_t OfflineMultiplayer::OwnerOfView(int32_t viewId) const {
    if (!inRoom || viewId <= 0) return 0;
    // Pure arithmetic, with no check that the view exists. With 1000 ids per actor, 7 is a scene
    // id and gives 1, 1001 gives 1, and 2003 gives 2, which Destroy() refuses.
    if (viewId < kViewIdsPerActor) return kLocalActor;
    return viewId / kViewIdsPerActor;
}

}  // namespace pool::offline
