#include "profile/Shop.h"

#include "common/Log.h"
#include "engine/Scene.h"
#include "profile/Bank.h"

namespace pool {

void Shop::OnPurchaseCoinPack1() { AddPack(kCoinPack1); }
void Shop::OnPurchaseCoinPack2() { AddPack(kCoinPack2); }
void Shop::OnPurchaseCoinPack3() { AddPack(kCoinPack3); }

void Shop::AddPack(int coins) {
    Bank* bank = scene().FindFirst<Bank>();
    if (!POOL_ASSERT(bank != nullptr, "the coin shop needs a Bank in its scene")) return;
    bank->AddCoins(coins);
}

}  // namespace pool
