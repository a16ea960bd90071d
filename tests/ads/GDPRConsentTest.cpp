/*
 * Follows the consent screen through the stored "GDPR" key: without it the menu is shown, and with
 * it the scene moves on to Login by itself. Both routes must leave an AdsManager behind.
 */
#include "ads/GDPRConsent.h"

#include "ads/AdsManager.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(GDPRConsent, FirstRunAsksAndAnAnswerStoresBothKeysCreatesTheManagerAndMovesOn) {
    ScreenRig r;
    r.Load("Consent");
    r.rig.RunFrames(1);
    EXPECT_TRUE(r.Shown("GDPR Menu"));
    EXPECT_EQ(AdsManager::instance, nullptr);
    r.Click("Decline Button");
    EXPECT_EQ(r.settings().GetInt("GDPR"), 3);
    EXPECT_EQ(r.settings().GetInt("GDPRConsent"), 1);
    EXPECT_EQ(r.SceneName(), "Login");
    ASSERT_NE(AdsManager::instance, nullptr);
    r.Load("Main");
    EXPECT_NE(AdsManager::instance, nullptr) << "the manager outlives the scene that made it";
}

TEST(GDPRConsent, LaterRunSkipsTheQuestion) {
    ScreenRig r;
    r.settings().SetInt("GDPR", 3);
    r.Load("Consent");
    EXPECT_FALSE(r.Shown("GDPR Menu"));
    r.rig.RunFrames(1);
    EXPECT_EQ(r.SceneName(), "Login");
    EXPECT_NE(AdsManager::instance, nullptr);
}

TEST(GDPRConsent, ResetFlagClearsTheProfileSoTheQuestionIsAskedAgain) {
    ScreenRig r;
    r.settings().SetInt("GDPR", 3);
    r.settings().SetInt("COINS", 900);
    r.engine().Scenes().LoadSceneNow("Consent");
    // The flag has to be set before the frames below run. The stored 3 would otherwise send the
    // scene on to Login, as in the test above; the missing COINS key shows that the whole profile
    // was cleared.
    r.scene().FindFirst<GDPRConsent>()->resetAll = true;
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Consent");
    EXPECT_TRUE(r.Shown("GDPR Menu"));
    EXPECT_FALSE(r.settings().HasKey("COINS"));
}

}  // namespace
}  // namespace pool::test
