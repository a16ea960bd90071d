#include "shell/Tips.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace pool {

void Tips::ChooseRandomTip() {
    auto* label = gameObject().GetComponent<Text>();
    if (!label || tips.empty()) return;
    label->text = tips[engine().Random().Range(0, static_cast<int32_t>(tips.size()))];
}

}  // namespace pool
