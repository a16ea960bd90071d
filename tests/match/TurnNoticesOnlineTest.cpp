/*
 * Plays a shot with and without a foul and compares the notice texts on both devices, where the
 * same event is worded for the player who reads it.
 */
#include <gtest/gtest.h>

#include "match/TurnNoticesOnline.h"
#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

// Turn and foul notices on each of the two devices, as the "Game" scene carries them.
struct NoticePeers : TwoPeers {
    // The hand-built scene has no notices, so each running match gets them afterwards.
    void AddNotices() {
        for (Peer* peer : {a.get(), b.get()}) {
            peer->engine().MakeCurrent();
            peer->rig->scene().CreateObject("Turn Notices")->AddComponent<TurnNoticesOnline>();
        }
        // Outlasts a notice shown on creation, so that the texts read later come from the shot.
        StepSeconds(TurnNotices::kShowSeconds + 0.2f);
    }
};

TEST_F(NoticePeers, APocketedCueBallIsToldOnBothDevicesWithWhoseTurnItIs) {
    StartMatch();
    AddNotices();
    Shoot(1);
    a->Pocket("White Ball");
    ASSERT_TRUE(WaitResolved(1));
    ASSERT_TRUE(WaitTurn(2, true));
    StepSeconds(0.3f);
    EXPECT_EQ(a->Info(), "Foul: cue ball pocketed. Bob's turn. Bob has ball in hand");
    EXPECT_EQ(b->Info(), "Foul: cue ball pocketed. Your turn");
}

TEST_F(NoticePeers, APlainMissTellsTheNextPlayerItIsTheirTurn) {
    StartMatch();
    AddNotices();
    Shoot(1);
    ASSERT_TRUE(WaitResolved(1));
    ASSERT_TRUE(WaitTurn(2, false));
    StepSeconds(0.3f);
    EXPECT_EQ(a->Info(), "Bob's turn");
    EXPECT_EQ(b->Info(), "Your turn");
}

}  // namespace
}  // namespace pool::test
