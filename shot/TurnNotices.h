#pragma once
// The turn and foul messages of both matches on the match's info line
// (tagged "Info UI"), on the device they concern: "Your turn",
// "<name>'s turn", "Foul: cue ball pocketed", "Foul: <name> pocketed your
// ball", "<name> has ball in hand". They add no rule: each match's adapter
// (TurnNoticesOnline, TurnNoticesAI) reads its own turn state once the turn
// has changed hands and calls Announce. A notice never replaces a match
// message on the line: it waits until the line is free (or shows an older
// notice), and it is dropped when the turn changes again first. A shown
// notice is cleared 4 seconds later if it is still there.
#include <string>

#include "engine/Component.h"

namespace pool {

class TurnNotices : public Component {
public:
    static constexpr float kShowSeconds = 4.0f;
    // Before the table's step, which resolves a shot and clears what it pocketed.
    static constexpr int kUpdateOrder = -100;

    // What the new turn holder's hand-over looked like from this device.
    struct TurnChange {
        bool localTurn = false;      // this device's player now has the turn
        std::string holderName;      // the player who now has the turn
        std::string shooterName;     // the player who played the shot that ended
        bool freeBall = false;       // the new holder has ball in hand
        bool cueBallPocketed = false;  // the shot that ended pocketed the cue ball
    };
    // The notice for a turn change: the foul first, then whose turn it is.
    static std::string NoticeFor(const TurnChange& change);

    void Announce(const std::string& text);
    void Update() override;

    const std::string& pending() const { return pending_; }

private:
    std::string pending_;    // waiting for the info line to be free
    std::string shown_;      // the notice last put on the line
    int shownSerial_ = 0;    // which notice the erase belongs to
};

}  // namespace pool
