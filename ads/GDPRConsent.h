#pragma once
// The first-run advert-consent question. Until an answer is stored it shows
// `gdprMenu`; once answered it creates the advert manager and moves on to the
// next scene in build order.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;

class GDPRConsent : public Component {
public:
    static constexpr int kAnswered = 3;  // stored under "GDPR" once the question was answered

    std::string adsManager;       // template of the advert manager
    Handle<GameObject> gdprMenu;  // the question with its answer buttons
    bool resetAll = false;        // clears the whole stored profile when the scene starts

    void InitializationGDPR();
    // An answer button: stores `val` as the consent answer, marks the question answered, moves on.
    void SetGdprConsentValue(int val);

    void Start() override;
};

}  // namespace pool
