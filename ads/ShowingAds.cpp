/*
 * Manager() reads the static pointer on each call, so no copy is kept that could outlive the
 * manager. Without a manager, each operation logs a line and does nothing else.
 */
#include "ads/ShowingAds.h"

#include "ads/AdsManager.h"
#include "common/Log.h"

namespace pool {

AdsManager* ShowingAds::Manager() const {
    if (!AdsManager::instance) Log("ShowingAds: no advert manager in this run");
    return AdsManager::instance;
}

void ShowingAds::RequestBanner() {
    if (AdsManager* m = Manager()) m->RequestBanner();
}
void ShowingAds::RequestInterstitial() {
    if (AdsManager* m = Manager()) m->RequestInterstitial();
}
void ShowingAds::ShowInterstitial() {
    if (AdsManager* m = Manager()) m->ShowInterstitial();
}
void ShowingAds::HideBanner() {
    if (AdsManager* m = Manager()) m->HideBanner();
}

}  // namespace pool
