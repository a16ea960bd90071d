#pragma once
// The advert manager: drives the banner-and-interstitial SDK. Created once by
// the consent scene, it keeps its object across scene loads so every later
// scene reaches it through `instance`. The identifiers are scene settings.
#include <string>

#include "engine/Component.h"
#include "engine/StaticState.h"
#include "platform/Ads.h"

namespace pool {

class AdsManager : public Component {
public:
    static inline AdsManager* instance = nullptr;
    static inline const bool kResetRegistered = StaticState::Register([] { instance = nullptr; });

    int bannerView = 0;    // SDK handle of the current banner, 0 = none
    int interstitial = 0;  // SDK handle of the current interstitial, 0 = none
    std::string androidAppId;
    std::string androidBannerId;
    std::string androidInterstitialId;
    std::string testDeviceId;  // the developer's device, sent as a test device

    // Shows the loaded interstitial, or logs "Interstitial is not ready yet";
    // either way a fresh one starts loading.
    void ShowInterstitial();
    // The interstitial of a match, asked for before its table opens: shown
    // over the screen the player is on, and `sceneName` loaded once no
    // advert is in front (at once when none could be shown).
    void ShowInterstitialThenLoad(const std::string& sceneName);
    // True while a full-screen advert is in front.
    bool AdvertInFront();
    // Replaces the interstitial with a new one and starts loading it.
    void RequestInterstitial();
    // Replaces the banner with a standard banner at the top and starts loading it.
    void RequestBanner();
    void HideBanner();
    // The request every load carries; "npa" is the stored consent answer.
    platform::AdRequest CreateAdRequest() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The SDK, or nullptr with one log line the first time.
    platform::BannerInterstitialSdk* Sdk();
    bool reportedMissing_ = false;
    bool pausedGame_ = false;
    std::string sceneAfterAdvert_;  // loaded once the advert in front is closed
    float timeScaleBeforeAdvert_ = 1.0f;
};

}  // namespace pool
