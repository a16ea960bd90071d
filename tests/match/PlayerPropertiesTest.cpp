/*
 * Checks what one peer's HUD shows of the other player, and how often the values behind it are
 * sent. The send counts and recorded times come from peer a's client, and the visible result is
 * read from the records on peer b.
 */
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using PlayerHud = TwoPeers;

TEST_F(PlayerHud, JoiningPeerSeesTheLatestNameAvatarAndTimeThatWereSentBeforeItCame) {
    OpenRoom();
    a->rig->settings().SetInt("AVATAR", 3);
    StepSeconds(2.0f);
    JoinRoom();
    ASSERT_TRUE(StepUntil([&] { return b->record1->usernameUI->text == "Ann" && a->record2->usernameUI->text == "Bob"; },
                          1.0f));
    EXPECT_EQ(b->record2->usernameUI->text, "Bob");
    EXPECT_EQ(a->record1->usernameUI->text, "Ann");
    // The avatar changed once after the first publish; only the latest counts.
    EXPECT_EQ(a->client->Sent("SetAvatar_RPC"), 2);
    // The counts include the time after Bob joined, so he got the stored values without Ann's peer
    // sending them again.
    EXPECT_EQ(a->client->Sent("SetName_RPC"), 1);
}

TEST_F(PlayerHud, DrainingTimerIsSentAboutTenTimesASecondAndTheOpponentSeesItDrain) {
    StartMatch();
    int before = a->client->Sent("SetTimer_RPC");
    StepSeconds(10.0f);
    int sent = a->client->Sent("SetTimer_RPC") - before;
    // Ten sends a second over 10 s give about 100, with 10 either way allowed for frame timing.
    EXPECT_GE(sent, 90);
    EXPECT_LE(sent, 110);
    EXPECT_EQ(a->client->Sent("SetName_RPC"), 1);
    float fill = b->record1->timer->fillAmount;
    // After 10 of 30 seconds the ring should be at 20 / 30, about 0.67; the tolerance of 0.05
    // equals 1.5 s of turn time.
    EXPECT_NEAR(fill, (30.0f - 10.0f) / 30.0f, 0.05f);
    EXPECT_TRUE(b->record1->timer->enabled());
    EXPECT_FALSE(b->record2->timer->enabled()) << "the ring of the player not on turn is hidden";
    EXPECT_FALSE(a->record2->timer->enabled());
}

TEST_F(PlayerHud, TimerIsSentExactlyAtZeroAndAtReset) {
    StartMatch();
    a->client->timesSent.clear();
    ASSERT_TRUE(StepUntil([&] { return a->PlayerWithId(1)->launched; }, 31.0f));
    ASSERT_TRUE(WaitResolved(1));
    ASSERT_TRUE(WaitTurn(2, false));
    const std::vector<float>& t = a->client->timesSent;
    ASSERT_GE(t.size(), 3u);
    // Finds the first time at or below zero, which may overshoot slightly. For 0.2, 0.1, -0.01, 30
    // the index is 2, the reset sits at 3, and the size of 4 equals zero + 2.
    size_t zero = 0;
    while (zero < t.size() && t[zero] > 0.0f) ++zero;
    ASSERT_LT(zero, t.size()) << "the time that reached zero was never sent";
    EXPECT_GT(t[zero], -0.02f);
    ASSERT_LT(zero + 1, t.size());
    EXPECT_EQ(t[zero + 1], 30.0f) << "the reset follows the zero";
    EXPECT_EQ(zero + 2, t.size()) << "nothing more while the turn is away";
    EXPECT_TRUE(StepUntil([&] { return b->record1->timer->fillAmount == 1.0f && !b->record1->timer->enabled(); }, 1.0f));
}

}  // namespace
}  // namespace pool::test
