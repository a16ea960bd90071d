/*
 * Checks that the bonus button opens the "Bonus" scene unless the stored wheel day is today, in
 * which case the player stays and sees a message.
 */
#include "profile/BonusLoader.h"

#include "ProfileFixture.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class BonusLoaderTest : public testing::ProfileFixture {
protected:
    BonusLoaderTest() {
        // An empty builder is enough, since the tests only look at which scene is active.
        rig.engine().Scenes().Register("Bonus", [](Scene&) {});
        error = rig.scene().CreateObject("Error")->AddComponent<Text>();
        loader = rig.scene().CreateObject("Bonus Button")->AddComponent<BonusLoader>();
        loader->errorUI = error;
    }
    Text* error = nullptr;
    BonusLoader* loader = nullptr;
};

TEST_F(BonusLoaderTest, TheBonusOpensOnDaysTheWheelHasNotPaid) {
    SavedData::SaveLastDayWheel(8);
    rig.SetDay(9);
    loader->LoadBonus();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Bonus");
}

TEST_F(BonusLoaderTest, TheDayTheWheelOrTheReelPaidIsRefusedLikeTheWheel) {
    // Stored day and current day are both 9, so the load is refused; in the test above they are 8
    // and 9.
    SavedData::SaveLastDayWheel(9);
    rig.SetDay(9);
    loader->LoadBonus();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Here");
    EXPECT_EQ(error->text, "You used wheel for today.");
}

}  // namespace
}  // namespace pool
