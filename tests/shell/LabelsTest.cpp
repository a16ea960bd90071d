// The small labels of the shell: tips, the stored name, the frame rate.
#include <algorithm>
#include <set>

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "shell/FpsCounter.h"
#include "shell/LabelFit.h"
#include "shell/PlayerName.h"
#include "shell/Tips.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(Tips, StartShowsOneOfTheThreeTipsAndSeedsReachEveryOne) {
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        ScreenRig r;
        r.rig.Seed(seed);
        r.Load("Main");
        const std::string& shown = r.Label("Tip")->text;
        const auto& tips = r.Find("Tip")->GetComponent<Tips>()->tips;
        ASSERT_EQ(tips.size(), 3u);
        EXPECT_NE(std::find(tips.begin(), tips.end(), shown), tips.end()) << shown;
        seen.insert(shown);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(PlayerName, ShowsTheStoredNameAndALongOneNeverLeavesItsBox) {
    ScreenRig r;
    std::string name(400, 'W');
    r.settings().SetString("USERNAME", name);
    r.settings().SetInt("COINS", 100);
    r.Load("Lobby");
    r.Click("Play 100 Button");
    r.rig.RunFrames(1);
    Text* label = r.Label("Player Name");
    ASSERT_NE(label, nullptr);
    auto* rect = label->gameObject().GetComponent<RectTransform>();
    float pixels = label->FittedPixelSize(rect->ScreenRect(), rect->PixelsPerUnit());
    EXPECT_LE(label->Measure(label->text, pixels), rect->ScreenRect().width + 0.5f);
    EXPECT_EQ(label->text.rfind("WWW", 0), 0u);
    EXPECT_EQ(r.settings().GetString("USERNAME"), name) << "the store keeps the full name";

    r.settings().SetString("USERNAME", "Kim");
    r.rig.RunFrames(1);
    EXPECT_EQ(label->text, "Kim");
}

TEST(LabelFit, TypingFieldShowsTheLatestCharactersOfALongName) {
    ScreenRig r;
    r.Load("Login");
    auto* field = r.Find("Username Input")->GetComponent<InputField>();
    std::string name = std::string(200, 'a') + "END";
    field->SetText(name);
    r.rig.RunFrames(1);
    Text* shown = r.Label("Text");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text.substr(0, 3), "...");
    // The field has the focus when the screen opens: the cursor follows the latest characters.
    EXPECT_EQ(shown->text.substr(shown->text.size() - 4), "END|");
    EXPECT_EQ(field->text(), name);
}

TEST(FpsCounter, LabelFirstChangesAfterOneSecondThenShowsTheFramesCounted) {
    ScreenRig r;
    r.Load("Main");
    Text* fps = r.Label("Fps Text");
    // One frame already ran (Start); at 60 frames a second the label appears after 60 or 61 frames.
    r.rig.RunFrames(58);
    EXPECT_EQ(fps->text, "");
    ASSERT_TRUE(r.rig.RunUntil([&] { return !fps->text.empty(); }, 0.1f));
    EXPECT_TRUE(fps->text == "60 fps" || fps->text == "61 fps") << fps->text;
    fps->text.clear();
    r.rig.RunFrames(58);
    EXPECT_EQ(fps->text, "");
    ASSERT_TRUE(r.rig.RunUntil([&] { return !fps->text.empty(); }, 0.1f));
    EXPECT_TRUE(fps->text == "60 fps" || fps->text == "61 fps") << fps->text;
}

}  // namespace
}  // namespace pool::test
