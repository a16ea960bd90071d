#pragma once
// The daily-reward button: once per day of the month it pays `coinReward`
// and shows the reward message for `delayOfRewardAnimation` seconds.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;
class Text;

class DailyReward : public Component {
public:
    Handle<GameObject> rewardGO;        // panel shown while the message is up
    Handle<Text> rewardText;            // the reward message
    Handle<Text> errorUI;               // refusal message
    float delayOfRewardAnimation = 2;   // seconds the message stays up
    int coinReward = 50000;             // coins
    int lastDay = 0;                    // the stored day, read at each press

    // Refuses with "You got daily reward today." when the stored day is
    // today's day of the month; otherwise runs GetReward.
    void GetDailyReward();
    // Pays, shows the message, stores the day; hides the message later.
    void GetReward();
};

}  // namespace pool
