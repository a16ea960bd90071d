#pragma once
// The multiplayer service without sockets: greetings, versions, lobbies,
// rooms, relay of calls, creations and sync, buffers and limits. The
// transport feeds it whole messages and carries out what it sends and closes.
// Single-threaded: every call comes from the server's one event loop.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/Messages.h"
#include "server/Outbox.h"
#include "server/Room.h"
#include "server/ServerStats.h"
#include "server/TokenBucket.h"

namespace pool::server {

struct ServerLimits {
    double messagesPerSecond = 1000.0;  // steady rate per connection, messages per second
    double messageBurst = 2000.0;       // messages a connection may send at once
    size_t maxBufferedPerRoom = 10000;  // stored calls and creations per room
    size_t maxRooms = 20000;
    double helloTimeoutSeconds = 10.0;  // from connection to hello, seconds
};

class ServerCore {
public:
    explicit ServerCore(Outbox& outbox, ServerLimits limits = {});

    // A transport connection was accepted from this address at now (seconds, monotonic).
    void OnConnected(ConnectionId connection, std::string_view address, double now = 0.0);
    // Handles one whole message received at now (seconds, monotonic). Returns
    // false when the message broke a rule: the connection was told why, closed and forgotten.
    bool OnMessage(ConnectionId connection, std::span<const uint8_t> bytes, double now);
    // The transport lost or closed the connection; it leaves its room. Unknown ids are ignored.
    void OnDisconnected(ConnectionId connection, std::string_view reason);
    // Periodic work (call about once a second): player-count notices and the hello time-out.
    void Tick(double now);
    // Counts and logs a connection the transport refused before it reached the logic.
    void CountRefused(const std::string& reason, std::string_view address);

    // Closes a connection for a rule the transport enforces (oversized frame, slow reader).
    void Reject(ConnectionId connection, const std::string& reason);

    const ServerStats& Stats() const { return stats_; }
    // Transport figures kept with the others: payload bytes read and written,
    // and the time from reading a message to a copy it caused leaving.
    void CountBytes(uint64_t in, uint64_t out) {
        stats_.bytesIn += in;
        stats_.bytesOut += out;
    }
    void ObserveRelayLatency(double seconds) { stats_.relayLatency.Observe(seconds); }
    // Greeted players in a lobby or in a room of it, by game version and lobby name.
    std::map<std::pair<std::string, std::string>, int64_t> PlayersPerLobby() const;
    int32_t PlayersOnMaster(const std::string& gameVersion) const;

private:
    struct Connection {
        ConnectionId id = 0;
        std::string address;
        bool greeted = false;
        std::string gameVersion;
        std::string playerName;
        bool inLobby = false;
        std::string lobbyKey;
        uint64_t roomId = 0;
        int32_t actor = 0;
        TokenBucket bucket;
        uint64_t messagesIn = 0;
        double connectedAt = 0.0;
    };
    struct Lobby {
        std::vector<uint64_t> roomsOldestFirst;
        std::unordered_map<std::string, uint64_t> roomsByName;
    };

    bool Handle(Connection& c, net::Message& message);
    bool OnHello(Connection& c, const net::Hello& m);
    bool OnJoinRandom(Connection& c);
    bool OnCreateRoom(Connection& c, const net::CreateRoom& m);
    bool OnRpc(Connection& c, net::SendRpc& m);
    bool OnInstantiate(Connection& c, net::Instantiate& m);
    bool OnDestroy(Connection& c, const net::Destroy& m);
    bool OnSync(Connection& c, const net::SendSync& m);

    void JoinRoom(Connection& c, Room& room);
    void LeaveRoom(Connection& c);
    Room* RoomOf(const Connection& c);
    std::string LobbyKeyFor(const Connection& c) const;
    void Send(ConnectionId to, const SharedBytes& bytes);
    void Send(ConnectionId to, const net::Message& message);
    void SendToOthers(const Room& room, int32_t exceptActor, const SharedBytes& bytes);
    bool Fail(Connection& c, const std::string& reason);
    void Forget(ConnectionId connection);

    Outbox& outbox_;
    ServerLimits limits_;
    ServerStats stats_;
    std::unordered_map<ConnectionId, Connection> connections_;
    std::map<std::string, Lobby> lobbies_;
    std::unordered_map<uint64_t, std::unique_ptr<Room>> rooms_;
    std::map<std::string, int32_t> playersByVersion_;
    std::map<std::string, int32_t> lastSentCount_;
    uint64_t nextRoomId_ = 1;
};

}  // namespace pool::server
