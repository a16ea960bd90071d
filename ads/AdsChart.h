#pragma once
// The second advert provider: caches an interstitial for "Default" at start
// and shows one for "Home Screen" on request.
#include "engine/Component.h"

namespace pool {

class AdsChart : public Component {
public:
    void showInterstitial();
    void Start() override;
};

}  // namespace pool
