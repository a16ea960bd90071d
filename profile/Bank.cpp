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

}  // namespace

void Bank::AddCoins(int coins) {
    SavedData::SaveCoins(ClampedSum(static_cast<int64_t>(SavedData::GetCoins()) + coins));
}

void Bank::RemoveCoins(int coins) {
    SavedData::SaveCoins(ClampedSum(static_cast<int64_t>(SavedData::GetCoins()) - coins));
}

}  // namespace pool
