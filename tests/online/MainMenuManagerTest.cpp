#include "online/MainMenuManager.h"

#include "ads/AdsManager.h"
#include "engine/Templates.h"
#include "engine/ui/RectTransform.h"
#include "shell/LabelFit.h"
#include "tests/online/FakeMultiplayer.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(MainMenuManager, EveryEntryAsksForAnInterstitialAndTheNameLabelShowsTheServiceName) {
    FakeMultiplayer client;
    client.playerName = "Gus";
    ScreenRig r(&client);
    r.engine().Templates().Instantiate("Ads Manager");
    r.rig.RunFrames(1);
    r.Load("Main");
    EXPECT_EQ(r.bannerAds.interstitialsShown, 1);
    EXPECT_EQ(r.Label("Player Name")->text, "Gus");
    r.Load("Lobby");
    r.Load("Main");
    EXPECT_EQ(r.bannerAds.interstitialsShown, 2);
}

TEST(MainMenuManager, LongNameLabelStaysInsideItsBox) {
    FakeMultiplayer client;
    client.playerName = std::string(300, 'M');
    ScreenRig r(&client);
    r.Load("Main");
    r.rig.RunFrames(1);
    Text* label = r.Label("Player Name");
    auto* rect = label->gameObject().GetComponent<RectTransform>();
    float pixels = label->FittedPixelSize(rect->ScreenRect(), rect->PixelsPerUnit());
    EXPECT_LE(label->Measure(label->text, pixels), rect->ScreenRect().width + 0.5f);
    EXPECT_EQ(label->text.substr(label->text.size() - 3), "...");
    EXPECT_EQ(client.playerName, std::string(300, 'M'));
}

TEST(MainMenuManager, TheNameLabelIsSetWhenTheNameChangesNotEveryFrame) {
    FakeMultiplayer client;
    client.playerName = std::string(5000, 'M');
    ScreenRig r(&client);
    r.Load("Main");
    r.rig.RunFrames(1);
    Text* label = r.Label("Player Name");
    std::string fitted = label->text;
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    // Whatever the label holds stays until the name changes: nothing rewrites (and refits) it each frame.
    label->text = "kept";
    r.rig.RunFrames(5);
    EXPECT_EQ(label->text, "kept");
    client.playerName = "Ёлка O'Brien";
    r.rig.RunFrames(1);
    EXPECT_EQ(label->text, "Ёлка O'Brien");
}

TEST(MainMenuManager, ANameOfControlCharactersOrBrokenTextIsShownSanitised) {
    FakeMultiplayer client;
    client.playerName = std::string("Ann\n\x1b[2J\xff");
    ScreenRig r(&client);
    r.Load("Main");
    r.rig.RunFrames(1);
    EXPECT_EQ(r.Label("Player Name")->text, "Ann  [2J\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pool::test
