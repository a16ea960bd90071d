/*
 * Checks the shop's cue buttons, from the stored state of a cue to its face and label, and from a
 * press to a purchase or a change of cue. A frame copies the stored state to the face and label,
 * and the label then decides what a press does. On "Buy" a press only asks, if the price is valid
 * and the balance covers it; ConfirmPurchase takes the coins and stores state 2. On "Choose" a
 * press puts the cue in use at once. Buttons share the coins, the stored states and a single open
 * question.
 */
#include <string>

#include "ProfileFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/BuyButton.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

// The scene's own face differs from the three state pictures, so a face the button left alone can
// be recognised.
constexpr platform::TextureId kGreen = 21, kAqua = 22, kBlue = 23, kSceneFace = 20;

class BuyButtonTest : public testing::ProfileFixture {
protected:
    // A purchase needs a bank in the scene. Tests that load the scene again and try to buy must
    // add a new one.
    BuyButtonTest() { rig.scene().CreateObject("Bank")->AddComponent<Bank>(); }

    struct Cue {
        BuyButton* button;
        Image* face;
        Text* label;
    };
    // A cue button as the shop builds it: the scene labels it "Buy" and gives the price.
    Cue MakeCue(int id, const std::string& price, const std::string& sceneLabel = "Buy") {
        GameObject* priceObject = rig.scene().CreateObject("Price " + std::to_string(id));
        Text* priceText = priceObject->AddComponent<Text>();
        priceText->text = price;
        GameObject* object = rig.scene().CreateObject("Cue " + std::to_string(id));
        Image* face = object->AddComponent<Image>();
        face->texture = kSceneFace;
        // The button is given the price text but not this label, which is only a child of the
        // button's object.
        Text* label = rig.scene().CreateObject("Label", object)->AddComponent<Text>();
        label->text = sceneLabel;
        BuyButton* button = object->AddComponent<BuyButton>();
        button->green = {"green", kGreen};
        button->aqua = {"aqua", kAqua};
        button->blue = {"blue", kBlue};
        button->cuePriceUI = priceText;
        // The number selects the stored key, so cue 2 reads and writes CUE_2_STATUS.
        button->cueId = id;
        return {button, face, label};
    }
};

TEST_F(BuyButtonTest, FaceAndLabelFollowTheStoredState) {
    struct Case {
        int state;
        platform::TextureId face;
        const char* label;
    };
    // State 0 and the unknown states 7 and -2 keep what the scene set. State 1 changes only the
    // face; 2 means owned and 3 means in use.
    const Case cases[] = {
        {0, kSceneFace, "Buy"}, {1, kGreen, "Buy"},     {2, kAqua, "Choose"},
        {3, kBlue, "In Use"},   {7, kSceneFace, "Buy"}, {-2, kSceneFace, "Buy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        rig.engine().Scenes().LoadSceneNow("Here");
        Cue cue = MakeCue(2, "1500");
        // Stored before the frame, because the frame is what brings the state to the face and
        // label.
        store().SetInt("CUE_2_STATUS", c.state);
        rig.RunFrames(1);
        EXPECT_EQ(cue.face->texture, c.face);
        EXPECT_EQ(cue.label->text, c.label);
        EXPECT_EQ(store().GetInt("CUE_2_STATUS"), c.state);
    }
}

TEST_F(BuyButtonTest, ACueNumberOutsideOneToThreeChangesNothing) {
    // The label "Choose" makes the press a real attempt to put cue 4 in use. Had it gone through,
    // cue 1 would have dropped from 3 to 2.
    Cue cue = MakeCue(4, "10", "Choose");
    store().SetInt("CUE_1_STATUS", 3);
    rig.RunFrames(1);
    cue.button->OnButtonPressed();
    rig.RunFrames(1);
    EXPECT_EQ(cue.face->texture, kSceneFace);
    EXPECT_EQ(store().GetInt("CUE_1_STATUS"), 3);
}

TEST_F(BuyButtonTest, ABalanceExactlyEqualToThePriceBuysTheCueWithoutPuttingItInUse) {
    Cue cue = MakeCue(2, "1500");
    SavedData::SaveCoins(1500);
    rig.RunFrames(1);
    cue.button->OnButtonPressed();
    EXPECT_TRUE(cue.button->PurchasePending());
    // Asking takes nothing; the coins go only on confirmation, which leaves 1500 - 1500 = 0.
    EXPECT_EQ(SavedData::GetCoins(), 1500);
    cue.button->ConfirmPurchase();
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_EQ(store().GetInt("CUE_2_STATUS"), 2);
    rig.RunFrames(1);
    EXPECT_EQ(cue.label->text, "Choose");
    EXPECT_EQ(cue.face->texture, kAqua);
}

TEST_F(BuyButtonTest, ABalanceBelowThePriceIsIgnoredSilently) {
    Cue cue = MakeCue(3, "5000");
    SavedData::SaveCoins(4999);
    rig.RunFrames(1);
    cue.button->OnButtonPressed();
    EXPECT_FALSE(cue.button->PurchasePending());
    // Confirming without an open question must do nothing, and no state key may be created.
    cue.button->ConfirmPurchase();
    rig.RunFrames(1);
    EXPECT_EQ(SavedData::GetCoins(), 4999);
    EXPECT_FALSE(store().HasKey("CUE_3_STATUS"));
    EXPECT_EQ(cue.label->text, "Buy");
}

TEST_F(BuyButtonTest, BuyingKeepsTheCueInUseAndChoosingSwapsThem) {
    Cue first = MakeCue(1, "0");
    Cue second = MakeCue(2, "1500");
    // Cue 1 starts in use, and buying cue 2 must not change that; only the later press on "Choose"
    // swaps them.
    SavedData::SaveCue_1_Status(3);
    SavedData::SaveCoins(2000);
    rig.RunFrames(1);
    second.button->OnButtonPressed();
    second.button->ConfirmPurchase();
    rig.RunFrames(1);
    EXPECT_EQ(first.label->text, "In Use");
    EXPECT_EQ(second.label->text, "Choose");
    // The frame before this turned the label to "Choose", so the same button now selects the cue
    // and needs no confirmation.
    second.button->OnButtonPressed();
    rig.RunFrames(1);
    EXPECT_EQ(second.label->text, "In Use");
    EXPECT_EQ(first.label->text, "Choose");
    EXPECT_EQ(store().GetInt("CUE_1_STATUS"), 2);
    EXPECT_EQ(store().GetInt("CUE_2_STATUS"), 3);
    // Only the purchase cost anything: 2000 - 1500 = 500.
    EXPECT_EQ(SavedData::GetCoins(), 500);
}

TEST_F(BuyButtonTest, PressingInUseOrAnUnknownLabelChangesNothing) {
    for (const char* label : {"In Use", "Sold out", ""}) {
        SCOPED_TRACE(label);
        rig.engine().Scenes().LoadSceneNow("Here");
        rig.scene().CreateObject("Bank")->AddComponent<Bank>();
        Cue cue = MakeCue(1, "100", label);
        SavedData::SaveCoins(1000);
        // No frame has run, so the label is still the one given above and not one derived from the
        // stored state.
        cue.button->OnButtonPressed();
        cue.button->ConfirmPurchase();
        EXPECT_EQ(SavedData::GetCoins(), 1000);
        EXPECT_FALSE(store().HasKey("CUE_1_STATUS"));
    }
}

TEST_F(BuyButtonTest, APriceThatIsNotAWholeNumberIsNeverCharged) {
    // "12x" must not pass as 12, "-5" would add coins if it were charged, and 99999999999 is
    // beyond the 32-bit maximum of 2147483647. The balance of 1000 would cover 12, so a partial
    // parse would show.
    for (const char* price : {"", "abc", "12x", "-5", "99999999999"}) {
        SCOPED_TRACE(price);
        rig.engine().Scenes().LoadSceneNow("Here");
        rig.scene().CreateObject("Bank")->AddComponent<Bank>();
        Cue cue = MakeCue(2, price);
        SavedData::SaveCoins(1000);
        cue.button->OnButtonPressed();
        cue.button->ConfirmPurchase();
        EXPECT_EQ(SavedData::GetCoins(), 1000);
        EXPECT_FALSE(store().HasKey("CUE_2_STATUS"));
    }
}

TEST_F(BuyButtonTest, APurchaseThatCannotBeSavedTakesNoCoinsAndGivesNoCue) {
    Cue cue = MakeCue(2, "1500");
    SavedData::SaveCoins(2000);
    // Writes are refused only after the starting balance is stored, or there would be no 2000
    // coins to buy with.
    rig.settings().RefuseWrites("the profile file is read-only");
    rig.RunFrames(1);
    cue.button->OnButtonPressed();
    cue.button->ConfirmPurchase();
    rig.RunFrames(1);
    // Coins and cue change together or not at all, so a refused save leaves both as they were.
    EXPECT_EQ(SavedData::GetCoins(), 2000);
    EXPECT_FALSE(store().HasKey("CUE_2_STATUS"));
    EXPECT_EQ(cue.label->text, "Buy");
}

TEST_F(BuyButtonTest, OnlyTheLastQuestionAskedIsBought) {
    Cue second = MakeCue(2, "1500");
    Cue third = MakeCue(3, "100");
    SavedData::SaveCoins(2000);
    rig.RunFrames(1);
    third.button->OnButtonPressed();
    second.button->OnButtonPressed();
    // Asking about cue 2 closed the question on cue 3, although they are separate buttons.
    EXPECT_FALSE(third.button->PurchasePending());
    third.button->ConfirmPurchase();
    second.button->ConfirmPurchase();
    // Only cue 2 was charged, 2000 - 1500 = 500. The 100 coins for cue 3 would still have been
    // affordable, so it is the closed question that stops that purchase.
    EXPECT_EQ(SavedData::GetCoins(), 500);
    EXPECT_EQ(store().GetInt("CUE_2_STATUS"), 2);
    EXPECT_FALSE(store().HasKey("CUE_3_STATUS"));
    // A second Yes buys nothing more.
    second.button->ConfirmPurchase();
    EXPECT_EQ(SavedData::GetCoins(), 500);
}

}  // namespace
}  // namespace pool
