/*
 * Builds a small wheel by hand and checks its spin, payout and return to the menu. Sectors are
 * children of the disc, so turning the disc carries their trigger boxes past the fixed pointer,
 * and the last one to reach it sets the reward. When the speed reaches zero the wheel pays through
 * the saved coins, stores the day, shows the message and later loads Main. Most tests add sectors
 * first and then call StartAt, which replaces the random start and the long default spin.
 */
#include "profile/Wheel.h"

#include <cmath>

#include "ProfileFixture.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"
#include "profile/WheelPointer.h"
#include "profile/WheelReward.h"

namespace pool {
namespace {

constexpr float kRadius = 100.0f;  // units from the disc's centre to the sectors and the pointer

class WheelTest : public testing::ProfileFixture {
protected:
    WheelTest() {
        rig.scene().CreateObject("Bank")->AddComponent<Bank>();
        disc = rig.scene().CreateObject("Disc");
        panel = rig.scene().CreateObject("Reward Panel");
        message = rig.scene().CreateObject("Reward Text", panel)->AddComponent<Text>();
        // Hidden from the start, so a panel found active later was shown by the payout.
        panel->SetActive(false);
        GameObject* pointer = rig.scene().CreateObject("Pointer");
        pointer->transform.SetLocalPosition({0, kRadius, 0});
        pointer->AddComponent<BoxCollider2D>()->isTrigger = true;
        pointer->GetComponent<BoxCollider2D>()->size = {4, 4};
        pointer->AddComponent<WheelPointer>();
        wheel = rig.scene().CreateObject("Wheel")->AddComponent<Wheel>();
        wheel->wheel = disc;
        wheel->rewardGO = panel;
        wheel->rewardText = message;
    }

    // A sector on the disc's rim at `degrees` (90 is under the pointer when the disc is at 0).
    void AddSector(float degrees, const char* value) {
        GameObject* sector = rig.scene().CreateObject(std::string("Sector ") + value, disc);
        // At 90 degrees this gives (0, 100), right on the pointer; at 270 it gives (0, -100), the
        // far side of the disc.
        float a = degrees * 3.14159265f / 180.0f;
        sector->transform.SetLocalPosition({kRadius * std::cos(a), kRadius * std::sin(a), 0});
        // Keeps the box's 60-unit side along the rim: no turn at 90 degrees, a quarter turn back
        // at 0.
        sector->transform.SetLocalEulerAngles({0, 0, degrees - 90});
        // The value is given only here, as text; the amount paid for a sector comes from it.
        sector->AddComponent<Text>()->text = value;
        auto* box = sector->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {60, 30};
        sector->AddComponent<WheelReward>();
    }

    // Starts the scene and puts the disc at `degrees` for a short, slow turn.
    void StartAt(float degrees, float speed) {
        // The first frame gives the disc its random angle, so an angle set before it would be
        // lost.
        rig.RunFrames(1);
        disc->transform.SetLocalEulerAngles({0, 0, degrees});
        wheel->rotationSpeed = speed;
        // A speed of 0.5 is used up in 0.5 / 6, about 0.08 seconds, so the disc barely moves.
        wheel->rotationDecreasePerSecond = 6;
    }

    GameObject* disc = nullptr;
    GameObject* panel = nullptr;
    Text* message = nullptr;
    Wheel* wheel = nullptr;
};

TEST_F(WheelTest, TheDiscStartsAtARandomAngleAndTurnsAFixedAmountEachFrame) {
    rig.Seed(7);
    rig.RunFrames(1);
    float start = disc->transform.localEulerAngles().z;
    EXPECT_GE(start, 0.0f);
    EXPECT_LE(start, 360.0f);
    rig.RunFrames(1);
    // Adding 360 before the remainder handles a pass through zero: from 359.5 to 0.5 is -359 + 360
    // = 1.
    EXPECT_NEAR(std::fmod(disc->transform.localEulerAngles().z - start + 360.0f, 360.0f), 1.0f, 1e-3f);
}

TEST_F(WheelTest, WithTheDefaultsTheSpinLastsTwentySeconds) {
    rig.RunFrames(1);
    // Checks on both sides of the end: still unpaid after 19.5 seconds, paid by 20.5.
    rig.RunSeconds(19.5f);
    EXPECT_FALSE(wheel->gaveReward);
    rig.RunSeconds(1.0f);
    EXPECT_TRUE(wheel->gaveReward);
    EXPECT_EQ(wheel->rotationSpeed, 0.0f);
}

TEST_F(WheelTest, TheSectorUnderThePointerIsPaidAndTheDayStored) {
    AddSector(90, "500");
    AddSector(270, "100");
    rig.SetDay(12);
    StartAt(0, 0.5f);
    rig.RunSeconds(0.5f);
    EXPECT_EQ(SavedData::GetCoins(), 500);
    EXPECT_EQ(message->text, "You earned 500 coins");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(store().GetInt("LAST_DAY_WHEEL_REWARDED"), 12);
}

TEST_F(WheelTest, TheResultStaysTwoSecondsThenTheMenuLoadsTwoSecondsLater) {
    AddSector(90, "250");
    StartAt(0, 0.5f);
    rig.RunUntil([&] { return wheel->gaveReward; }, 2);
    // Times after the payout: the panel is up at 1.9 seconds and gone at 2.1, the old scene is
    // still there at 3.9 and Main is active at 4.2.
    rig.RunSeconds(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    rig.RunSeconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    rig.RunSeconds(1.8f);
    EXPECT_EQ(ActiveScene(), "Here");
    rig.RunSeconds(0.3f);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_EQ(SavedData::GetCoins(), 250);
}

TEST_F(WheelTest, AWheelThatStopsBeforeThePointerTouchedASectorPaysZeroAndUsesUpTheDay) {
    // Opposite the pointer, and the short turn cannot bring it round, so the reward stays zero
    // while the day is still stored.
    AddSector(270, "2000");
    rig.SetDay(4);
    StartAt(0, 0.5f);
    rig.RunSeconds(0.5f);
    EXPECT_EQ(message->text, "You earned 0 coins");
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_EQ(store().GetInt("LAST_DAY_WHEEL_REWARDED"), 4);
}

TEST_F(WheelTest, TheLastSectorToReachThePointerBeforeTheStopWins) {
    AddSector(90, "100");
    AddSector(45, "300");
    // About 45 degrees of turn: "100" leaves the pointer and "300" arrives under it.
    StartAt(0, 1.0f);
    // Has to follow StartAt, which sets 6. At 60 frames a second the speed falls from 1 to 0 in 90
    // frames, averaging half a degree each: 45 degrees.
    wheel->rotationDecreasePerSecond = 60.0f / 90.0f;
    rig.RunUntil([&] { return wheel->gaveReward; }, 30);
    EXPECT_EQ(wheel->reward, 300);
    EXPECT_EQ(SavedData::GetCoins(), 300);
}

TEST_F(WheelTest, LeavingBeforeThePayoutStoresNoDay) {
    rig.RunFrames(1);
    rig.RunSeconds(5);
    rig.engine().Scenes().LoadScene("Main");
    // Well past the time the spin would have ended, so a payout that outlived its scene would show
    // up here.
    rig.RunSeconds(30);
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
    EXPECT_EQ(SavedData::GetCoins(), 0);
}

TEST_F(WheelTest, APayoutThatCannotBeSavedPaysNothingAndSaysWhy) {
    rig.RunFrames(1);
    // Set by hand and paid directly, so no spin or sector is needed to reach the failed save.
    wheel->reward = 400;
    rig.settings().RefuseWrites("the profile file is read-only");
    wheel->GiveReward();
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
    // The reason given to RefuseWrites reaches the player word for word, after a fixed opening.
    EXPECT_EQ(message->text, "Progress cannot be saved: the profile file is read-only");
}

}  // namespace
}  // namespace pool
