#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "engine/Templates.h"
#include "online/NetworkManager.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

// An advert manager whose interstitial, once shown, stays in front until the
// test closes it, as a real one stays until the player does.
struct AdvertRig : ScreenRig {
    AdvertRig() {
        bannerAds.staysInFront = true;
        settings().SetInt("COINS", 5000);
        settings().SetString("USERNAME", "Ann");
        engine().Templates().Instantiate("Ads Manager");
        rig.RunFrames(1);
    }
};

// Every match asks for its advert before its table opens: the table never
// sits under an advert while a turn could run on it.
TEST(MatchAdvert, TheComputerMatchOpensOnlyAfterItsAdvertIsClosed) {
    AdvertRig r;
    r.Load("AI Lobby");
    r.Click("Play 100");
    EXPECT_EQ(r.bannerAds.interstitialsShown, 1);
    r.rig.RunFrames(30);
    EXPECT_EQ(r.SceneName(), "AI Lobby") << "the table opened under the advert";
    r.bannerAds.CloseInterstitial();
    r.rig.RunFrames(3);
    ASSERT_EQ(r.SceneName(), "AI");
    EXPECT_EQ(r.bannerAds.interstitialsShown, 1) << "the table asked for a second advert";
    EXPECT_FALSE(r.bannerAds.IsShowingFullScreen());
    EXPECT_TRUE(r.scene().FindFirst<GameManagerAI>()->gameStarted);
}

TEST(MatchAdvert, TheRewardChallengeShowsItsIntroAfterItsAdvert) {
    AdvertRig r;
    r.Load("Main");
    int shownByMain = r.bannerAds.interstitialsShown;
    if (r.bannerAds.IsShowingFullScreen()) r.bannerAds.CloseInterstitial();
    r.rig.RunFrames(1);
    r.Click("Reward Coins Button");
    EXPECT_EQ(r.bannerAds.interstitialsShown, shownByMain + 1);
    r.rig.RunFrames(30);
    EXPECT_EQ(r.SceneName(), "Main");
    r.bannerAds.CloseInterstitial();
    r.rig.RunFrames(3);
    ASSERT_EQ(r.SceneName(), "RewardCoinsScene");
    EXPECT_FALSE(r.bannerAds.IsShowingFullScreen());
    EXPECT_TRUE(r.Shown("Starting Panel")) << "the intro must be seen, not hidden under an advert";
}

TEST(MatchAdvert, TheHundredStakeShowsItsAdvertOverTheMatchmakingOverlay) {
    AdvertRig r;
    r.Load("Lobby");
    int before = r.bannerAds.interstitialsShown;
    r.scene().FindFirst<NetworkManager>()->JoinLobby1();
    EXPECT_EQ(r.bannerAds.interstitialsShown, before + 1);
    r.scene().FindFirst<NetworkManager>()->JoinLobby2();
    EXPECT_EQ(r.bannerAds.interstitialsShown, before + 1) << "only the 100 stake has an advert";
}

}  // namespace
}  // namespace pool::test
