#pragma once
// The multiplayer service without sockets: greetings, versions, lobbies,
// rooms, relay of calls, creations and sync, buffers and limits, and seats
// held through a dropped connection until their player rejoins or the grace
// runs out. The transport feeds it whole messages and carries out what it
// sends and closes. Single-threaded: every call comes from the server's one event loop.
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
#include "server/SeatTokens.h"
#include "server/ServerStats.h"
#include "server/SharedDirectory.h"
#include "server/TokenBucket.h"

namespace pool::server {

struct ServerLimits {
    double messagesPerSecond = 1000.0;  // steady rate per connection, messages per second
    double messageBurst = 2000.0;       // messages a connection may send at once
    size_t maxBufferedPerRoom = 10000;  // stored calls and creations per room
    size_t maxBufferedBytesPerRoom = size_t(1) << 20;  // bytes of stored messages per room
    size_t maxBufferedBytesTotal = size_t(256) << 20;  // bytes of stored messages in all rooms
    size_t maxRooms = 20000;
    // Players per room whatever its creator asks: what a room-joined notice can list.
    int32_t maxPlayersPerRoom = int32_t(net::kMaxActorsListed);
    double helloTimeoutSeconds = 10.0;  // from connection to hello, seconds
    // How long a seat whose connection dropped without a leave is held (seconds; 0: never held).
    double rejoinGraceSeconds = 20.0;
    size_t maxMissedBytesPerSeat = size_t(256) << 10;  // kept for a seat away; past it the seat is given up
    double rejoinsPerSecond = 0.5;  // rejoin attempts per address, sustained
    double rejoinBurst = 10.0;      // rejoin attempts an address may make at once
    size_t maxCountedEventNames = 64;  // distinct names the count-event statistics keep; later ones count as "other"
};

class ServerCore {
public:
    explicit ServerCore(Outbox& outbox, ServerLimits limits = {});

    // A transport connection was accepted from this address at now (seconds, monotonic).
    void OnConnected(ConnectionId connection, std::string_view address, double now = 0.0);
    // Handles one whole message received at now (seconds, monotonic). Returns
    // false when the message broke a rule: the connection was told why, closed and forgotten.
    bool OnMessage(ConnectionId connection, std::span<const uint8_t> bytes, double now);
    // The transport lost or closed the connection at now (seconds; negative: the
    // last time seen). A seat in a room is held for the grace and the others are
    // told the player is away. Unknown ids are ignored.
    void OnDisconnected(ConnectionId connection, std::string_view reason, double now = -1.0);
    // Periodic work (call about once a second): player-count notices, the hello
    // time-out, and held seats whose grace ran out (they leave their rooms).
    void Tick(double now);
    // Counts and logs a connection the transport refused before it reached the logic.
    void CountRefused(const std::string& reason, std::string_view address);

    // Closes a connection for a rule the transport enforces (oversized frame, slow reader).
    void Reject(ConnectionId connection, const std::string& reason);

    // Shares this node's rooms and player counts with other nodes; random joins
    // then reserve the oldest open room on any node. Null: this node alone.
    // The directory must outlive the core or be reset to null first.
    void SetDirectory(SharedDirectory* directory);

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
    // For what the transport counts itself (failed accepts).
    ServerStats& MutableStats() { return stats_; }
    int32_t PlayersOnMaster(const std::string& gameVersion) const;
    // Random, chosen when the core is made; sent in every welcome.
    const std::string& InstanceId() const { return instanceId_; }
    // Stored bytes in all rooms.
    size_t BufferedBytesTotal() const { return bufferedBytesTotal_; }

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
        bool awaitingDirectory = false;  // a random or reserved join is waiting for the directory's answer
    };
    // Where a seat token's seat is.
    struct SeatRef {
        uint64_t roomId = 0;
        int32_t actor = 0;
    };
    struct AddressRejoins {
        TokenBucket bucket;
        double lastTry = 0.0;
    };
    // What an away seat keeps of a message it is not sent.
    enum class Keep { no, yes, newestOfView };
    struct Lobby {
        std::vector<uint64_t> roomsOldestFirst;
        std::unordered_map<std::string, uint64_t> roomsByName;
    };

    bool Handle(Connection& c, net::Message& message);
    bool OnHello(Connection& c, const net::Hello& m);
    bool OnJoinRandom(Connection& c);
    bool JoinOldestLocalRoom(Connection& c);
    bool OnJoinReserved(Connection& c, const net::JoinReservedRoom& m);
    // The master opens or closes its room to random and reserved joins.
    bool OnSetRoomOpen(Connection& c, const net::SetRoomOpen& m);
    // Tells the directory how many seats a random joiner may still take in the room.
    void PublishSeats(const Room& room);
    bool OnCreateRoom(Connection& c, const net::CreateRoom& m);
    bool OnRpc(Connection& c, net::SendRpc& m);
    bool OnInstantiate(Connection& c, net::Instantiate& m);
    bool OnDestroy(Connection& c, const net::Destroy& m);
    bool OnSync(Connection& c, const net::SendSync& m);
    bool OnRejoin(Connection& c, const net::Rejoin& m);
    void OnCountEvent(const net::CountEvent& m);
    bool RefuseRejoin(Connection& c, int16_t code, const std::string& reason);

    void JoinRoom(Connection& c, Room& room);
    // Room joined, the stored items, the seats away and the seat token, for a joiner or a rejoiner.
    void SendRoomState(const Connection& c, Room& room, const net::SeatToken& token);
    void LeaveRoom(Connection& c);
    // Removes a seat (its player left, was cut off, or its grace ran out) and closes the room when empty.
    void RemoveSeat(Room& room, int32_t actor);
    void HoldSeat(Connection& c, Room& room);
    // Gives up the seats whose grace ran out or whose kept traffic overflowed.
    void DropExpiredSeats();
    bool BufferFull(Connection& c, const Room& room, const BufferedItem& item);
    Room* RoomOf(const Connection& c);
    std::string LobbyKeyFor(const Connection& c) const;
    void Send(ConnectionId to, const SharedBytes& bytes);
    void Send(ConnectionId to, const net::Message& message);
    void SendToOthers(Room& room, int32_t exceptActor, const SharedBytes& bytes, Keep keep, int32_t viewId = 0);
    void SendToMember(Room& room, RoomMember& member, const SharedBytes& bytes, Keep keep, int32_t viewId = 0);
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
    std::string instanceId_;
    size_t bufferedBytesTotal_ = 0;
    double now_ = 0.0;  // the latest time the transport gave
    std::unordered_map<net::SeatToken, SeatRef, SeatTokenHash, SeatTokenEqual> seats_;
    std::unordered_map<std::string, AddressRejoins> rejoinsByAddress_;
    std::vector<SeatRef> overflowed_;  // away seats whose kept traffic went past the bound
    SharedDirectory* directory_ = nullptr;
};

}  // namespace pool::server
