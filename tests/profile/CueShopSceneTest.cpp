/*
 * Plays the cue shop through its buttons and compares the labels on screen with the stored coins
 * and cue states. Each purchase test fills the store before Load, so the scene starts from that
 * profile. A stored state of 3 reads "In Use", 2 reads "Choose", and a cue with no stored state
 * reads "Buy". Buying goes through the popup, and coins move on its confirm button.
 */
#include "SceneFixture.h"
#include "engine/ui/Image.h"

namespace pool {
namespace {

using CueShopSceneTest = testing::SceneFixture;

TEST_F(CueShopSceneTest, AfterTheFirstLoginCueOneIsInUseAndTheOthersAreForSale) {
    store().SetInt("COINS", 1200);
    store().SetInt("CUE_1_STATUS", 3);
    Load("CueShop");
    EXPECT_EQ(LabelOf("Cue 1/Cue 1 Button"), "In Use");
    EXPECT_EQ(LabelOf("Cue 2/Cue 2 Button"), "Buy");
    EXPECT_EQ(LabelOf("Cue 3/Cue 3 Button"), "Buy");
    EXPECT_EQ(LabelOf("Cue 2/Price/Cue 2 Price"), "1500");
    // The free first cue is the player's: no price on it.
    EXPECT_EQ(LabelOf("Cue 1/Price/Cue 1 Price"), "Owned");
}

TEST_F(CueShopSceneTest, CancellingThePurchaseQuestionSpendsNothing) {
    // 6000 covers either cue, so the unchanged balance comes from the cancel and not from a lack
    // of coins.
    store().SetInt("COINS", 6000);
    store().SetInt("CUE_1_STATUS", 3);
    Load("CueShop");
    Click("Cue 3/Cue 3 Button");
    EXPECT_EQ(LabelOf("Purchase Popup/Panel/Question"), "Buy Master for 5000 coins?");
    Click("Purchase Popup/Panel/Cancel Purchase Button");
    rig.RunFrames(1);
    EXPECT_FALSE(Object("Purchase Popup")->activeSelf());
    EXPECT_EQ(store().GetInt("COINS"), 6000);
    EXPECT_EQ(LabelOf("Cue 3/Cue 3 Button"), "Buy");
    // Buying another cue after the cancel shows that the popup forgot cue 3: confirming takes 6000
    // - 1500 = 4500 and leaves CUE_3_STATUS unwritten.
    Click("Cue 2/Cue 2 Button");
    Click("Purchase Popup/Panel/Confirm Purchase Button");
    rig.RunFrames(1);
    EXPECT_EQ(store().GetInt("COINS"), 4500);
    EXPECT_EQ(store().GetInt("CUE_2_STATUS"), 2);
    EXPECT_FALSE(store().HasKey("CUE_3_STATUS"));
}

TEST_F(CueShopSceneTest, BuyingAndChoosingACueMovesCoinsFacesAndTheCueInUse) {
    // Exactly the price of cue 2, so the purchase must be accepted at the limit and leave 0.
    store().SetInt("COINS", 1500);
    store().SetInt("CUE_1_STATUS", 3);
    Load("CueShop");
    Image* face = Object("Cue 2/Cue 2 Button")->GetComponent<Image>();
    Color forSale = face->color;
    Click("Cue 2/Cue 2 Button");
    rig.RunFrames(1);
    // Spending asks first; nothing is spent until the player says yes.
    ASSERT_TRUE(Object("Purchase Popup")->activeSelf());
    EXPECT_EQ(LabelOf("Purchase Popup/Panel/Question"), "Buy Pro for 1500 coins?");
    EXPECT_EQ(store().GetInt("COINS"), 1500);
    Click("Purchase Popup/Panel/Confirm Purchase Button");
    rig.RunFrames(1);
    EXPECT_FALSE(Object("Purchase Popup")->activeSelf());
    EXPECT_EQ(store().GetInt("COINS"), 0);
    EXPECT_EQ(LabelOf("Coins Text"), "0");
    EXPECT_EQ(LabelOf("Cue 2/Cue 2 Button"), "Choose");
    EXPECT_EQ(LabelOf("Cue 1/Cue 1 Button"), "In Use");
    EXPECT_NE(face->color, forSale);
    // Choosing an owned cue swaps two states: cue 2 goes from 2 to 3 and cue 1 from 3 back to 2,
    // so one cue stays in use.
    Click("Cue 2/Cue 2 Button");
    rig.RunFrames(1);
    EXPECT_EQ(LabelOf("Cue 2/Cue 2 Button"), "In Use");
    EXPECT_EQ(LabelOf("Cue 1/Cue 1 Button"), "Choose");
    EXPECT_EQ(store().GetInt("CUE_1_STATUS"), 2);
    EXPECT_EQ(store().GetInt("CUE_2_STATUS"), 3);
    // Not enough for the third cue: nothing happens.
    Click("Cue 3/Cue 3 Button");
    EXPECT_EQ(LabelOf("Cue 3/Cue 3 Button"), "Buy");
    EXPECT_EQ(store().GetInt("COINS"), 0);
}

TEST_F(CueShopSceneTest, AnUnknownStoredCueStateShowsTheShopsOwnLabelAndStaysStored) {
    // Neither 9 nor the text "owned" is a state the shop knows. Both cues fall back to "Buy", and
    // two more frames must not write over the stored values.
    store().SetInt("CUE_1_STATUS", 9);
    store().SetString("CUE_2_STATUS", "owned");
    Load("CueShop");
    rig.RunFrames(2);
    EXPECT_EQ(LabelOf("Cue 1/Cue 1 Button"), "Buy");
    EXPECT_EQ(LabelOf("Cue 2/Cue 2 Button"), "Buy");
    EXPECT_EQ(store().GetInt("CUE_1_STATUS"), 9);
    EXPECT_EQ(store().GetString("CUE_2_STATUS"), "owned");
}

TEST_F(CueShopSceneTest, BackReturnsToMain) {
    Load("CueShop");
    Click("Back Button");
    EXPECT_EQ(ActiveScene(), "Main");
}

}  // namespace
}  // namespace pool
