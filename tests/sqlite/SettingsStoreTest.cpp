// Behaviour every settings store shares, checked on the in-memory store and on
// the SQLite store alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sqlite/MemorySettingsStore.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "common/Log.h"
#include "tests/sqlite/TempFolder.h"

namespace pool::sqlite {
namespace {

// One store implementation to run the shared tests on. `make` gets the test's own folder, which
// the in-memory kind ignores.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<platform::SettingsStore>(const std::filesystem::path& folder)>
        make;
};
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class SettingsStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    // Declared before `store`, whose initialiser uses its path. Members are destroyed in reverse,
    // so the store goes before the folder it was given.
    TempFolder folder;
    std::unique_ptr<platform::SettingsStore> store = GetParam().make(folder.path);
};

// Reading with a default must not store that default, so HasKey is still false after the reads.
TEST_P(SettingsStoreTest, AbsentKeysReadTheirDefaults) {
    EXPECT_EQ(store->GetInt("COINS"), 0);
    EXPECT_EQ(store->GetInt("COINS", 7), 7);
    EXPECT_EQ(store->GetString("USERNAME"), "");
    EXPECT_EQ(store->GetString("USERNAME", "guest"), "guest");
    EXPECT_FALSE(store->HasKey("COINS"));
}

// COINS is written twice, and the later value must win without any step between write and read.
TEST_P(SettingsStoreTest, WrittenValuesReadBackAtOnceWithTheirType) {
    store->SetInt("COINS", -250);
    store->SetString("USERNAME", "Ann");
    store->SetInt("COINS", 1200);

    EXPECT_EQ(store->GetInt("COINS"), 1200);
    EXPECT_EQ(store->GetString("USERNAME"), "Ann");
    EXPECT_TRUE(store->HasKey("COINS"));
    EXPECT_TRUE(store->HasKey("USERNAME"));
}

// A text reads as a number only if the whole of it is a plain decimal that fits in 32 bits.
// Otherwise the caller's default comes back, and the text itself stays stored.
TEST_P(SettingsStoreTest, ValueOfTheOtherTypeConvertsOnlyWhenExact) {
    struct Case {
        const char* text;
        int32_t readAs;  // with the default 3
    };
    // 2147483647 is the largest int32_t, so one more falls back to 3. Spaces, a plus sign, a
    // fraction, a lone minus and the empty text fall back as well.
    const Case cases[] = {{"1200", 1200},    {"-40", -40}, {"0", 0},    {"2147483647", 2147483647},
                          {"2147483648", 3}, {"12.5", 3},  {" 12", 3},  {"12 ", 3},
                          {"+12", 3},        {"", 3},      {"lots", 3}, {"-", 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(store->SetString("COINS", c.text));
        EXPECT_EQ(store->GetInt("COINS", 3), c.readAs) << '"' << c.text << '"';
        // The stored text is left as it was.
        EXPECT_EQ(store->GetString("COINS"), c.text);
    }
    // The other direction has no failing case, since every integer has a text form.
    ASSERT_TRUE(store->SetInt("USERNAME", -5));
    EXPECT_EQ(store->GetString("USERNAME", "x"), "-5");
    EXPECT_EQ(store->GetInt("USERNAME"), -5);
}

// Settings may be read each frame, so a hundred reads of the same bad value must give one line. A
// new bad value for the key is reported once more, which makes two.
TEST_P(SettingsStoreTest, AValueThatDoesNotConvertIsLoggedOnceUntilItChanges) {
    std::vector<std::string> lines;
    // The sink ignores the error flag, so lines of either severity are counted.
    SetLogSink([&lines](bool, std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(store->SetString("COINS", "a lot"));
    for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(store->GetInt("COINS"), 0);
    EXPECT_EQ(lines.size(), 1u);
    ASSERT_TRUE(store->SetString("COINS", "more"));
    EXPECT_EQ(store->GetInt("COINS"), 0);
    EXPECT_EQ(lines.size(), 2u);
    SetLogSink(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("COINS"), std::string::npos) << lines[0];
}

TEST_P(SettingsStoreTest, ABatchCommitsEveryChangeInOrder) {
    ASSERT_TRUE(store->SetInt("AVATAR", 4));
    platform::SettingsBatch batch;
    // COINS appears twice to show that changes apply in order: 1300 must replace 1200. AVATAR was
    // stored beforehand so that the delete has something to remove.
    batch.SetInt("COINS", 1200)
        .SetInt("CUE_1_STATUS", 3)
        .SetInt("COINS", 1300)
        .DeleteKey("AVATAR")
        .SetString("USERNAME", "Ann");
    EXPECT_TRUE(store->Commit(batch));
    EXPECT_EQ(store->GetInt("COINS"), 1300);
    EXPECT_EQ(store->GetInt("CUE_1_STATUS"), 3);
    EXPECT_FALSE(store->HasKey("AVATAR"));
    EXPECT_EQ(store->GetString("USERNAME"), "Ann");
    // A batch with no changes counts as a success, not as a failure to save.
    EXPECT_TRUE(store->Commit(platform::SettingsBatch()));
    EXPECT_TRUE(store->Status().cannotSave.empty());
}

TEST_P(SettingsStoreTest, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("AVATAR", 4);
    store->SetInt("COINS", 100);
    store->DeleteKey("AVATAR");
    // Deleting a key that was never set must do nothing to the others.
    store->DeleteKey("NEVER_SET");

    EXPECT_FALSE(store->HasKey("AVATAR"));
    EXPECT_EQ(store->GetInt("AVATAR"), 0);
    EXPECT_EQ(store->GetInt("COINS"), 100);
}

TEST_P(SettingsStoreTest, DeleteAllResetsEveryKeyToItsDefault) {
    const char* intKeys[] = {"COINS",
                             "FIRST_LOGIN",
                             "CUE_1_STATUS",
                             "CUE_2_STATUS",
                             "CUE_3_STATUS",
                             "LAST_DAY_WHEEL_REWARDED",
                             "LAST_DAY_CoinsReward_REWARDED",
                             "LAST_DAY_REWARDED",
                             "AVATAR",
                             "Category",
                             "GDPR",
                             "GDPRConsent"};
    int32_t value = 1;
    // The values run from 1 to 12, so none equals the default 0 and a key that survived DeleteAll
    // would show.
    for (const char* key : intKeys) store->SetInt(key, value++);
    store->SetString("USERNAME", "Ann");

    store->DeleteAll();

    for (const char* key : intKeys) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key), 0) << key;
    }
    EXPECT_EQ(store->GetString("USERNAME"), "");
    // The store must stay usable after being emptied.
    store->SetInt("COINS", 1200);
    EXPECT_EQ(store->GetInt("COINS"), 1200);
}

// Runs every test above once for each kind, with the kind's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreTest,
    testing::Values(
        StoreKind{"Memory",
                  [](const std::filesystem::path&) -> std::unique_ptr<platform::SettingsStore> {
                      return std::make_unique<MemorySettingsStore>();
                  }},
        StoreKind{
            "Sqlite",
            [](const std::filesystem::path& folder) -> std::unique_ptr<platform::SettingsStore> {
                return std::make_unique<SqliteSettingsStore>(folder / "profile.sqlite");
            }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pool::sqlite
