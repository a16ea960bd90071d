/*
 * Clicks the Shop scene's buttons by object path and reads back the saved COINS value, the labels
 * and the scene that ends up active.
 */
#include "SceneFixture.h"

namespace pool {
namespace {

using ShopSceneTest = testing::SceneFixture;

TEST_F(ShopSceneTest, EachPackAddsItsCoinsAndTheBadgeShowsTheBalance) {
    store().SetInt("COINS", -250);
    Load("Shop");
    EXPECT_EQ(LabelOf("Coins Text"), "-250");
    Click("Coin Pack 1/Coin Pack 1 Button");
    EXPECT_EQ(store().GetInt("COINS"), -150);
    Click("Coin Pack 2/Coin Pack 2 Button");
    Click("Coin Pack 3/Coin Pack 3 Button");
    rig.RunFrames(1);
    // The second and third packs bring -150 + 1000 + 2000 = 2850; a frame has run before the
    // labels are read.
    EXPECT_EQ(store().GetInt("COINS"), 2850);
    EXPECT_EQ(LabelOf("Coins Text"), "2850");
    EXPECT_EQ(LabelOf("Coin Pack 3/Amount"), "+2000");
}

TEST_F(ShopSceneTest, TheShopLeadsToTheCueShopAndBackToMain) {
    Load("Shop");
    Click("Cue Shop Button");
    EXPECT_EQ(ActiveScene(), "CueShop");
    Load("Shop");
    Click("Back Button");
    EXPECT_EQ(ActiveScene(), "Main");
}

}  // namespace
}  // namespace pool
