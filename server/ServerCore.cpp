#include "server/ServerCore.h"

#include <algorithm>

#include "common/Log.h"

namespace pool::server {
namespace {

using platform::RpcTarget;

SharedBytes Share(const net::Message& message) { return std::make_shared<const std::vector<uint8_t>>(net::Encode(message)); }

// Names come from clients: keep control bytes out of the log.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    return out;
}

bool InActorRange(int32_t viewId, int32_t actor) {
    return viewId > actor * platform::kViewIdsPerActor && viewId < (actor + 1) * platform::kViewIdsPerActor;
}

}  // namespace

ServerCore::ServerCore(Outbox& outbox, ServerLimits limits) : outbox_(outbox), limits_(limits) {}

void ServerCore::OnConnected(ConnectionId connection, std::string_view address, double now) {
    Connection c{connection, std::string(address), false, {}, {}, false, {}, 0, 0,
                 TokenBucket(limits_.messagesPerSecond, limits_.messageBurst), 0, now};
    connections_.emplace(connection, std::move(c));
    stats_.connections = int64_t(connections_.size());
}

bool ServerCore::OnMessage(ConnectionId connection, std::span<const uint8_t> bytes, double now) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return false;
    Connection& c = found->second;
    ++stats_.messagesIn;
    ++c.messagesIn;
    if (!c.bucket.Take(now)) return Fail(c, "message rate exceeded");
    net::DecodeResult decoded = net::Decode(bytes);
    if (!decoded.message) return Fail(c, "malformed message: " + decoded.error);
    return Handle(c, *decoded.message);
}

bool ServerCore::Handle(Connection& c, net::Message& message) {
    if (!c.greeted && !std::holds_alternative<net::Hello>(message)) return Fail(c, "hello expected first");
    if (auto* m = std::get_if<net::Hello>(&message)) return OnHello(c, *m);
    if (auto* m = std::get_if<net::SetPlayerName>(&message)) {
        c.playerName = m->name;
        return true;
    }
    if (auto* m = std::get_if<net::JoinLobby>(&message)) {
        if (c.roomId != 0) return Fail(c, "lobby join while in a room");
        c.inLobby = true;
        c.lobbyKey = c.gameVersion + '\n' + m->name + '\n' + std::to_string(int(m->type));
        Send(c.id, net::LobbyJoined{m->name, m->type});
        return true;
    }
    if (std::holds_alternative<net::JoinRandomRoom>(message)) return OnJoinRandom(c);
    if (auto* m = std::get_if<net::CreateRoom>(&message)) return OnCreateRoom(c, *m);
    if (std::holds_alternative<net::LeaveRoom>(message)) {
        if (c.roomId == 0) return Fail(c, "leave while not in a room");
        LeaveRoom(c);
        Send(c.id, net::RoomLeft{});
        return true;
    }
    if (auto* m = std::get_if<net::SendRpc>(&message)) return OnRpc(c, *m);
    if (auto* m = std::get_if<net::Instantiate>(&message)) return OnInstantiate(c, *m);
    if (auto* m = std::get_if<net::Destroy>(&message)) return OnDestroy(c, *m);
    if (auto* m = std::get_if<net::SendSync>(&message)) return OnSync(c, *m);
    if (std::holds_alternative<net::StatsRequest>(message)) {
        Send(c.id, net::StatsReport{stats_.Format().substr(0, net::kMaxTextBytes)});
        return true;
    }
    return Fail(c, "server-to-client message from a client");
}

bool ServerCore::OnHello(Connection& c, const net::Hello& m) {
    if (c.greeted) return Fail(c, "second hello");
    if (m.protocolVersion != net::kProtocolVersion) return Fail(c, "protocol version mismatch");
    if (m.gameVersion.empty()) return Fail(c, "empty game version");
    c.greeted = true;
    c.gameVersion = m.gameVersion;
    c.playerName = m.playerName;
    int32_t count = ++playersByVersion_[c.gameVersion];
    Send(c.id, net::Welcome{net::kProtocolVersion, count});
    return true;
}

std::string ServerCore::LobbyKeyFor(const Connection& c) const {
    // Without a lobby a client plays in the default lobby of its version.
    if (c.inLobby) return c.lobbyKey;
    return c.gameVersion + "\n\n" + std::to_string(int(platform::LobbyType::defaultType));
}

bool ServerCore::OnJoinRandom(Connection& c) {
    if (c.roomId != 0) return Fail(c, "random join while in a room");
    auto lobby = lobbies_.find(LobbyKeyFor(c));
    if (lobby != lobbies_.end()) {
        for (uint64_t id : lobby->second.roomsOldestFirst) {
            Room& room = *rooms_.at(id);
            if (room.AcceptsRandomJoin()) {
                JoinRoom(c, room);
                return true;
            }
        }
    }
    Send(c.id, net::JoinRandomFailed{net::kNoMatchFound, "no match found"});
    return true;
}

bool ServerCore::OnCreateRoom(Connection& c, const net::CreateRoom& m) {
    if (c.roomId != 0) return Fail(c, "room creation while in a room");
    std::string key = LobbyKeyFor(c);
    Lobby& lobby = lobbies_[key];
    std::string name = m.name.empty() ? "room " + std::to_string(nextRoomId_) : m.name;
    if (lobby.roomsByName.count(name) != 0) {
        Send(c.id, net::CreateRoomFailed{net::kGameIdAlreadyExists, "a room named \"" + name + "\" already exists"});
        return true;
    }
    if (rooms_.size() >= limits_.maxRooms) {
        Send(c.id, net::CreateRoomFailed{net::kServerFull, "the server has no room for another room"});
        return true;
    }
    uint64_t id = nextRoomId_++;
    auto room = std::make_unique<Room>(id, name, m.options, id);
    Room& ref = *room;
    rooms_.emplace(id, std::move(room));
    lobby.roomsOldestFirst.push_back(id);
    lobby.roomsByName.emplace(name, id);
    stats_.rooms = int64_t(rooms_.size());
    Log("server: room \"" + Printable(name) + "\" created by connection " + std::to_string(c.id) + " (max players " +
        std::to_string(m.options.maxPlayers) + ")");
    JoinRoom(c, ref);
    return true;
}

void ServerCore::JoinRoom(Connection& c, Room& room) {
    c.actor = room.AddMember(c.id);
    c.roomId = room.Id();
    net::RoomJoined joined{room.Name(), c.actor, room.MasterActor(), {}};
    for (const RoomMember& m : room.Members()) joined.actors.push_back(m.actor);
    Send(c.id, joined);
    SendToOthers(room, c.actor, Share(net::PlayerEntered{c.actor}));
    // The joiner sees stored items before any live traffic, in the order they were made.
    for (const BufferedItem& item : room.Buffer()) Send(c.id, item.bytes);
}

Room* ServerCore::RoomOf(const Connection& c) {
    if (c.roomId == 0) return nullptr;
    auto found = rooms_.find(c.roomId);
    return found == rooms_.end() ? nullptr : found->second.get();
}

void ServerCore::LeaveRoom(Connection& c) {
    Room* room = RoomOf(c);
    int32_t actor = c.actor;
    c.roomId = 0;
    c.actor = 0;
    if (room == nullptr) return;
    room->RemoveMember(actor);
    std::vector<int32_t> views = room->RemoveItemsOf(actor);
    for (int32_t v : views) SendToOthers(*room, actor, Share(net::DestroyDelivered{v}));
    SendToOthers(*room, actor, Share(net::PlayerLeft{actor, room->MasterActor()}));
    if (!room->IsEmpty()) return;
    for (auto& [key, lobby] : lobbies_) {
        auto byName = lobby.roomsByName.find(room->Name());
        if (byName == lobby.roomsByName.end() || byName->second != room->Id()) continue;
        lobby.roomsByName.erase(byName);
        std::erase(lobby.roomsOldestFirst, room->Id());
        if (lobby.roomsByName.empty()) lobbies_.erase(key);
        break;
    }
    rooms_.erase(room->Id());
    stats_.rooms = int64_t(rooms_.size());
}

bool ServerCore::OnRpc(Connection& c, net::SendRpc& m) {
    Room* room = RoomOf(c);
    if (room == nullptr) return Fail(c, "remote call while not in a room");
    bool buffered = m.target == RpcTarget::allBuffered || m.target == RpcTarget::othersBuffered;
    std::string method = buffered ? m.method : std::string();
    SharedBytes bytes = Share(net::RpcDelivered{c.actor, m.viewId, std::move(m.method), std::move(m.args)});
    if (buffered) {
        BufferedItem item{BufferedItem::Kind::call, c.actor, m.viewId, std::move(method), {}, m.replaceLatest, bytes};
        if (room->WouldGrow(item) && room->BufferSize() >= limits_.maxBufferedPerRoom)
            return Fail(c, "room buffer full");
        room->AddBuffered(std::move(item));
    }
    if (m.target == RpcTarget::actor) {
        // The sender already ran a call addressed to itself.
        if (m.targetActor == c.actor) return true;
        if (const RoomMember* target = room->FindMember(m.targetActor)) Send(target->connection, bytes);
        return true;
    }
    SendToOthers(*room, c.actor, bytes);
    return true;
}

bool ServerCore::OnInstantiate(Connection& c, net::Instantiate& m) {
    Room* room = RoomOf(c);
    if (room == nullptr) return Fail(c, "creation while not in a room");
    if (m.viewIds.empty()) return Fail(c, "creation without view ids");
    for (int32_t v : m.viewIds) {
        if (!InActorRange(v, c.actor)) return Fail(c, "creation with a view id of another actor");
        if (room->HasView(v)) return Fail(c, "creation with a view id in use");
    }
    if (room->BufferSize() >= limits_.maxBufferedPerRoom) return Fail(c, "room buffer full");
    platform::InstantiateInfo info{std::move(m.templateName), m.position, m.rotation, m.group, c.actor, m.viewIds};
    SharedBytes bytes = Share(net::InstantiateDelivered{info});
    room->AddBuffered({BufferedItem::Kind::creation, c.actor, m.viewIds.front(), {}, std::move(m.viewIds), false, bytes});
    SendToOthers(*room, c.actor, bytes);
    return true;
}

bool ServerCore::OnDestroy(Connection& c, const net::Destroy& m) {
    Room* room = RoomOf(c);
    if (room == nullptr) return Fail(c, "destruction while not in a room");
    SharedBytes bytes = Share(net::DestroyDelivered{m.viewId});
    if (m.viewId > 0 && m.viewId < platform::kViewIdsPerActor) {
        if (c.actor != room->MasterActor()) return Fail(c, "scene object destroyed by a client that is not the master");
        if (room->BufferSize() >= limits_.maxBufferedPerRoom) return Fail(c, "room buffer full");
        room->RemoveCallsTo(m.viewId);
        room->AddBuffered({BufferedItem::Kind::sceneDestruction, 0, m.viewId, {}, {}, false, bytes});
        SendToOthers(*room, c.actor, bytes);
        return true;
    }
    const BufferedItem* creation = room->FindCreation(m.viewId);
    if (creation == nullptr) {
        // The creator may have left a moment ago; nothing is left to destroy.
        Log("server: connection " + std::to_string(c.id) + " destroyed unknown view " + std::to_string(m.viewId));
        return true;
    }
    if (creation->ownerActor != c.actor) return Fail(c, "object destroyed by a client that did not create it");
    room->RemoveCreation(m.viewId);
    SendToOthers(*room, c.actor, bytes);
    return true;
}

bool ServerCore::OnSync(Connection& c, const net::SendSync& m) {
    Room* room = RoomOf(c);
    if (room == nullptr) return Fail(c, "sync while not in a room");
    SendToOthers(*room, c.actor, Share(net::SyncDelivered{c.actor, m.viewId, m.state}));
    return true;
}

void ServerCore::Send(ConnectionId to, const SharedBytes& bytes) {
    ++stats_.messagesOut;
    outbox_.Send(to, bytes);
}

void ServerCore::Send(ConnectionId to, const net::Message& message) { Send(to, Share(message)); }

void ServerCore::SendToOthers(const Room& room, int32_t exceptActor, const SharedBytes& bytes) {
    for (const RoomMember& m : room.Members())
        if (m.actor != exceptActor) Send(m.connection, bytes);
}

bool ServerCore::Fail(Connection& c, const std::string& reason) {
    ConnectionId id = c.id;
    Reject(id, reason);
    return false;
}

void ServerCore::Reject(ConnectionId connection, const std::string& reason) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    ++stats_.rejectsByReason[reason];
    LogError("server: connection " + std::to_string(connection) + " from " + found->second.address +
             " rejected: " + reason);
    Send(connection, net::Kicked{reason});
    Forget(connection);
    outbox_.Close(connection, reason);
}

void ServerCore::OnDisconnected(ConnectionId connection, std::string_view reason) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    const Connection& c = found->second;
    Log("server: connection " + std::to_string(connection) + " from " + c.address + " (\"" + Printable(c.playerName) +
        "\", version \"" + Printable(c.gameVersion) + "\", " + std::to_string(c.messagesIn) + " messages) closed: " +
        std::string(reason));
    Forget(connection);
}

void ServerCore::Forget(ConnectionId connection) {
    auto found = connections_.find(connection);
    if (found == connections_.end()) return;
    Connection& c = found->second;
    LeaveRoom(c);
    if (c.greeted && --playersByVersion_[c.gameVersion] == 0) playersByVersion_.erase(c.gameVersion);
    connections_.erase(found);
    stats_.connections = int64_t(connections_.size());
}

int32_t ServerCore::PlayersOnMaster(const std::string& gameVersion) const {
    auto found = playersByVersion_.find(gameVersion);
    return found == playersByVersion_.end() ? 0 : found->second;
}

std::map<std::pair<std::string, std::string>, int64_t> ServerCore::PlayersPerLobby() const {
    std::map<std::pair<std::string, std::string>, int64_t> players;
    for (const auto& [id, c] : connections_) {
        if (!c.greeted || (!c.inLobby && c.roomId == 0)) continue;
        // The key is "version\nname\ntype"; the default lobby has no name of its own.
        std::string key = LobbyKeyFor(c);
        size_t first = key.find('\n');
        size_t second = key.find('\n', first + 1);
        std::string name = first == std::string::npos ? std::string() : key.substr(first + 1, second - first - 1);
        ++players[{c.gameVersion, name}];
    }
    return players;
}

void ServerCore::CountRefused(const std::string& reason, std::string_view address) {
    ++stats_.rejectsByReason[reason];
    LogError("server: connection from " + std::string(address) + " refused: " + reason);
}

void ServerCore::Tick(double now) {
    std::vector<ConnectionId> silent;
    for (const auto& [id, c] : connections_)
        if (!c.greeted && now - c.connectedAt > limits_.helloTimeoutSeconds) silent.push_back(id);
    for (ConnectionId id : silent) Reject(id, "hello time-out");
    std::map<std::string, SharedBytes> changed;
    for (const auto& [version, count] : playersByVersion_) {
        auto last = lastSentCount_.find(version);
        if (last == lastSentCount_.end() || last->second != count) changed[version] = Share(net::PlayersOnMaster{count});
    }
    lastSentCount_ = playersByVersion_;
    if (changed.empty()) return;
    for (const auto& [id, c] : connections_) {
        if (!c.greeted) continue;
        auto found = changed.find(c.gameVersion);
        if (found != changed.end()) Send(id, found->second);
    }
}

}  // namespace pool::server
