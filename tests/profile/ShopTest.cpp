/*
 * Calls the handlers of the shop, the cue shop and the shop shortcut directly, without buttons,
 * and checks the saved coins or the active scene. The fixture's tests share a rig with a Bank and
 * a Shop on one object, and scene changes are read after a frame has run. The last test builds its
 * own rig, since it needs a client in a state the fixture's client is not in.
 */
#include "profile/Shop.h"

#include "ProfileFixture.h"
#include "backends/net/NetworkClient.h"
#include "backends/offline/OfflineMultiplayer.h"
#include "profile/Bank.h"
#include "profile/CueShop.h"
#include "profile/SavedData.h"
#include "profile/ShopShortcutButton.h"

namespace pool {
namespace {

class ShopTest : public testing::ProfileFixture {
protected:
    ShopTest() {
        GameObject* object = rig.scene().CreateObject("Bank");
        object->AddComponent<Bank>();
        shop = object->AddComponent<Shop>();
    }
    Shop* shop = nullptr;
};

TEST_F(ShopTest, TheThreeCoinPacksAdd100And1000And2000) {
    // Starts in debt, so the first pack crosses zero: -50 + 100 = 50, then 1050, then 3050.
    SavedData::SaveCoins(-50);
    shop->OnPurchaseCoinPack1();
    EXPECT_EQ(SavedData::GetCoins(), 50);
    shop->OnPurchaseCoinPack2();
    EXPECT_EQ(SavedData::GetCoins(), 1050);
    shop->OnPurchaseCoinPack3();
    EXPECT_EQ(SavedData::GetCoins(), 3050);
}

TEST_F(ShopTest, TheCueShopGoesBackToMain) {
    rig.scene().CreateObject("Back")->AddComponent<CueShop>()->GoBackToLobby();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(ShopTest, TheShortcutOpensTheShopInAnyClientStateButCreated) {
    auto* shortcut = rig.scene().CreateObject("Shortcut")->AddComponent<ShopShortcutButton>();
    ASSERT_NE(rig.offline()->State(), platform::ClientState::peerCreated);
    shortcut->GoBackToLobby();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Shop");
}

TEST(ShopShortcutButton, DoesNothingWhileTheClientIsOnlyCreated) {
    // Declared before the rig, which gets only a raw pointer to it, so the client is destroyed
    // last.
    std::unique_ptr<platform::MultiplayerClient> client = net::CreateNetworkClient(net::ClientSettings{});
    ASSERT_EQ(client->State(), platform::ClientState::peerCreated);
    headless::RigOptions options;
    options.physics = false;
    options.multiplayer = client.get();
    headless::HeadlessRig rig(options);
    rig.engine().Scenes().Register("Here", [](Scene& s) { s.CreateObject("Shortcut")->AddComponent<ShopShortcutButton>(); });
    // Without a registered Shop, staying in Here could merely mean that there was nothing to load.
    rig.engine().Scenes().Register("Shop", [](Scene&) {});
    rig.engine().Scenes().LoadSceneNow("Here");
    rig.scene().FindFirst<ShopShortcutButton>()->GoBackToLobby();
    rig.RunFrames(1);
    EXPECT_EQ(rig.engine().Scenes().ActiveSceneName(), "Here");
}

}  // namespace
}  // namespace pool
