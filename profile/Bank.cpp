#include "profile/Bank.h"

#include <cstdint>
#include <limits>

#include "profile/SavedData.h"

namespace pool {
namespace {

// The balance is a 32-bit integer; a sum beyond its range stops at the limit
// instead of wrapping round to the opposite sign.
int ClampedSum(int64_t sum) {
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(sum);
}

bool StoreBalance(int64_t balance, const platform::SettingsBatch& together) {
    platform::SettingsBatch batch;
    batch.SetInt(SavedData::COINS_KEY, ClampedSum(balance));
    batch.Append(together);
    return SavedData::Store().Commit(batch);
}

}  // namespace

bool Bank::AddCoins(int coins, const platform::SettingsBatch& together) {
    return StoreBalance(static_cast<int64_t>(SavedData::GetCoins()) + coins, together);
}

bool Bank::RemoveCoins(int coins, const platform::SettingsBatch& together) {
    return StoreBalance(static_cast<int64_t>(SavedData::GetCoins()) - coins, together);
}

}  // namespace pool
