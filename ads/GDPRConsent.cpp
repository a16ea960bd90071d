#include "ads/GDPRConsent.h"

#include "ads/AdsManager.h"
#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "platform/Settings.h"
#include "profile/SavedData.h"

namespace pool {

void GDPRConsent::Start() {
    if (resetAll) engine().Settings().DeleteAll();
    InitializationGDPR();
}

void GDPRConsent::InitializationGDPR() {
    if (engine().Settings().GetInt(SavedData::GDPR_KEY) == kAnswered) {
        // One manager per run: coming back to this scene must not stack a second one.
        if (!AdsManager::instance) engine().Templates().Instantiate(adsManager);
        engine().Scenes().LoadNextInBuildOrder();
        return;
    }
    if (GameObject* menu = gdprMenu.Get()) menu->SetActive(true);
}

void GDPRConsent::SetGdprConsentValue(int val) {
    platform::SettingsBatch answer;
    answer.SetInt(SavedData::GDPR_CONSENT_KEY, val).SetInt(SavedData::GDPR_KEY, kAnswered);
    if (!engine().Settings().Commit(answer)) {
        // A profile that cannot be saved must not hold the player on this
        // question: the answer counts for this run and is asked again next time.
        Log("the consent answer could not be saved; it holds for this run only");
        if (!AdsManager::instance) engine().Templates().Instantiate(adsManager);
        engine().Scenes().LoadNextInBuildOrder();
        return;
    }
    InitializationGDPR();
}

}  // namespace pool
