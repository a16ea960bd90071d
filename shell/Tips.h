#pragma once
// The tip of the day: at start the label on this object shows one tip at random.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace pool {

class Tips : public Component {
public:
    std::vector<std::string> tips = {
        "Winning a match you earn double the room fee. If you pay 100 to play, you will earn 200.",
        "You can buy new cues at the Cue Shop with the coins you earn by playing matches.",
        "Spin the Wheel of Fortune to earn free coins.",
    };

    void ChooseRandomTip();
    void Start() override { ChooseRandomTip(); }
};

}  // namespace pool
