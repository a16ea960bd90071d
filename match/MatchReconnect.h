#pragma once
// What the players of an online match see, and what happens to the match,
// when a connection drops. While this peer is taking its seat back the notice
// reads "Reconnecting… 17"; while the other player's seat is held for them,
// "<name> is reconnecting… 17" (the seconds of the seat's grace left, rounded
// up). Meanwhile play waits: no new shot, no shot resolution and no turn
// timer (Player and PlayerProperties ask PlayHeld), while a shot already in
// flight on the leader rolls to its end. Play goes on once both seats are back
// and, on the follower, the leader's state of every ball has arrived
// (TableRepair).
//
// A seat that cannot be taken back ends the match on this peer, and "Lobby"
// follows 3 s later: "Connection lost." when the seat was refused or the
// connection is gone with nothing to go back to (the fee stays spent; the
// other player wins as the last one in the room), or "The match was
// interrupted by the server." when the server restarted and lost the room;
// then this peer gives back its own entry fee for this match, once.
#include <cstdint>
#include <map>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "platform/Multiplayer.h"

namespace pool {

class GameManager;
class Scene;
class TableRepair;

class MatchReconnect : public Component {
public:
    // Runs before the players and the HUD records, so they see this frame's hold.
    static constexpr int kUpdateOrder = -10;
    // Seconds without a connection and without a seat being taken back before
    // the match counts as lost (lets the client's own notices arrive first).
    static constexpr float kDeadConnectionWait = 1.0f;

    enum class Ending { none, connectionLost, interrupted };

    Handle<Text> notice;  // the reconnect notice; empty while nothing is away

    static constexpr const char* kConnectionLost = "Connection lost.";
    static constexpr const char* kInterrupted = "The match was interrupted by the server.";

    void Start() override;
    void Update() override;

    void OnPlayerAway(int32_t actor, float secondsLeft) override;
    void OnPlayerBack(int32_t actor) override;
    void OnPlayerLeftRoom(int32_t actor) override;
    void OnReconnecting(float secondsLeft) override;
    void OnRejoined() override;
    void OnRejoinFailed(platform::RejoinFailure failure) override;

    // Play waits for a seat that is away, or for the leader's state of the table.
    bool PlayHeld() const;
    // PlayHeld of the scene's MatchReconnect; false in a scene without one.
    static bool PlayHeld(Scene& scene);

    Ending ending() const { return ending_; }
    bool Reconnecting() const { return reconnecting_; }
    // Other actors whose seats are held for them now.
    size_t AwayCount() const { return awayUntil_.size(); }

private:
    void End(Ending ending);
    std::string NoticeText() const;
    static int SecondsShown(double secondsLeft);

    Handle<GameManager> gm_;
    Handle<TableRepair> repair_;
    std::map<int32_t, double> awayUntil_;  // actor -> game time its seat's grace ends
    bool reconnecting_ = false;
    double reconnectUntil_ = 0;
    double connectionGoneSince_ = -1;  // game time the connection was seen gone, or -1
    Ending ending_ = Ending::none;
};

}  // namespace pool
