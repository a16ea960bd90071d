/*
 * Checks that a label shows the stored coin balance as plain digits and picks up changes on the
 * next frame, whether they come through a Bank or straight from the store.
 */
#include "profile/BankDisplay.h"

#include "ProfileFixture.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class BankDisplayTest : public testing::ProfileFixture {
protected:
    // The display is handed no label; it sits on the same object as the Text it fills.
    BankDisplayTest() {
        GameObject* object = rig.scene().CreateObject("Coins");
        label = object->AddComponent<Text>();
        object->AddComponent<BankDisplay>();
    }
    Text* label = nullptr;
};

TEST_F(BankDisplayTest, AFreshProfileShowsZero) {
    rig.RunFrames(1);
    EXPECT_EQ(label->text, "0");
}

TEST_F(BankDisplayTest, TheLabelFollowsTheBalanceOnTheNextFrame) {
    rig.RunFrames(1);
    rig.scene().CreateObject("Bank")->AddComponent<Bank>()->AddCoins(1200);
    rig.RunFrames(1);
    EXPECT_EQ(label->text, "1200");
    // This write bypasses the Bank, so the label can only be right if it follows the store itself.
    store().SetInt("COINS", 1234567);
    rig.RunFrames(1);
    EXPECT_EQ(label->text, "1234567");
}

TEST_F(BankDisplayTest, ANegativeBalanceShowsALeadingMinusAndIsNotRepaired) {
    store().SetInt("COINS", -250);
    rig.RunFrames(2);
    EXPECT_EQ(label->text, "-250");
    EXPECT_EQ(store().GetInt("COINS"), -250);
}

}  // namespace
}  // namespace pool
