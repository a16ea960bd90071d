/*
 * Checks that coins added or removed go straight to the stored balance, with no frame needed in
 * between. The balance may go below zero, but it stops at the limits of a 32-bit integer.
 */
#include "profile/Bank.h"

#include <limits>

#include "ProfileFixture.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class BankTest : public testing::ProfileFixture {
protected:
    // The base fixture is constructed before this initialiser runs, so the rig is ready to use.
    Bank* bank = rig.scene().CreateObject("Bank")->AddComponent<Bank>();
};

TEST_F(BankTest, AddAndRemoveChangeTheStoredBalance) {
    bank->AddCoins(1200);
    EXPECT_EQ(store().GetInt("COINS"), 1200);
    bank->RemoveCoins(200);
    EXPECT_EQ(SavedData::GetCoins(), 1000);
}

TEST_F(BankTest, RemovingMoreThanTheBalanceLeavesItNegative) {
    SavedData::SaveCoins(100);
    bank->RemoveCoins(350);
    EXPECT_EQ(SavedData::GetCoins(), -250);
}

TEST_F(BankTest, TheBankReadsTheStoreAtEachCallSoOtherWritesAreKept) {
    bank->AddCoins(10);
    store().SetInt("COINS", 500);
    // A balance remembered from the first call would give 20 here; reading the store again gives
    // 500 + 10 = 510.
    bank->AddCoins(10);
    EXPECT_EQ(SavedData::GetCoins(), 510);
}

TEST_F(BankTest, ABalanceAtTheIntegerLimitStopsThereInsteadOfWrappingRound) {
    // Only 5 coins fit below the maximum, so adding 2000 ends exactly on it. The removal further
    // down mirrors this at the minimum.
    SavedData::SaveCoins(std::numeric_limits<int32_t>::max() - 5);
    bank->AddCoins(2000);
    EXPECT_EQ(SavedData::GetCoins(), std::numeric_limits<int32_t>::max());
    SavedData::SaveCoins(std::numeric_limits<int32_t>::min() + 5);
    bank->RemoveCoins(100);
    EXPECT_EQ(SavedData::GetCoins(), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace pool
