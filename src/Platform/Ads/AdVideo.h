#pragma once
// What every screen calls to show an ad: the placement switch of the remote configuration, the
// mediator's availability, the audio silenced while the ad runs, the outcome for the caller and
// the analytics events of every ad.

#include <functional>
#include <string>

#include "Platform/Ads/Mediation.h"

namespace Core {
class AnalyticsProcessors;
}
namespace Platform::Client::Audio {
class IAudioMiddleware;
}

namespace Platform::Ads {

class AdVideo {
public:
    static constexpr const char* RemoteConfigKey = "AdPlacements";

    // The mediator in use is read from AdsMediation at each call; `showNoAds` shows the small
    // no-ads notice.
    AdVideo(Analytics::IRemoteConfig& remoteConfig, Client::Audio::IAudioMiddleware& audio,
            Core::AnalyticsProcessors& analytics, std::function<void()> showNoAds);

    bool InterstitialEnabled = true;
    bool RewardedEnabled = true;

    // False only when "AdPlacements" lists the placement with false.
    bool CanShowAd(const std::string& location);
    bool IsAdVideoAvailable(const std::string& location, bool sendStatIfNotAvailable);
    // `onCompleteAdVideo` learns whether the reward was earned; it is not called when no ad
    // could be shown at all. Nothing a mediator throws reaches the caller.
    Sys::Task<void> ShowRewardedAd(std::function<void(bool)> onCompleteAdVideo, std::string location);
    Sys::Task<InterstitialResult> ShowInterstitial(std::string location);
    // Nothing when there is no info.
    void SendCustomAdEvent(const std::string& eventName, const std::string& userId, const std::optional<AdInfo>& info,
                           const std::string& location, const std::string& adType, const std::string& status);

private:
    IMediator& Mediator() const;
    void SilenceAudio(bool silent);

    Analytics::IRemoteConfig& _remoteConfig;
    Client::Audio::IAudioMiddleware& _audio;
    Core::AnalyticsProcessors& _analytics;
    std::function<void()> _showNoAds;
};

// Only keeps whether a banner may be shown.
class AdBanner {
public:
    static void SetEnabled(bool value)
    {
        if (Enabled() != value)
            Enabled() = value;
    }
    static bool& Enabled()
    {
        static bool enabled = false;
        return enabled;
    }
};

} // namespace Platform::Ads
