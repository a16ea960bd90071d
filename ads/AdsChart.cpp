/*
 * Both methods fetch the SDK pointer on each call and skip the advert without it; only Start()
 * logs its absence.
 */
#include "ads/AdsChart.h"

#include "common/Log.h"
#include "engine/Engine.h"

namespace pool {

void AdsChart::Start() {
    if (auto* sdk = engine().Ads().location)
        sdk->CacheInterstitial("Default");
    else
        Log("AdsChart: interstitial SDK not available");
}

void AdsChart::showInterstitial() {
    if (auto* sdk = engine().Ads().location) sdk->ShowInterstitial("Home Screen");
}

}  // namespace pool
