#pragma once
// The button that opens the reward-coins challenge, once per day of the
// month; the day is used up on entry, whatever the challenge's outcome.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;

class CoinsRewardLoader : public Component {
public:
    int LastDayForCoinsReward = 0;   // the stored day, read at each press
    Handle<GameObject> ErrorPanel;   // shown on refusal

    // Shows ErrorPanel on the stored day; else loads "RewardCoinsScene" and stores today.
    void loadRerardsPanel();
};

}  // namespace pool
