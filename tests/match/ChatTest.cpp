/*
 * Plays quick chat between two connected peers, a in seat 1 and b in seat 2, and checks the
 * buttons, menus and speech bubbles on each one's screen. What a peer does itself is checked at
 * once, while what must cross the connection is awaited by stepping both peers.
 */
#include <gtest/gtest.h>

#include "tests/match/TwoPeers.h"

namespace pool::test {
namespace {

using QuickChat = TwoPeers;

// The peer chooses whose screen is looked at, the seat whose bubble on that screen.
GameObject& Bubble(Peer& peer, int seat) {
    return (seat == 1 ? peer.chat->chatDisplay1 : peer.chat->chatDisplay2)->gameObject();
}
std::string BubbleText(Peer& peer, int seat) { return Bubble(peer, seat).GetComponentInChildren<Text>(true)->text; }

TEST_F(QuickChat, EachPeerShowsOnlyItsOwnChatButton) {
    StartMatch();
    EXPECT_TRUE(a->chat->chatButton1->gameObject().activeSelf());
    EXPECT_FALSE(a->chat->chatButton2->gameObject().activeSelf());
    EXPECT_TRUE(b->chat->chatButton2->gameObject().activeSelf());
    EXPECT_FALSE(b->chat->chatButton1->gameObject().activeSelf());
}

TEST_F(QuickChat, MessageShowsInTheSendersBubbleOnBothScreensForThreeSecondsFromTheFirst) {
    StartMatch();
    b->chat->EnableMenu2();
    EXPECT_TRUE(b->chat->chatMenu2->activeSelf());
    b->chat->WriteMessage3(2);
    EXPECT_FALSE(b->chat->chatMenu2->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return BubbleText(*a, 2) == "Nice Shot"; }, 1.0f));
    StepSeconds(1.0f);
    b->chat->WriteMessage7(2);
    ASSERT_TRUE(StepUntil([&] { return BubbleText(*a, 2) == "Thanks"; }, 1.0f));
    EXPECT_TRUE(Bubble(*b, 2).activeSelf());
    EXPECT_FALSE(Bubble(*a, 1).activeSelf());
    // By now at least 3.2 s have passed since the first message but only about 2.2 s since the
    // second, so it is the first one's timer that hides the bubble.
    StepSeconds(2.2f);
    EXPECT_FALSE(Bubble(*a, 2).activeSelf()) << "the first message's timer is not cancelled";
    EXPECT_FALSE(Bubble(*b, 2).activeSelf());
}

TEST_F(QuickChat, MessageSentBeforeTheOpponentJoinsIsReplayedToIt) {
    OpenRoom();
    a->chat->WriteMessage1(1);
    // Long enough for the sender's own bubble to disappear. The joining peer still shows the
    // message, for three seconds counted from its arrival there.
    StepSeconds(4.0f);
    EXPECT_FALSE(Bubble(*a, 1).activeSelf());
    JoinRoom();
    EXPECT_TRUE(Bubble(*b, 1).activeSelf());
    EXPECT_EQ(BubbleText(*b, 1), "Hello!");
    StepSeconds(3.2f);
    EXPECT_FALSE(Bubble(*b, 1).activeSelf());
}

TEST_F(QuickChat, OpeningTheMenuHidesTheOwnBubble) {
    StartMatch();
    a->chat->WriteMessage2(1);
    ASSERT_TRUE(Bubble(*a, 1).activeSelf());
    a->chat->EnableMenu1();
    EXPECT_FALSE(Bubble(*a, 1).activeSelf());
    EXPECT_TRUE(a->chat->chatMenu1->activeSelf());
}

}  // namespace
}  // namespace pool::test
