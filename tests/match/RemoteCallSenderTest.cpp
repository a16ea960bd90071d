/*
 * Plays six short matches, one for each forbidden call. In each, peer b sends the call while
 * player 1 is on turn without a free ball, both peers are stepped for half a second, and then both
 * must still show the state of an untouched match. The calls differ in where they land: on both
 * peers, on the sender alone, or on the shooter alone, so the refusal is needed on the receiving
 * side wherever that is.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

// Type-valid calls that would end the match, pay or move a ball, sent by the
// peer the match does not take them from (player 2, not the leader and not on
// turn): each is refused where it lands, and the match goes on.
class RemoteCallSender : public TwoPeers {};

TEST_F(RemoteCallSender, CallsThatEndPayOrMoveAreTakenOnlyFromThePeerAllowedToSendThem) {
    using Send = std::function<void(Peer& from, Peer& to)>;
    struct Case {
        const char* what;
        Send send;
    };
    // Finds the given peer's own copy of a player, so a call can be sent through a view whose
    // player belongs to the other peer.
    auto playerView = [](Peer& peer, int id) { return peer.PlayerWithId(id)->GetComponent<NetworkView>(); };
    const Case cases[] = {
        {"the black ball booked by the peer that is not the leader",
         [](Peer& from, Peer&) {
             // A buffered call also runs on the sender inside the send, so b has to refuse its own
             // call as well as a.
             from.shredder->GetComponent<NetworkView>()->Rpc("SetBlackBallScored_RPC",
                                                            Buffered(), true);
         }},
        {"a cue-ball foul booked by the peer that is not the leader",
         [](Peer& from, Peer&) {
             from.shredder->GetComponent<NetworkView>()->Rpc("SetWhiteBallScored_RPC",
                                                            Buffered(), true);
         }},
        {"a wrong-pocket win paid to itself by the peer not on turn",
         [&](Peer& from, Peer&) {
             // Addressed to the sender's own actor, the call runs on b without a having a say; b's
             // copy must refuse it.
             NetworkView* own = playerView(from, 2);
             own->Rpc("WinByWrongHole_RPC", ToActor(own->ownerActor));
         }},
        {"a black-ball win paid to itself with the black ball on the table",
         [&](Peer& from, Peer&) {
             NetworkView* own = playerView(from, 2);
             own->Rpc("WinByBlackBallScore_RPC", ToActor(own->ownerActor));
         }},
        {"a wrong-pocket win handed to the shooter by the peer not on turn",
         [&](Peer& from, Peer&) {
             // Here the view is the one of player 1 as b sees it, and the call lands on a, where
             // the win would be paid to the player who really is on turn.
             NetworkView* shooter = playerView(from, 1);
             shooter->Rpc("WinByWrongHole_RPC", ToActor(shooter->ownerActor));
         }},
        {"the cue ball placed by the peer not on turn",
         [](Peer& from, Peer&) {
             from.BallNamed("White Ball").GetComponent<NetworkView>()->Rpc(
                 "SetPosition_RPC", Buffered(), Vector3{3.0f, 0.5f, 3.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMatch();
        ASSERT_TRUE(TurnIs(1, false));
        // Read from a alone, but compared with both peers below: the ball must not move on either
        // table.
        Vector3 cueBall = a->BallNamed("White Ball").transform().position();
        b->engine().MakeCurrent();
        c.send(*b, *a);
        // A refusal gives no event to wait for, so the call gets a fixed time to cross the server
        // and be handled.
        StepSeconds(0.5f);
        for (Peer* peer : {a.get(), b.get()}) {
            EXPECT_TRUE(peer->gm->gameStarted);
            EXPECT_FALSE(peer->shredder->blackBallScored);
            EXPECT_FALSE(peer->shredder->whiteBallScored);
            // Each player came with 5000 coins and 500 are gone once the match has started; a paid
            // win would raise the 4500.
            EXPECT_EQ(peer->Coins(), 4500);
            EXPECT_EQ(peer->Info(), "");
            EXPECT_EQ(peer->BallNamed("White Ball").transform().position(), cueBall);
            EXPECT_EQ(peer->SceneName(), "Game");
        }
        // Both devices go before the next case, which then opens a newly numbered room with no
        // peer left over from this match.
        a.reset();
        b.reset();
    }
}

}  // namespace
}  // namespace pool::test
