#include "shell/PlayerName.h"

#include <string>

#include "common/Utf8.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {

void PlayerName::Update() {
    auto* label = gameObject().GetComponent<Text>();
    if (!label) return;
    std::string name = SavedData::GetUsername();
    if (hasShownName_ && name == shownName_) return;
    hasShownName_ = true;
    shownName_ = name;
    label->text = SanitizedForDisplay(name, kMaxShownCharacters);
}

}  // namespace pool
