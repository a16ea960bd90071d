#pragma once
// The button that opens the bonus reel. The reel pays into the wheel's day,
// so it opens on the days the wheel is open and refuses like the wheel.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Text;

class BonusLoader : public Component {
public:
    Handle<Text> errorUI;  // refusal message
    int lastDay = 0;       // the stored wheel day, read at each press

    // Refuses with "You used wheel for today." on the stored day; else loads "Bonus".
    void LoadBonus();
};

}  // namespace pool
