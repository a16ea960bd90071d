#include "profile/BankDisplay.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {

void BankDisplay::Update() {
    if (Text* label = gameObject().GetComponent<Text>()) label->text = std::to_string(SavedData::GetCoins());
}

}  // namespace pool
