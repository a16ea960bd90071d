/*
 * Drives the bonus reel on a small hand-built scene. Pressing the lever starts a spin of three to
 * five whole seconds, during which timed steps move the symbols along the cells. When the spin
 * stops, a short wait follows; then the symbol on the win line is read, its name is paid as coins
 * and the day is stored. About two seconds later the scene changes to "Main". Because the payout
 * reads the cell late, a step still waiting at the stop can change what is paid.
 */
#include "profile/Bonus_Script.h"

#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class Bonus_ScriptTest : public testing::ProfileFixture {
protected:
    // Builds the bank, the lever and a reel of five cells with six symbols. The symbols' names are
    // their coin values, and their textures 1 to 6 show which one a cell carries.
    Bonus_ScriptTest() {
        rig.scene().CreateObject("Bank")->AddComponent<Bank>();
        GameObject* lever = rig.scene().CreateObject("Lever");
        leverImage = lever->AddComponent<Image>();
        leverButton = lever->AddComponent<Button>();
        reel = rig.scene().CreateObject("Reel")->AddComponent<Bonus_Script>();
        reel->AllSprites = {{"100", 1}, {"200", 2}, {"300", 3}, {"400", 4}, {"500", 5}, {"600", 6}};
        for (int i = 0; i < 5; ++i) {
            cells.push_back(rig.scene().CreateObject("Cell " + std::to_string(i))->AddComponent<Image>());
            reel->AllImages.push_back(cells.back());
        }
        reel->speed = 0.1f;
        reel->HandleSpin = leverImage;
        reel->handles = {{"lever_up", 40}, {"lever_down", 41}};
        leverButton->AddListener([this] { reel->StartSpin(); });
        // The first frame lets the reel put its opening symbols on the cells and the resting lever
        // on its image, so each test begins from that state.
        rig.RunFrames(1);
    }

    std::vector<std::string> CellNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < 5; ++i) names.push_back(reel->CellSprite(i).name);
        return names;
    }

    Image* leverImage = nullptr;
    Button* leverButton = nullptr;
    Bonus_Script* reel = nullptr;
    std::vector<Image*> cells;
};

TEST_F(Bonus_ScriptTest, TheScreenStartsWithTheSymbolsInOrderAndTheLeverAtRest) {
    EXPECT_EQ(CellNames(), (std::vector<std::string>{"100", "200", "300", "400", "500"}));
    EXPECT_EQ(cells[3]->texture, 4u);
    EXPECT_EQ(leverImage->texture, 40u);
    EXPECT_EQ(reel->tempSpeed, 0.1f);
}

TEST_F(Bonus_ScriptTest, EachReelStepMovesThePicturesUpAndRefillsTheLastCell) {
    leverButton->Press();
    EXPECT_EQ(leverImage->texture, 41u);
    EXPECT_FALSE(leverButton->interactable());
    EXPECT_TRUE(reel->isStart);
    // One step takes speed = 0.1 seconds; the extra frame makes sure that it has completed.
    rig.RunSeconds(0.1f);
    rig.RunFrames(1);
    // After the move the cells read 200 300 400 500; the last takes one of the six symbols.
    std::vector<std::string> names = CellNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"200", "300", "400", "500"}));
    // The refill is random, but all six names are multiples of 100, so this holds for whichever
    // symbol came up.
    EXPECT_EQ(std::stoi(names[4]) % 100, 0);
    EXPECT_EQ(reel->count, 1);
}

TEST_F(Bonus_ScriptTest, TheSymbolOnTheFourthCellWhenThePayoutRunsIsPaidAndTheWheelDayStored) {
    rig.SetDay(17);
    leverButton->Press();
    // isStart turns false when the spin stops, which is before the payout; the balance is
    // therefore still 0 just below.
    ASSERT_TRUE(rig.RunUntil([&] { return !reel->isStart; }, 6));
    EXPECT_GE(reel->stopTime, 3.0f);
    EXPECT_LE(reel->stopTime, 5.0f);
    EXPECT_EQ(SavedData::GetCoins(), 0);
    // Just long enough for the payout wait to end, and far too short for the scene change.
    rig.RunSeconds(0.31f);
    std::string winner = reel->CellSprite(Bonus_Script::kWinLineCell).name;
    EXPECT_EQ(reel->EarnCoins, std::stoi(winner));
    EXPECT_EQ(SavedData::GetCoins(), std::stoi(winner));
    EXPECT_EQ(store().GetInt("LAST_DAY_WHEEL_REWARDED"), 17);
    EXPECT_EQ(leverImage->texture, 40u);
    EXPECT_EQ(cells[3]->color, Color::Hex(0x4CAF50));
    // The scene is still up 0.31 + 1.9 = 2.21 seconds after the stop and gone at 2.41, which
    // places the change about two seconds after the payout.
    rig.RunSeconds(1.9f);
    EXPECT_EQ(ActiveScene(), "Here");
    rig.RunSeconds(0.2f);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(Bonus_ScriptTest, AReelStepStillWaitingAtTheStopMovesTheSymbolThatIsPaid) {
    // Replaces the scene built by the fixture, so from here on only r may be used, not reel, cells
    // or the lever pointers.
    rig.engine().Scenes().LoadSceneNow("Here");
    rig.scene().CreateObject("Bank")->AddComponent<Bank>();
    auto* r = rig.scene().CreateObject("Reel")->AddComponent<Bonus_Script>();
    r->AllSprites = {{"100", 1}, {"200", 2}, {"300", 3}, {"400", 4}, {"500", 5}};
    for (int i = 0; i < 5; ++i) r->AllImages.push_back(rig.scene().CreateObject("Cell")->AddComponent<Image>());
    // Nominally the steps fall at multiples of 0.35, so a 3 second spin stops 0.15 seconds before
    // the step at 3.15. For 4 and 5 seconds the gaps are 0.2 and 0.25, all shorter than the wait
    // for the payout.
    r->speed = 0.35f;  // a step is still waiting when a whole-second spin stops
    rig.RunFrames(1);
    r->StartSpin();
    ASSERT_TRUE(rig.RunUntil([&] { return !r->isStart; }, 6));
    int countAtStop = r->count;
    // The waiting step moves each picture one cell along, so the symbol now one past the win line
    // is the one that will be paid.
    std::string nextUp = r->CellSprite(Bonus_Script::kWinLineCell + 1).name;
    ASSERT_TRUE(r->check);
    rig.RunSeconds(0.31f);
    // Exactly one step ran after the stop; count starts again from 0 after 4.
    EXPECT_EQ(r->count, (countAtStop + 1) % 5);
    std::string atPayout = r->CellSprite(Bonus_Script::kWinLineCell).name;
    EXPECT_EQ(atPayout, nextUp);
    EXPECT_EQ(SavedData::GetCoins(), std::stoi(atPayout));
}

TEST_F(Bonus_ScriptTest, TheLeverWorksOncePerVisit) {
    leverButton->Press();
    ASSERT_TRUE(rig.RunUntil([] { return SavedData::GetCoins() > 0; }, 6));
    int paid = SavedData::GetCoins();
    // The second try goes through the lever's button and also calls the reel directly, so the reel
    // itself must refuse and not rely on the disabled button.
    leverButton->Press();
    reel->StartSpin();
    EXPECT_FALSE(reel->isStart);
    rig.RunSeconds(1.5f);
    EXPECT_EQ(SavedData::GetCoins(), paid);
}

TEST_F(Bonus_ScriptTest, SpinLengthsAreWholeSecondsFromThreeToFive) {
    // Indexed by the spin length in seconds, so it needs six entries to reach 5; entries 0 to 2
    // stay unused.
    std::vector<bool> seen(6, false);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        rig.engine().Scenes().LoadSceneNow("Here");
        auto* r = rig.scene().CreateObject("Reel")->AddComponent<Bonus_Script>();
        // The seed must be set before StartSpin, which draws the length; stopTime can be read at
        // once, without running a frame.
        rig.Seed(seed);
        r->StartSpin();
        float t = r->stopTime;
        ASSERT_TRUE(t == 3.0f || t == 4.0f || t == 5.0f) << t;
        seen[static_cast<size_t>(t)] = true;
    }
    EXPECT_TRUE(seen[3] && seen[4] && seen[5]);
}

TEST_F(Bonus_ScriptTest, LeavingBeforeThePayoutStoresNoDay) {
    leverButton->Press();
    rig.RunSeconds(2);
    rig.engine().Scenes().LoadScene("Main");
    // Longer than any spin with its payout wait, so a reel still running after the scene change
    // would have paid by now.
    rig.RunSeconds(8);
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
    EXPECT_EQ(SavedData::GetCoins(), 0);
}

TEST_F(Bonus_ScriptTest, ASymbolNotNamedByANumberPaysNothingInsteadOfFailing) {
    rig.engine().Scenes().LoadSceneNow("Here");
    auto* r = rig.scene().CreateObject("Reel")->AddComponent<Bonus_Script>();
    rig.scene().CreateObject("Bank")->AddComponent<Bank>();
    // "cherry" is the fourth symbol and starts on the win line. With no step completed it is still
    // there at the payout.
    r->AllSprites = {{"1", 1}, {"2", 2}, {"3", 3}, {"cherry", 4}};
    for (int i = 0; i < 4; ++i) r->AllImages.push_back(rig.scene().CreateObject("Cell")->AddComponent<Image>());
    r->speed = 100;  // no reel step completes before the payout
    rig.RunFrames(1);
    r->StartSpin();
    ASSERT_TRUE(rig.RunUntil([&] { return !r->isStart; }, 6));
    rig.RunSeconds(0.31f);  // the payout; the screen is still up
    EXPECT_EQ(r->CellSprite(Bonus_Script::kWinLineCell).name, "cherry");
    EXPECT_EQ(r->EarnCoins, 0);
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_TRUE(store().HasKey("LAST_DAY_WHEEL_REWARDED")) << "the payout ran to its end";
    EXPECT_TRUE(rig.RunUntil([&] { return ActiveScene() == "Main"; }, 3)) << "the screen moves on as after any payout";
}

}  // namespace
}  // namespace pool
