#include "shell/PlayerName.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {

void PlayerName::Update() {
    if (auto* label = gameObject().GetComponent<Text>()) label->text = SavedData::GetUsername();
}

}  // namespace pool
