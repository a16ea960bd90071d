#include <gtest/gtest.h>

#include "computer/TurnNoticesAI.h"
#include "tests/computer/MiniMatch.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// The rules fixture with the notices the "AI" scene carries.
struct NoticeMatch : MiniMatch {
    NoticeMatch() {
        notices = rig->scene().CreateObject("Turn Notices")->AddComponent<TurnNoticesAI>();
        rig->RunFrames(1);
        // The first turn's notice.
        rig->RunSeconds(TurnNotices::kShowSeconds + 0.1f);
    }
    // Groups final (the human solid) with the group message gone from the line.
    void SettleGroups() {
        Shoot(*human);
        Pocket("Blue Solid");
        Settle();
        rig->RunSeconds(4.1f);
    }
    // The computer's shot: counts taken at launch, then what drops.
    void ComputerShot(std::initializer_list<const char*> pocketed) {
        computer->calculatingLaunch = true;  // keep its own planner out of the way
        Shoot(*computer);
        for (const char* ball : pocketed) Pocket(ball);
        Settle();
        rig->RunFrames(1);
    }
    Handle<TurnNoticesAI> notices;
};

TEST(TurnNotices, EachHandOverIsToldWithItsFoulOnTheInfoLine) {
    struct Case {
        const char* name;
        bool humanShoots;
        std::vector<std::string> pocketed;
        std::string notice;
    };
    const Case cases[] = {
        {"nothing pocketed", true, {}, "Computer's turn"},
        {"cue ball pocketed", true, {"White Ball"}, "Foul: cue ball pocketed. Computer's turn. Computer has ball in hand"},
        {"opponent ball pocketed", true, {"Green Stripe"}, "Computer's turn. Computer has ball in hand"},
        {"computer pockets the human's ball", false, {"Red Solid"}, "Foul: Computer pocketed your ball. Your turn"},
        {"computer pockets the cue ball", false, {"White Ball"}, "Foul: cue ball pocketed. Your turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeMatch m;
        m.SettleGroups();
        if (!c.humanShoots) {
            m.Shoot(*m.human);
            m.Settle();  // nothing pocketed: the computer's turn
            m.rig->RunSeconds(4.1f);
            ASSERT_EQ(m.gm->playerHasTurn, 2);
            std::vector<const char*> balls;
            for (const std::string& b : c.pocketed) balls.push_back(b.c_str());
            m.computer->calculatingLaunch = true;
            m.Shoot(*m.computer);
            for (const char* b : balls) m.Pocket(b);
            m.Settle();
        } else {
            m.Shoot(*m.human);
            for (const std::string& b : c.pocketed) m.Pocket(b);
            m.Settle();
        }
        m.rig->RunFrames(1);
        EXPECT_EQ(m.Info(), c.notice);
        m.rig->RunSeconds(TurnNotices::kShowSeconds + 0.1f);
        EXPECT_EQ(m.Info(), "") << "the notice stays";
    }
}

TEST(TurnNotices, ANoticeWaitsWhileAMatchMessageIsOnTheLine) {
    NoticeMatch m;
    m.Shoot(*m.human);
    m.Pocket("Blue Solid");
    m.Settle();  // groups final: "You are Solid!" on the line, the human keeps the turn
    std::string groupMessage = m.Info();
    ASSERT_FALSE(groupMessage.empty());
    m.rig->RunSeconds(1.0f);
    m.Shoot(*m.human);
    m.Settle();  // nothing pocketed: the computer's turn, while the group message shows
    m.rig->RunFrames(1);
    EXPECT_EQ(m.Info(), groupMessage);
    m.rig->RunSeconds(3.2f);  // the group message's own erase
    EXPECT_EQ(m.Info(), "Computer's turn");
}

TEST(TurnNotices, TheComputerMatchSceneCarriesThem) {
    AiTable t;
    EXPECT_NE(t.scene().FindFirst<TurnNoticesAI>(), nullptr);
    // The first turn is told: the human breaks.
    EXPECT_EQ(t.scene().FindWithTag("Info UI")->GetComponent<Text>()->text, "Your turn");
}

}  // namespace
}  // namespace pool::test
