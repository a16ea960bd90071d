// Behaviour every settings store shares, checked on the in-memory store and on
// the SQLite store alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backends/sqlite/MemorySettingsStore.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "tests/sqlite/TempFolder.h"

namespace pool::sqlite {
namespace {

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<platform::SettingsStore>(const std::filesystem::path& folder)> make;
};
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class SettingsStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    TempFolder folder;
    std::unique_ptr<platform::SettingsStore> store = GetParam().make(folder.path);
};

TEST_P(SettingsStoreTest, AbsentKeysReadTheirDefaults) {
    EXPECT_EQ(store->GetInt("COINS"), 0);
    EXPECT_EQ(store->GetInt("COINS", 7), 7);
    EXPECT_EQ(store->GetString("USERNAME"), "");
    EXPECT_EQ(store->GetString("USERNAME", "guest"), "guest");
    EXPECT_FALSE(store->HasKey("COINS"));
}

TEST_P(SettingsStoreTest, WrittenValuesReadBackAtOnceWithTheirType) {
    store->SetInt("COINS", -250);
    store->SetString("USERNAME", "Ann");
    store->SetInt("COINS", 1200);

    EXPECT_EQ(store->GetInt("COINS"), 1200);
    EXPECT_EQ(store->GetString("USERNAME"), "Ann");
    EXPECT_TRUE(store->HasKey("COINS"));
    EXPECT_TRUE(store->HasKey("USERNAME"));
}

TEST_P(SettingsStoreTest, ValueOfTheOtherTypeReadsAsTheDefault) {
    store->SetString("COINS", "1200");
    store->SetInt("USERNAME", 5);

    EXPECT_EQ(store->GetInt("COINS", 3), 3);
    EXPECT_EQ(store->GetString("USERNAME", "x"), "x");
    EXPECT_TRUE(store->HasKey("COINS"));

    store->SetInt("COINS", 9);
    EXPECT_EQ(store->GetInt("COINS"), 9);
    EXPECT_EQ(store->GetString("COINS", "none"), "none");
}

TEST_P(SettingsStoreTest, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("AVATAR", 4);
    store->SetInt("COINS", 100);
    store->DeleteKey("AVATAR");
    store->DeleteKey("NEVER_SET");

    EXPECT_FALSE(store->HasKey("AVATAR"));
    EXPECT_EQ(store->GetInt("AVATAR"), 0);
    EXPECT_EQ(store->GetInt("COINS"), 100);
}

TEST_P(SettingsStoreTest, DeleteAllResetsEveryKeyToItsDefault) {
    const char* intKeys[] = {"COINS", "FIRST_LOGIN", "CUE_1_STATUS", "CUE_2_STATUS", "CUE_3_STATUS",
                             "LAST_DAY_WHEEL_REWARDED", "LAST_DAY_CoinsReward_REWARDED", "LAST_DAY_REWARDED",
                             "AVATAR", "Category", "GDPR", "GDPRConsent"};
    int32_t value = 1;
    for (const char* key : intKeys) store->SetInt(key, value++);
    store->SetString("USERNAME", "Ann");

    store->DeleteAll();

    for (const char* key : intKeys) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key), 0) << key;
    }
    EXPECT_EQ(store->GetString("USERNAME"), "");
    store->SetInt("COINS", 1200);
    EXPECT_EQ(store->GetInt("COINS"), 1200);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreTest,
    testing::Values(StoreKind{"Memory", [](const std::filesystem::path&) -> std::unique_ptr<platform::SettingsStore> {
                                  return std::make_unique<MemorySettingsStore>();
                              }},
                    StoreKind{"Sqlite", [](const std::filesystem::path& folder) -> std::unique_ptr<platform::SettingsStore> {
                                  return std::make_unique<SqliteSettingsStore>(folder / "profile.sqlite");
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pool::sqlite
