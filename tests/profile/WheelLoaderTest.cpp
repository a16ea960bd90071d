/*
 * Asks the loader for the wheel on chosen days: it opens unless the saved day is the current one,
 * in which case the scene stays and the error text says why.
 */
#include "profile/WheelLoader.h"

#include "ProfileFixture.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class WheelLoaderTest : public testing::ProfileFixture {
protected:
    WheelLoaderTest() {
        error = rig.scene().CreateObject("Error")->AddComponent<Text>();
        loader = rig.scene().CreateObject("Wheel Button")->AddComponent<WheelLoader>();
        loader->errorUI = error;
    }
    Text* error = nullptr;
    WheelLoader* loader = nullptr;
};

TEST_F(WheelLoaderTest, AFreshProfileEntersTheWheelAndStoresNothing) {
    rig.SetDay(9);
    loader->LoadWheel();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Wheel");
    // Entering alone uses up nothing: no day is stored until the wheel pays.
    EXPECT_FALSE(store().HasKey("LAST_DAY_WHEEL_REWARDED"));
}

TEST_F(WheelLoaderTest, TheDayTheWheelPaidIsRefusedAndOtherDaysAreOpen) {
    SavedData::SaveLastDayWheel(9);
    rig.SetDay(9);
    loader->LoadWheel();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Here");
    EXPECT_EQ(error->text, "You used wheel for today.");
    // Day 10 differs from the stored 9, so the same loader now lets the player in.
    rig.SetDay(10);
    loader->LoadWheel();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), "Wheel");
}

}  // namespace
}  // namespace pool
