#pragma once
// The two advertising SDKs the game drives.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pool::platform {

enum class AdGender { unknown, male, female };

struct AdRequest {
    std::vector<std::string> testDevices;
    std::string keyword;
    AdGender gender = AdGender::unknown;
    int birthdayYear = 0;
    int birthdayMonth = 0;
    int birthdayDay = 0;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

enum class BannerPosition { top, bottom };

// A banner and interstitial SDK. Handles are small integers; 0 means none.
class BannerInterstitialSdk {
public:
    virtual ~BannerInterstitialSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // The game is paused while an advert is in front.
    virtual void SetPauseGameWhileShowing(bool pause) = 0;
    virtual bool IsShowingFullScreen() const = 0;

    virtual int CreateInterstitial(const std::string& unitId) = 0;
    virtual void LoadInterstitial(int interstitial, const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded(int interstitial) const = 0;
    virtual void ShowInterstitial(int interstitial) = 0;
    virtual void DestroyInterstitial(int interstitial) = 0;

    virtual int CreateBanner(const std::string& unitId, BannerPosition position) = 0;
    virtual void LoadBanner(int banner, const AdRequest& request) = 0;
    virtual void HideBanner(int banner) = 0;
    virtual void DestroyBanner(int banner) = 0;
};

// An interstitial SDK addressed by named locations.
class LocationInterstitialSdk {
public:
    virtual ~LocationInterstitialSdk() = default;
    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;
};

}  // namespace pool::platform
