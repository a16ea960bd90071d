#include "profile/BuyButton.h"

#include <charconv>
#include <string>

#include "common/Log.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

bool ParsePrice(const std::string& text, int& price) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, price);
    return ec == std::errc() && ptr == end && price >= 0;
}

}  // namespace

Text* BuyButton::Label() const {
    for (Text* text : gameObject().GetComponentsInChildren<Text>(true))
        if (text != cuePriceUI.Get()) return text;
    return nullptr;
}

void BuyButton::Update() { SyncState(); }

void BuyButton::SyncState() {
    const Sprite* face = nullptr;
    const char* label = nullptr;
    switch (SavedData::GetCueStatus(cueId)) {
        case SavedData::kCueForSale: face = &green; label = "Buy"; break;
        case SavedData::kCueOwned: face = &aqua; label = "Choose"; break;
        case SavedData::kCueInUse: face = &blue; label = "In Use"; break;
        default: return;
    }
    if (Image* image = gameObject().GetComponent<Image>()) {
        image->texture = face->texture;
        image->color = face->color;
    }
    if (Text* text = Label()) text->text = label;
}

void BuyButton::OnButtonPressed() {
    Text* label = Label();
    if (!label) return;
    if (cueId < 1 || cueId > SavedData::kCueCount) {
        Log("cue button with cue number " + std::to_string(cueId) + " ignored: there are cues 1 to 3");
        return;
    }
    if (label->text == "Buy") {
        int price = 0;
        if (!cuePriceUI || !ParsePrice(cuePriceUI->text, price)) {
            Log("cue " + std::to_string(cueId) + " has no readable price; the press is ignored");
            return;
        }
        if (SavedData::GetCoins() < price) return;
        Bank* bank = scene().FindFirst<Bank>();
        if (!POOL_ASSERT(bank != nullptr, "the cue shop needs a Bank in its scene")) return;
        bank->RemoveCoins(price);
        SavedData::SaveCueStatus(cueId, SavedData::kCueOwned);
    } else if (label->text == "Choose") {
        for (int other = 1; other <= SavedData::kCueCount; ++other)
            if (other != cueId && SavedData::GetCueStatus(other) == SavedData::kCueInUse)
                SavedData::SaveCueStatus(other, SavedData::kCueOwned);
        SavedData::SaveCueStatus(cueId, SavedData::kCueInUse);
    }
}

}  // namespace pool
