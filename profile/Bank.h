#pragma once
// The one way coins move: adds to or removes from the stored balance. Callers
// that charge coins check affordability first; the bank checks nothing.
//
// A coin movement that belongs with another change (the day a gift was
// taken, the cue that was bought) passes that change along: both are stored
// in one commit, so a killed game never pays twice and never takes coins
// without the cue. Each operation returns whether it was stored; on false
// nothing changed and the caller must not tell the player it paid.
#include "engine/Component.h"
#include "platform/Settings.h"

namespace pool {

class Bank : public Component {
public:
    // Stores balance + coins, and `together` in the same commit.
    bool AddCoins(int coins, const platform::SettingsBatch& together = {});
    // Stores balance - coins, and `together`; the balance may go negative.
    bool RemoveCoins(int coins, const platform::SettingsBatch& together = {});
};

}  // namespace pool
