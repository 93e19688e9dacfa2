#pragma once
// The adapter over the ad mediation SDK: it always tries to hold one loaded rewarded ad, retries a
// failed load after 2, 4, 8, 16, 32 and then 64 seconds, and completes a show from the SDK's
// events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Ads/Mediation.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Sys {
class IClock;
}

namespace Platform::Ads {

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    bool IsTestModeEnabled = false;
    std::string CountryCode;
    std::string ConsentFlowUserGeography;
};

// One shown ad as the SDK reports it.
struct SdkAdInfo {
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string Placement;
    double Revenue = 0;
};

// The SDK's events, raised on any thread of the SDK's.
class IAdMediationListener {
public:
    virtual ~IAdMediationListener() = default;
    virtual void OnSdkInitialized(const SdkConfiguration& configuration) = 0;
    virtual void OnRewardedAdLoaded() = 0;
    virtual void OnRewardedAdLoadFailed(const std::string& errorDescription) = 0;
    virtual void OnRewardedAdDisplayFailed(const SdkAdInfo& ad) = 0;
    virtual void OnRewardedAdHidden(const SdkAdInfo& ad) = 0;
    virtual void OnRewardedAdReceivedReward(const SdkAdInfo& ad) = 0;
};

class IAdMediationSdk {
public:
    virtual ~IAdMediationSdk() = default;
    virtual void SetListener(IAdMediationListener* listener) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
    virtual void Initialize(const std::vector<std::string>& adUnitIds) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;
    virtual std::string CountryCode() = 0;
};

// The ad unit id is a setting (the build parameter "applovinMaxAdUnitId"); this default only
// stands until Init gives the configured one.
struct MediationSettings {
    std::string DefaultAdUnitId = "0000000000000000";
    // Hands an action to the engine's main thread (the client passes its main-thread dispatcher).
    // The SDK's events and the end of a back-off wait go through it, since the SDK and the clock
    // may call from threads of their own. Without one they are handled where they arrive.
    std::function<void(std::function<void()>)> MainThread;
};

class ApplovinMaxMediation final : public IMediator, private IAdMediationListener {
public:
    // The back-off waits run on `clock` (the process's current clock when none is given).
    explicit ApplovinMaxMediation(IAdMediationSdk& sdk, MediationSettings settings = {}, Sys::IClock* clock = nullptr);
    ~ApplovinMaxMediation() override;

    // Completes when the SDK reports itself initialised.
    Sys::Task<bool> Init(std::string adUnitId, std::function<void(bool)> toggleBackground);

    const std::string& UserId() const override { return _userId; }
    void SetUserId(std::string userId) override { _userId = std::move(userId); }
    std::string Platform() const override { return "ApplovinMAX"; }
    bool IsRewardedVideoAvailable() override;
    // A show still pending is cancelled; an error of the SDK's show cancels the new one and
    // reaches the caller.
    Sys::Task<RewardedVideoResult> ShowRewardedAd(const std::string& placementName) override;
    Sys::Task<InterstitialResult> ShowInterstitialAd(const std::string&) override
    {
        return Sys::Task<InterstitialResult>::FromResult(InterstitialResult::NotAvailable());
    }

    std::int32_t RetryAttempt() const noexcept { return _retryAttempt; }
    const std::string& AdUnitId() const noexcept { return _adUnitId; }

private:
    void OnSdkInitialized(const SdkConfiguration& configuration) override;
    void OnRewardedAdLoaded() override;
    void OnRewardedAdLoadFailed(const std::string& errorDescription) override;
    void OnRewardedAdDisplayFailed(const SdkAdInfo& ad) override;
    void OnRewardedAdHidden(const SdkAdInfo& ad) override;
    void OnRewardedAdReceivedReward(const SdkAdInfo& ad) override;

    // Runs `action` on the main thread while this adapter lives.
    void OnMainThread(std::function<void()> action);
    void LoadRewardedAd();
    void LoadFailed(const std::string& errorDescription);
    void TrySetResult(RewardedAdResultType result, const SdkAdInfo& ad);
    AdInfo MakeInfo(const SdkAdInfo& ad);

    IAdMediationSdk& _sdk;
    Sys::IClock* _clock;
    std::function<void(std::function<void()>)> _mainThread;
    std::string _adUnitId;
    std::function<void(bool)> _toggleBackground;
    std::optional<Sys::TaskCompletionSource<bool>> _tcsInit;
    std::optional<Sys::TaskCompletionSource<RewardedVideoResult>> _tcsRewardedAd;
    std::int32_t _retryAttempt = 0;
    std::string _userId;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Platform::Ads
