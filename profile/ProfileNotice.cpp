#include "profile/ProfileNotice.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

// What a stored key means to the player.
std::string Meaning(const std::string& key) {
    if (key == SavedData::COINS_KEY) return "your coins";
    if (key == SavedData::USERNAME_KEY) return "your name";
    if (key == SavedData::AVATAR_KEY) return "your avatar";
    if (key.starts_with("CUE_")) return "your cues";
    if (key.starts_with("LAST_DAY_")) return "the days of your daily gifts";
    if (key == SavedData::FIRST_LOGIN_KEY) return "your starting coins";
    if (key == SavedData::GDPR_KEY || key == SavedData::GDPR_CONSENT_KEY)
        return "your advert choice";
    return "other settings";
}

std::string JoinedList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

std::string ProfileNotice::DamageReport(const platform::SettingsStatus::Replaced& replaced) {
    std::string text = "Your saved profile was damaged, so a new one was started.";
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const std::string& key : replaced.recoveredKeys) {
        std::string meaning = Meaning(key);
        if (seen.insert(meaning).second) kept.push_back(meaning);
    }
    // "other settings" reads best last.
    auto other = std::find(kept.begin(), kept.end(), "other settings");
    if (other != kept.end()) {
        kept.erase(other);
        kept.push_back("other settings");
    }
    text += kept.empty() ? " Nothing could be recovered from it."
                         : " Recovered from it: " + JoinedList(kept) + ".";
    text += replaced.keptAt.empty() ? " The damaged file could not be moved aside."
                                    : " The old file was kept as " + replaced.keptAt + ".";
    return text;
}

void ProfileNotice::Start() {
    platform::SettingsStatus status = SavedData::Store().Status();
    bool report = status.replaced && !reportDismissed;
    if (GameObject* panel = damagedPanel.Get()) panel->SetActive(report);
    if (report)
        if (Text* text = damagedText.Get()) text->text = DamageReport(*status.replaced);
    Update();
}

void ProfileNotice::Update() {
    // A write can start failing at any moment (a full disk): the line follows the store.
    Text* line = cannotSaveUI.Get();
    if (!line) return;
    std::string notice = SavedData::CannotSaveNotice();
    if (line->text != notice) line->text = notice;
}

void ProfileNotice::Dismiss() {
    reportDismissed = true;
    if (GameObject* panel = damagedPanel.Get()) panel->SetActive(false);
}

}  // namespace pool
