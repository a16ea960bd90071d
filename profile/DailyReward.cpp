#include "profile/DailyReward.h"

#include <string>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "profile/Bank.h"
#include "profile/SavedData.h"

namespace pool {

void DailyReward::GetDailyReward() {
    lastDay = SavedData::GetLastDayRewarded();
    if (lastDay == engine().Date().DayOfMonth()) {
        if (errorUI) errorUI->text = "You got daily reward today.";
        return;
    }
    GetReward();
}

void DailyReward::GetReward() {
    Bank* bank = scene().FindFirst<Bank>();
    if (!POOL_ASSERT(bank != nullptr, "the daily reward needs a Bank in its scene")) return;
    platform::SettingsBatch day;
    day.SetInt(SavedData::LAST_DAY_REWARDED_KEY, engine().Date().DayOfMonth());
    if (!bank->AddCoins(coinReward, day)) {
        if (errorUI) errorUI->text = SavedData::CannotSaveNotice();
        return;
    }
    if (rewardText) rewardText->text = "You earned " + std::to_string(coinReward) + " coins";
    if (rewardGO) rewardGO->SetActive(true);
    After(delayOfRewardAnimation, [this] {
        if (rewardText) rewardText->text.clear();
        if (rewardGO) rewardGO->SetActive(false);
    });
}

}  // namespace pool
