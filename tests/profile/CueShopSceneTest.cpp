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
}

TEST_F(CueShopSceneTest, BuyingAndChoosingACueMovesCoinsFacesAndTheCueInUse) {
    store().SetInt("COINS", 1500);
    store().SetInt("CUE_1_STATUS", 3);
    Load("CueShop");
    Image* face = Object("Cue 2/Cue 2 Button")->GetComponent<Image>();
    Color forSale = face->color;
    Click("Cue 2/Cue 2 Button");
    rig.RunFrames(1);
    EXPECT_EQ(store().GetInt("COINS"), 0);
    EXPECT_EQ(LabelOf("Coins Text"), "0");
    EXPECT_EQ(LabelOf("Cue 2/Cue 2 Button"), "Choose");
    EXPECT_EQ(LabelOf("Cue 1/Cue 1 Button"), "In Use");
    EXPECT_NE(face->color, forSale);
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
