#pragma once
// The one way coins move: adds to or removes from the stored balance. Callers
// that charge coins check affordability first; the bank checks nothing.
#include "engine/Component.h"

namespace pool {

class Bank : public Component {
public:
    // Stores balance + coins.
    void AddCoins(int coins);
    // Stores balance - coins; the balance may go negative.
    void RemoveCoins(int coins);
};

}  // namespace pool
