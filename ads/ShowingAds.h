#pragma once
// Scene controls for adverts: each operation forwards to the live advert manager.
#include "engine/Component.h"

namespace pool {

class AdsManager;

class ShowingAds : public Component {
public:
    void RequestBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void HideBanner();

private:
    // The live manager, or nullptr with a log line.
    AdsManager* Manager() const;
};

}  // namespace pool
