#include "ads/GDPRConsent.h"

#include "ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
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
    engine().Settings().SetInt(SavedData::GDPR_CONSENT_KEY, val);
    engine().Settings().SetInt(SavedData::GDPR_KEY, kAnswered);
    InitializationGDPR();
}

}  // namespace pool
