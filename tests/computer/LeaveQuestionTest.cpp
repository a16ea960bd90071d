/*
 * Checks the question that stands between the player and leaving a computer match. The fixture
 * drives the table scene with interface clicks and the escape key, and runs a frame after each so
 * that the reaction can be seen. The tests then read the popup's visibility and the active scene's
 * name, which tell whether the match was kept or left.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "shell/LeaveQuestion.h"
#include "tests/table/AiTable.h"

namespace pool::test {
namespace {

// The computer match as the game builds it: Leave and the back key ask before
// the stake is given up, Stay (or the key again) goes back to the table.
struct LeaveFixture {
    AiTable t;
    GameObject* Find(const std::string& name) { return t.scene().Find(name); }
    GameObject* Popup() {
        LeaveQuestion* question = t.scene().FindFirst<LeaveQuestion>();
        return question ? question->popup.Get() : nullptr;
    }
    // False for a hidden popup and for a missing one alike, so the first test asserts that Popup()
    // exists before it expects no question.
    bool Asking() { return Popup() && Popup()->ActiveInHierarchy(); }
    void Click(const std::string& name) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(t.rig->ClickUi(Find(name))) << name;
        t.rig->RunFrames(1);
    }
    void Escape() {
        t.rig->input().PressEscape();
        t.rig->RunFrames(1);
    }
};

TEST(LeaveQuestion, LeaveAndTheBackKeyAskFirstAndStayKeepsTheMatch) {
    LeaveFixture f;
    ASSERT_NE(f.Popup(), nullptr);
    EXPECT_FALSE(f.Asking());

    f.Click("Leave Button");
    EXPECT_TRUE(f.Asking());
    EXPECT_EQ(f.t.rig->engine().Scenes().ActiveSceneName(), "AI");
    EXPECT_EQ(f.Popup()->name, "Leave Popup");
    Text* question = f.Popup()->GetComponentInChildren<Text>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, LeaveQuestion::kQuestion);
    // Pins the wording itself, since the comparison with kQuestion would pass whatever the
    // constant said.
    EXPECT_EQ(question->text, "Leave the match? You will lose your stake.");

    f.Click("Stay Button");
    EXPECT_FALSE(f.Asking());
    f.t.rig->RunFrames(5);
    EXPECT_EQ(f.t.rig->engine().Scenes().ActiveSceneName(), "AI");

    f.Escape();
    EXPECT_TRUE(f.Asking());
    f.Escape();
    EXPECT_FALSE(f.Asking());
    EXPECT_EQ(f.t.rig->engine().Scenes().ActiveSceneName(), "AI");
}

TEST(LeaveQuestion, AnsweringLeaveLeavesTheMatch) {
    LeaveFixture f;
    f.Escape();
    f.Click("Confirm Leave Button");
    f.t.rig->RunFrames(2);
    EXPECT_EQ(f.t.rig->engine().Scenes().ActiveSceneName(), "AI Lobby");
}

}  // namespace
}  // namespace pool::test
