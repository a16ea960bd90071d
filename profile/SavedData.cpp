#include "profile/SavedData.h"

#include "common/Log.h"
#include "engine/Engine.h"
#include "platform/Settings.h"

namespace pool {

platform::SettingsStore& SavedData::Store() {
    Engine* engine = Engine::Current();
    POOL_ASSERT(engine != nullptr, "the profile was used with no engine alive: create the engine first");
    return engine->Settings();
}

void SavedData::SaveUsername(std::string_view username) { Store().SetString(USERNAME_KEY, username); }
std::string SavedData::GetUsername() { return Store().GetString(USERNAME_KEY, ""); }

void SavedData::SaveCoins(int coins) { Store().SetInt(COINS_KEY, coins); }
int SavedData::GetCoins() { return Store().GetInt(COINS_KEY, 0); }

void SavedData::SaveFirstLogin(int boolean) { Store().SetInt(FIRST_LOGIN_KEY, boolean); }
int SavedData::GetFirstLogin() { return Store().GetInt(FIRST_LOGIN_KEY, 0); }

void SavedData::SaveCue_1_Status(int status) { Store().SetInt(CUE_1_STATUS_KEY, status); }
int SavedData::GetCue_1_Status() { return Store().GetInt(CUE_1_STATUS_KEY, 0); }
void SavedData::SaveCue_2_Status(int status) { Store().SetInt(CUE_2_STATUS_KEY, status); }
int SavedData::GetCue_2_Status() { return Store().GetInt(CUE_2_STATUS_KEY, 0); }
void SavedData::SaveCue_3_Status(int status) { Store().SetInt(CUE_3_STATUS_KEY, status); }
int SavedData::GetCue_3_Status() { return Store().GetInt(CUE_3_STATUS_KEY, 0); }

void SavedData::SaveLastDayWheel(int day) { Store().SetInt(LAST_DAY_WHEEL_KEY, day); }
int SavedData::GetLastDayWheel() { return Store().GetInt(LAST_DAY_WHEEL_KEY, 0); }
void SavedData::SaveLastDayCoinsReward(int day) { Store().SetInt(LAST_DAY_CoinsRewardKey_KEY, day); }
int SavedData::GetLastDayCoinsReward() { return Store().GetInt(LAST_DAY_CoinsRewardKey_KEY, 0); }
void SavedData::SaveLastDayRewarded(int day) { Store().SetInt(LAST_DAY_REWARDED_KEY, day); }
int SavedData::GetLastDayRewarded() { return Store().GetInt(LAST_DAY_REWARDED_KEY, 0); }

void SavedData::SaveAvatar(int avatarIndex) { Store().SetInt(AVATAR_KEY, avatarIndex); }
int SavedData::GetAvatar() { return Store().GetInt(AVATAR_KEY, 0); }

int SavedData::GetCueStatus(int cueId) {
    switch (cueId) {
        case 1: return GetCue_1_Status();
        case 2: return GetCue_2_Status();
        case 3: return GetCue_3_Status();
        default: return kCueNeverSet;
    }
}

void SavedData::SaveCueStatus(int cueId, int status) {
    switch (cueId) {
        case 1: SaveCue_1_Status(status); break;
        case 2: SaveCue_2_Status(status); break;
        case 3: SaveCue_3_Status(status); break;
        default: Log("cue " + std::to_string(cueId) + " does not exist; its state was not saved"); break;
    }
}

}  // namespace pool
