#pragma once
// Keeps the follower's table equal to the leader's. After every rest the
// follower sends the hash its TableStateLog logged to the leader
// ("TableHash_RPC": int32 shot, string hash as 16 hex digits). The leader
// compares it with its own hash of the same shot; when they differ it logs the
// mismatch, counts a "table repaired" event in the service's statistics and
// sends the state of every ball, which the follower takes as its own.
//
// The leader also sends every ball's state whenever a seat comes back after a
// dropped connection (its own or the other player's), so a rejoined table
// starts from the leader's, and a shot that came to rest on the leader while
// the follower was away reaches it. Until that state has arrived (or
// kStateWait has passed), a rejoined follower holds play (MatchReconnect).
//
// The state is "SetBallState_RPC" (int32 view id of the ball, 3-vectors
// position, rotation as Euler degrees, velocity, angular velocity) once per
// ball, then "TableState_RPC" (int32 the leader's shot count, int32 balls
// sent, bool the answer to a mismatch), all to the other peer, unbuffered. The
// follower also takes the leader's shot count, so the two number shots alike
// after a drop. Only the leader's state is taken;
// from anyone else it is refused with a log line.
#include <cstdint>
#include <optional>
#include <string>

#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameManager;
class NetworkView;
class TableStateLog;
class WhiteBallLauncher;

class TableRepair : public Component {
public:
    static constexpr float kStateWait = 3.0f;  // seconds a rejoined follower waits for the leader's state
    static constexpr const char* kRepairEvent = "table repaired";

    int32_t repairsSent = 0;    // on the leader: tables found different and sent
    int32_t repairsTaken = 0;   // on the follower: leader's states taken after a difference
    int32_t statesSent = 0;     // on the leader: every full state sent (repairs and rejoins)
    int32_t statesTaken = 0;    // on the follower: every full state taken
    int32_t hashesChecked = 0;  // on the leader: follower hashes compared with its own

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnPlayerBack(int32_t actor) override;
    void OnRejoined() override;

    // A rejoined follower still waits for the leader's state.
    bool AwaitingState() const { return awaitingSince_ >= 0; }
    // The leader sends every remaining ball's state to the other peer.
    void SendTableState(bool repair);

    void TableHash_RPC(int32_t shot, const std::string& hash);
    void SetBallState_RPC(int32_t ballView, Vector3 position, Vector3 rotation, Vector3 velocity,
                          Vector3 angularVelocity);
    void TableState_RPC(int32_t shot, int32_t balls, bool repair);

private:
    bool IsLeader() const;
    // Actor of the leader's (player 1) or the follower's (player 2) player object; 0 if unknown.
    int32_t ActorOf(int32_t playerId) const;
    bool FromLeader(const char* call) const;
    void CompareHash();
    void Expect(const char* why);

    Handle<NetworkView> view_;
    Handle<GameManager> gm_;
    Handle<TableStateLog> log_;
    Handle<WhiteBallLauncher> launcher_;
    int32_t hashSentFor_ = 0;  // follower: last shot whose hash was sent
    struct Pending {
        int32_t shot;
        uint64_t hash;
    };
    std::optional<Pending> pending_;  // leader: the follower's latest hash, not yet compared
    double awaitingSince_ = -1;       // follower: game time a rejoin began waiting for the state
    int32_t ballsTaken_ = 0;          // follower: ball states taken since the last TableState_RPC
    bool movingTaken_ = false;        // follower: one of them was still rolling
};

}  // namespace pool
