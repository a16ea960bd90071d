#include "profile/WheelReward.h"

#include <charconv>
#include <string>

#include "common/Log.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace pool {

void WheelReward::Awake() { ReadLabel(); }
void WheelReward::Start() { ReadLabel(); }

void WheelReward::ReadLabel() {
    Text* label = gameObject().GetComponentInChildren<Text>(true);
    if (!label) {
        Log("wheel sector \"" + gameObject().name + "\" has no label; it pays 0");
        return;
    }
    const std::string& text = label->text;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        Log("wheel sector label \"" + text + "\" is not a whole number; the sector pays 0");
        value = 0;
    }
    chipReward = value;
}

}  // namespace pool
