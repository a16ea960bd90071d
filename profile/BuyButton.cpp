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

void BuyButton::Update() {
    SyncState();
}

void BuyButton::SyncState() {
    const Sprite* face = nullptr;
    const char* label = nullptr;
    switch (SavedData::GetCueStatus(cueId)) {
        case SavedData::kCueForSale:
            face = &green;
            label = "Buy";
            break;
        case SavedData::kCueOwned:
            face = &aqua;
            label = "Choose";
            break;
        case SavedData::kCueInUse:
            face = &blue;
            label = "In Use";
            break;
        default:
            return;
    }
    if (Image* image = gameObject().GetComponent<Image>()) {
        image->texture = face->texture;
        image->color = face->color;
    }
    if (Text* text = Label()) text->text = label;
    // The player holds this cue (the first one comes free): no price to show.
    if (face != &green)
        if (Text* price = cuePriceUI.Get()) price->text = kOwned;
}

bool BuyButton::ReadPrice(int& price) const {
    if (cuePriceUI && ParsePrice(cuePriceUI->text, price)) return true;
    Log("cue " + std::to_string(cueId) + " has no readable price; the press is ignored");
    return false;
}

void BuyButton::ClosePanel() {
    if (GameObject* panel = confirmPanel.Get()) panel->SetActive(false);
}

void BuyButton::ConfirmPurchase() {
    if (!purchasePending) return;
    purchasePending = false;
    ClosePanel();
    Text* label = Label();
    int price = 0;
    if (!label || label->text != "Buy" || !ReadPrice(price)) return;
    if (SavedData::GetCoins() < price) return;
    Bank* bank = scene().FindFirst<Bank>();
    if (!POOL_ASSERT(bank != nullptr, "the cue shop needs a Bank in its scene")) return;
    // The coins and the cue are one commit: never one without the other.
    platform::SettingsBatch cue;
    cue.SetInt(SavedData::CueStatusKey(cueId), SavedData::kCueOwned);
    if (!bank->RemoveCoins(price, cue))
        Log("cue " + std::to_string(cueId) + " was not bought: the profile cannot be saved");
}

void BuyButton::CancelPurchase() {
    if (!purchasePending) return;
    purchasePending = false;
    ClosePanel();
}

void BuyButton::OnButtonPressed() {
    Text* label = Label();
    if (!label) return;
    if (cueId < 1 || cueId > SavedData::kCueCount) {
        Log("cue button with cue number " + std::to_string(cueId) +
            " ignored: there are cues 1 to 3");
        return;
    }
    if (label->text == "Buy") {
        int price = 0;
        if (!ReadPrice(price)) return;
        if (SavedData::GetCoins() < price) return;
        // One question at a time: a question another cue asked is dropped.
        for (BuyButton* other : scene().FindAll<BuyButton>())
            if (other != this) other->CancelPurchase();
        purchasePending = true;
        if (Text* question = confirmText.Get())
            question->text = "Buy " + (cueName.empty() ? "cue " + std::to_string(cueId) : cueName) +
                             " for " + std::to_string(price) + " coins?";
        if (GameObject* panel = confirmPanel.Get()) panel->SetActive(true);
    } else if (label->text == "Choose") {
        platform::SettingsBatch choice;
        for (int other = 1; other <= SavedData::kCueCount; ++other)
            if (other != cueId && SavedData::GetCueStatus(other) == SavedData::kCueInUse)
                choice.SetInt(SavedData::CueStatusKey(other), SavedData::kCueOwned);
        choice.SetInt(SavedData::CueStatusKey(cueId), SavedData::kCueInUse);
        SavedData::Store().Commit(choice);
    }
}

}  // namespace pool
