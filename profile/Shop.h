#pragma once
// The coin shop's three packs, paid into the scene's Bank.
#include "engine/Component.h"

namespace pool {

class Shop : public Component {
public:
    static constexpr int kCoinPack1 = 100;   // coins
    static constexpr int kCoinPack2 = 1000;  // coins
    static constexpr int kCoinPack3 = 2000;  // coins

    void OnPurchaseCoinPack1();
    void OnPurchaseCoinPack2();
    void OnPurchaseCoinPack3();

private:
    void AddPack(int coins);
};

}  // namespace pool
