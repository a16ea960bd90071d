#pragma once
// The once-a-day gate in front of the two screens that pay into the wheel's
// day: the wheel of fortune and the bonus reel. A press opens the screen
// unless the stored wheel day is today's day of the month; then it refuses
// with "You used wheel for today." and stays. The day is written when the
// wheel or the reel pays, never here. WheelLoader and BonusLoader are this
// gate with their screen's name.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Text;

class DailyGate : public Component {
public:
    Handle<Text> errorUI;  // refusal message
    int lastDay = 0;       // the stored wheel day, read at each press

protected:
    // Loads `sceneName` unless the wheel has paid today.
    void Open(const std::string& sceneName);
};

}  // namespace pool
