// The profile's text form in the browser's storage: every value comes back
// with its type, awkward characters survive, and text changed outside the game
// is read as far as it is well formed, never trusted.
#include "backends/web/ProfileText.h"

#include <gtest/gtest.h>

namespace pool::web {
namespace {

TEST(ProfileText, EveryValueComesBackWithItsType) {
    sqlite::MemorySettingsStore store;
    store.SetInt("COINS", 1200);
    store.SetInt("Negative", -2147483647 - 1);
    store.SetString("Name", "Zoë\tΑλέξης\nИван \\ ok");
    store.SetString("Empty", "");
    store.SetString("key\twith\nbreaks", "x");
    sqlite::MemorySettingsStore back;
    EXPECT_EQ(DecodeProfile(EncodeProfile(store), back), 0);
    EXPECT_EQ(back.KeyCount(), 5u);
    EXPECT_EQ(back.GetInt("COINS"), 1200);
    EXPECT_EQ(back.GetInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(back.GetString("Name"), "Zoë\tΑλέξης\nИван \\ ok");
    EXPECT_TRUE(back.HasKey("Empty"));
    EXPECT_EQ(back.GetString("Empty", "default"), "");
    EXPECT_EQ(back.GetString("key\twith\nbreaks"), "x");
    // An int stays an int: it is stored as one, and reads as text only by exact conversion.
    ASSERT_NE(back.Find("COINS"), nullptr);
    EXPECT_TRUE(std::holds_alternative<int32_t>(*back.Find("COINS")));
    EXPECT_EQ(back.GetString("COINS", "none"), "1200");
}

TEST(ProfileText, OneProfileGivesOneText) {
    sqlite::MemorySettingsStore a, b;
    a.SetInt("A", 1);
    a.SetInt("B", 2);
    b.SetInt("B", 2);
    b.SetInt("A", 1);
    EXPECT_EQ(EncodeProfile(a), EncodeProfile(b));
    EXPECT_EQ(EncodeProfile(a), "i\tA\t1\ni\tB\t2\n");
}

TEST(ProfileText, MalformedLinesAreSkippedAndTheRestIsRead) {
    const char* text =
        "i\tCOINS\t500\n"
        "i\tBroken\t12x\n"       // not a number
        "i\tHuge\t99999999999\n"  // out of range
        "x\tKind\t1\n"           // unknown kind
        "s\t\tempty key\n"
        "s\tBadEscape\t\\q\n"
        "no tabs at all\n"
        "s\tName\tAnn\n"
        "i\tLast\t7";  // no final line break
    sqlite::MemorySettingsStore store;
    EXPECT_EQ(DecodeProfile(text, store), 6);
    EXPECT_EQ(store.KeyCount(), 3u);
    EXPECT_EQ(store.GetInt("COINS"), 500);
    EXPECT_EQ(store.GetString("Name"), "Ann");
    EXPECT_EQ(store.GetInt("Last"), 7);
    EXPECT_FALSE(store.HasKey("Broken"));
}

}  // namespace
}  // namespace pool::web
