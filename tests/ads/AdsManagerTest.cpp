/*
 * Drives the advert manager through its whole cycle: load an interstitial at start, show it if
 * ready, then replace it with a fresh one. Most tests read the counters of ScreenRig's recording
 * banner service, where the load at start counts as the first. The last test swaps in HouseAds,
 * which draws its own card, to follow the pause from the advert through to the game's time scale.
 */
#include "ads/AdsManager.h"

#include "ads/ShowingAds.h"
#include "backends/ads/HouseAds.h"
#include "engine/Templates.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

// The frame run here starts the manager, which loads its first interstitial at once. Stored
// settings, load behaviour and a replacement banner service must therefore be in place before the
// call.
AdsManager* MakeManager(ScreenRig& r) {
    r.engine().Templates().Instantiate("Ads Manager");
    r.rig.RunFrames(1);
    return AdsManager::instance;
}

TEST(AdsManager, StartInitialisesAndLoadsWithTheRequestSettingsAndStoredConsent) {
    ScreenRig r;
    r.settings().SetInt("GDPRConsent", 1);
    AdsManager* ads = MakeManager(r);
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(r.bannerAds.pauseRequested);
    EXPECT_EQ(r.bannerAds.appId, ads->androidAppId);
    EXPECT_FALSE(ads->androidAppId.empty());
    EXPECT_EQ(r.bannerAds.lastInterstitialUnit, ads->androidInterstitialId);
    EXPECT_EQ(r.bannerAds.interstitialLoads, 1);
    const platform::AdRequest& q = r.bannerAds.lastRequest;
    ASSERT_EQ(q.testDevices.size(), 2u);
    EXPECT_EQ(q.testDevices[0], "SIMULATOR");
    EXPECT_EQ(q.testDevices[1], ads->testDeviceId);
    EXPECT_EQ(q.keyword, "game");
    EXPECT_EQ(q.gender, platform::AdGender::male);
    EXPECT_EQ(q.birthdayYear, 1985);
    EXPECT_EQ(q.birthdayMonth, 1);
    EXPECT_EQ(q.birthdayDay, 1);
    EXPECT_FALSE(q.childDirected);
    EXPECT_EQ(q.extras.at("color_bg"), "9B30FF");
    EXPECT_EQ(q.extras.at("npa"), "1");
    EXPECT_EQ(q.extras.size(), 2u);
}

TEST(AdsManager, ShowWhileTheFreshInterstitialIsLoadingShowsNothingLogsAndLoadsAnother) {
    ScreenRig r;
    // Keeps the load made at start pending. Showing then finds nothing ready, destroys that
    // interstitial and requests another, which gives two loads and one destroyed.
    r.bannerAds.loadsComplete = false;
    AdsManager* ads = MakeManager(r);
    ads->ShowInterstitial();
    EXPECT_EQ(r.bannerAds.interstitialsShown, 0);
    EXPECT_TRUE(r.Logged("Interstitial is not ready yet"));
    EXPECT_EQ(r.bannerAds.interstitialLoads, 2);
    EXPECT_EQ(r.bannerAds.interstitialsDestroyed, 1);
}

TEST(AdsManager, LoadedInterstitialIsShownThenReplacedByAFreshOne) {
    ScreenRig r;
    AdsManager* ads = MakeManager(r);
    int first = ads->interstitial;
    ads->ShowInterstitial();
    EXPECT_EQ(r.bannerAds.interstitialsShown, 1);
    EXPECT_NE(ads->interstitial, first);
    EXPECT_EQ(r.bannerAds.interstitialLoads, 2);
}

TEST(AdsManager, SceneControlsReachTheBannerAtTheTop) {
    ScreenRig r;
    MakeManager(r);
    auto* controls = r.scene().CreateObject("Controls")->AddComponent<ShowingAds>();
    // A second request creates another banner instead of reusing the first, hence two created but
    // one hidden.
    controls->RequestBanner();
    controls->RequestBanner();
    controls->HideBanner();
    EXPECT_EQ(r.bannerAds.bannersCreated, 2);
    EXPECT_EQ(r.bannerAds.lastBannerPosition, platform::BannerPosition::top);
    EXPECT_EQ(r.bannerAds.lastBannerUnit, AdsManager::instance->androidBannerId);
    EXPECT_EQ(r.bannerAds.bannersHidden, 1);
}

TEST(AdsManager, HouseAdvertPausesTheGameUntilItsCloseControlIsClicked) {
    // HouseAds reads this variable through the lambda, so assigning it moves advert loading
    // without running frames. Both are declared before the rig so that they outlive the engine
    // using them.
    double now = 0.0;
    ads::HouseAds house([&] { return now; });
    ScreenRig r;
    r.engine().Ads().banner = &house;
    AdsManager* ads = MakeManager(r);
    ads->ShowInterstitial();
    EXPECT_FALSE(house.CardShown()) << "still loading";
    // The failed show at 0.0 has already started a new load, and by 2.0 that one is ready.
    now = 2.0;
    ads->ShowInterstitial();
    EXPECT_TRUE(house.CardShown());
    r.rig.RunFrames(1);
    EXPECT_EQ(r.engine().Time().timeScale, 0.0f);
    EXPECT_FALSE(house.IsInterstitialLoaded(ads->interstitial)) << "a fresh advert is loading behind the card";

    Vector2 screen = {1920, 1080};
    platform::Rect close = house.CloseRect(screen);
    Vector2 onClose = {close.x + close.width / 2, close.y + close.height / 2};
    platform::InputFrame press;
    press.pointer = {onClose, true, true, false};
    EXPECT_FALSE(house.FilterInput(press, screen).pointer.pressed) << "the game never sees the card's input";
    platform::InputFrame release;
    release.pointer = {onClose, false, false, true};
    house.FilterInput(release, screen);
    EXPECT_FALSE(house.CardShown());
    // The time scale is read after a frame has run, both when pausing and here, so the manager can
    // react to the card's change.
    r.rig.RunFrames(1);
    EXPECT_EQ(r.engine().Time().timeScale, 1.0f);
}

}  // namespace
}  // namespace pool::test
