/*
 * Checks how the SavedData accessors map to keys in the settings store. Values go in through an
 * accessor and are read back through the store, or the other way round, so a wrong key on either
 * side shows up. The remaining tests cover absent and mistyped values, cue numbers out of range,
 * and which runtime's store the static accessors reach.
 */
#include <functional>
#include <string>

#include "ProfileFixture.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

using SavedDataTest = testing::ProfileFixture;

// One stored key with the pair of accessors that should write and read it.
struct IntKeyCase {
    std::string_view key;
    std::function<void(int)> save;
    std::function<int()> get;
};

TEST_F(SavedDataTest, EachIntegerAccessorPairUsesItsOwnKeyAndReadsZeroWhenAbsent) {
    const IntKeyCase cases[] = {
        {"COINS", SavedData::SaveCoins, SavedData::GetCoins},
        {"FIRST_LOGIN", SavedData::SaveFirstLogin, SavedData::GetFirstLogin},
        {"CUE_1_STATUS", SavedData::SaveCue_1_Status, SavedData::GetCue_1_Status},
        {"CUE_2_STATUS", SavedData::SaveCue_2_Status, SavedData::GetCue_2_Status},
        {"CUE_3_STATUS", SavedData::SaveCue_3_Status, SavedData::GetCue_3_Status},
        {"LAST_DAY_WHEEL_REWARDED", SavedData::SaveLastDayWheel, SavedData::GetLastDayWheel},
        {"LAST_DAY_CoinsReward_REWARDED", SavedData::SaveLastDayCoinsReward,
         SavedData::GetLastDayCoinsReward},
        {"LAST_DAY_REWARDED", SavedData::SaveLastDayRewarded, SavedData::GetLastDayRewarded},
        {"AVATAR", SavedData::SaveAvatar, SavedData::GetAvatar},
    };
    // Each case saves its own number, from 11 for COINS to 19 for AVATAR, so a mixed-up key cannot
    // go unnoticed behind equal values.
    int value = 11;
    for (const IntKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(c.get(), 0);
        c.save(value);
        // The fallback of -1 tells a missing key apart from a stored value.
        EXPECT_EQ(store().GetInt(c.key, -1), value);
        EXPECT_EQ(c.get(), value);
        ++value;
    }
    // No accessor wrote another's key.
    value = 11;
    // Runs after the last save, so a later accessor that overwrote an earlier key is caught: COINS
    // must still read 11.
    for (const IntKeyCase& c : cases) EXPECT_EQ(c.get(), value++) << c.key;
}

TEST_F(SavedDataTest, UsernameIsStoredAsTypedAndReadsEmptyWhenAbsent) {
    EXPECT_EQ(SavedData::GetUsername(), "");
    // Quotes, a semicolon, SQL words and non-ASCII bytes must come back unchanged, as text and not
    // as part of a statement.
    const std::string typed = "Zoë \"the shark\" ' ; DROP TABLE x; -- \xF0\x9F\x8E\xB1";
    SavedData::SaveUsername(typed);
    EXPECT_EQ(store().GetString("USERNAME"), typed);
    EXPECT_EQ(SavedData::GetUsername(), typed);
}

// The keys are spelled out because existing profiles hold them: a renamed constant would make
// saved values read as absent.
TEST_F(SavedDataTest, KeyConstantsSpellTheStoredKeys) {
    EXPECT_EQ(SavedData::USERNAME_KEY, "USERNAME");
    EXPECT_EQ(SavedData::COINS_KEY, "COINS");
    EXPECT_EQ(SavedData::FIRST_LOGIN_KEY, "FIRST_LOGIN");
    EXPECT_EQ(SavedData::CUE_1_STATUS_KEY, "CUE_1_STATUS");
    EXPECT_EQ(SavedData::CUE_2_STATUS_KEY, "CUE_2_STATUS");
    EXPECT_EQ(SavedData::CUE_3_STATUS_KEY, "CUE_3_STATUS");
    EXPECT_EQ(SavedData::LAST_DAY_WHEEL_KEY, "LAST_DAY_WHEEL_REWARDED");
    EXPECT_EQ(SavedData::LAST_DAY_CoinsRewardKey_KEY, "LAST_DAY_CoinsReward_REWARDED");
    EXPECT_EQ(SavedData::LAST_DAY_REWARDED_KEY, "LAST_DAY_REWARDED");
    EXPECT_EQ(SavedData::AVATAR_KEY, "AVATAR");
}

TEST_F(SavedDataTest, AValueOfTheWrongTypeConvertsWhenExactAndIsOtherwiseLeftInTheStore) {
    store().SetString("COINS", "lots");
    store().SetInt("USERNAME", 7);
    store().SetString("AVATAR", "2");
    // "lots" is no number and reads as 0, while the number 7 reads as "7" and the text "2" as 2.
    // Reading must not rewrite the stored value, as the checks on the store show.
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_EQ(SavedData::GetUsername(), "7");
    EXPECT_EQ(SavedData::GetAvatar(), 2);
    EXPECT_EQ(store().GetString("COINS"), "lots");
    EXPECT_EQ(store().GetInt("USERNAME"), 7);
}

TEST_F(SavedDataTest, ClearingTheStoreBringsEveryKeyBackToItsDefault) {
    SavedData::SaveCoins(1200);
    SavedData::SaveFirstLogin(1);
    SavedData::SaveUsername("Ann");
    SavedData::SaveLastDayWheel(5);
    store().DeleteAll();
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_EQ(SavedData::GetFirstLogin(), 0);
    EXPECT_EQ(SavedData::GetUsername(), "");
    EXPECT_EQ(SavedData::GetLastDayWheel(), 0);
}

TEST_F(SavedDataTest, CueStateByNumberReachesTheThreeCueKeysOnly) {
    SavedData::SaveCueStatus(2, SavedData::kCueOwned);
    EXPECT_EQ(SavedData::GetCue_2_Status(), 2);
    // Cue numbers run from 1 to 3. Saving to 4 or 0 is ignored and must not spill into a
    // neighbouring key, and reading 4 gives 0.
    SavedData::SaveCueStatus(4, SavedData::kCueInUse);
    SavedData::SaveCueStatus(0, SavedData::kCueInUse);
    EXPECT_EQ(SavedData::GetCueStatus(4), 0);
    EXPECT_EQ(SavedData::GetCue_1_Status(), 0);
    EXPECT_EQ(SavedData::GetCue_3_Status(), 0);
}

TEST_F(SavedDataTest, TwoRuntimesInOneProcessEachUseTheirOwnProfile) {
    headless::HeadlessRig other(Options());
    // The static accessors follow the runtime that last ran a frame: 5 goes to `other`, and after
    // a frame of `rig`, 9 goes to that one.
    other.RunFrames(1);
    SavedData::SaveCoins(5);
    rig.RunFrames(1);
    SavedData::SaveCoins(9);
    EXPECT_EQ(other.settings().GetInt("COINS"), 5);
    EXPECT_EQ(rig.settings().GetInt("COINS"), 9);
}

}  // namespace
}  // namespace pool
