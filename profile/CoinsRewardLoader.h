#pragma once
// The button that opens the reward-coins challenge, once per day of the
// month; the day is used up on entry, whatever the challenge's outcome.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;

class CoinsRewardLoader : public Component {
public:
    int LastDayForCoinsReward = 0;   // the stored day, read at each press
    Handle<GameObject> ErrorPanel;   // shown on refusal
    // Opens the challenge's scene; the scene hands in one that shows the
    // match's advert first. Empty: the scene is loaded at once.
    std::function<void(const std::string&)> loadScene;

    // Shows ErrorPanel on the stored day; else loads "RewardCoinsScene" and stores today.
    void loadRerardsPanel();
};

}  // namespace pool
