/*
 * Checks that AdsChart caches an advert for "Default" once its first frame has run, and that
 * showing one asks for the "Home Screen" location instead.
 */
#include "ads/AdsChart.h"

#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(AdsChart, CachesForDefaultAtStartAndShowsForHomeScreen) {
    ScreenRig r;
    r.Load("Login");
    auto* chart = r.scene().CreateObject("Chart")->AddComponent<AdsChart>();
    r.rig.RunFrames(1);
    chart->showInterstitial();
    EXPECT_EQ(r.locationAds.cached, std::vector<std::string>{"Default"});
    EXPECT_EQ(r.locationAds.shown, std::vector<std::string>{"Home Screen"});
}

}  // namespace
}  // namespace pool::test
