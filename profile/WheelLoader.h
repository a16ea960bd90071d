#pragma once
// The button that opens the wheel of fortune, once per day of the month (the
// day is written when the wheel or the bonus reel pays, not here).
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Text;

class WheelLoader : public Component {
public:
    Handle<Text> errorUI;  // refusal message
    int lastDay = 0;       // the stored day, read at each press

    // Refuses with "You used wheel for today." on the stored day; else loads "Wheel".
    void LoadWheel();
};

}  // namespace pool
