/*
 * Tests the self-drawn adverts directly, without an engine: a hand-set clock decides when a load
 * is done, and input frames and draw lists are passed in by the test. Interstitials are covered
 * both by id and by named location.
 */
#include "backends/ads/HouseAds.h"

#include <gtest/gtest.h>

namespace pool::ads {
namespace {

struct HouseRig {
    double now = 0.0;
    // The lambda captures this, so a copied or moved rig would leave the adverts reading the old
    // object's clock.
    HouseAds ads{[this] { return now; }};
    Vector2 screen = {1920, 1080};
};

TEST(HouseAds, InterstitialLoadsAfterTheDelayAndShowsACardWithAClose) {
    HouseRig h;
    int id = h.ads.CreateInterstitial("unit");
    h.ads.LoadInterstitial(id, {});
    // Checks both sides of the limit: a tenth of a second early is not loaded, exactly
    // kLoadSeconds is.
    h.now = HouseAds::kLoadSeconds - 0.1;
    EXPECT_FALSE(h.ads.IsInterstitialLoaded(id));
    h.now = HouseAds::kLoadSeconds;
    EXPECT_TRUE(h.ads.IsInterstitialLoaded(id));
    h.ads.ShowInterstitial(id);
    h.ads.DestroyInterstitial(id);
    EXPECT_TRUE(h.ads.IsShowingFullScreen()) << "releasing the advert does not close the card";
    platform::DrawList list;
    h.ads.AppendDraws(list, h.screen);
    bool titleDrawn = false;
    for (const auto& d : list.ui) titleDrawn |= d.text == h.ads.CurrentCard().title;
    EXPECT_TRUE(titleDrawn);

    platform::InputFrame back;
    back.escapeOrBack = true;
    EXPECT_FALSE(h.ads.FilterInput(back, h.screen).escapeOrBack) << "the back key closes the card, not the game";
    EXPECT_FALSE(h.ads.CardShown());
}

TEST(HouseAds, BannerIsAStripAtTheTopOnceLoadedUntilHidden) {
    HouseRig h;
    int id = h.ads.CreateBanner("banner", platform::BannerPosition::top);
    h.ads.LoadBanner(id, {});
    EXPECT_FALSE(h.ads.BannerShown());
    h.now = 5.0;
    EXPECT_TRUE(h.ads.BannerShown());
    platform::Rect r = h.ads.BannerRect(h.screen);
    // Screen y grows upwards, so a strip at the top has its upper edge at 1080.
    EXPECT_EQ(r.y + r.height, h.screen.y);
    EXPECT_EQ(r.width, h.screen.x);
    h.ads.HideBanner(id);
    EXPECT_FALSE(h.ads.BannerShown());
}

TEST(HouseAds, LocationShowsOnlyWhatWasCachedForIt) {
    HouseRig h;
    h.ads.CacheInterstitial("Default");
    h.now = 5.0;
    h.ads.ShowInterstitial("Home Screen");
    EXPECT_FALSE(h.ads.CardShown());
    // Cached at 5.0 and shown at 10.0, which leaves the load time to finish.
    h.ads.CacheInterstitial("Home Screen");
    h.now = 10.0;
    h.ads.ShowInterstitial("Home Screen");
    EXPECT_TRUE(h.ads.CardShown());
}

}  // namespace
}  // namespace pool::ads
