/*
 * Turns the SDK's callbacks into awaitable tasks for initialisation and rewarded shows. Init
 * registers the adapter as listener and starts the SDK; its initialised event requests the first
 * ad, and each hidden ad requests the next. A failed load schedules another attempt with a growing
 * delay. Event handlers and retries pass through OnMainThread, which keeps the shared completion
 * sources and the retry counter on one thread when a dispatcher is given.
 */
#include "Platform/Ads/ApplovinMaxMediation.h"

#include <algorithm>
#include <chrono>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Platform::Ads {

std::string ToString(RewardedAdResultType value)
{
    switch (value) {
    case RewardedAdResultType::Rewarded: return "Rewarded";
    case RewardedAdResultType::Closed: return "Closed";
    case RewardedAdResultType::Failed: return "Failed";
    }
    // A value outside the enum comes out as its number, so the text used in logs and analytics is
    // never blank.
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string ToString(InterstitialAdResultType value)
{
    switch (value) {
    case InterstitialAdResultType::NotAvailable: return "NotAvailable";
    case InterstitialAdResultType::Closed: return "Closed";
    case InterstitialAdResultType::Failed: return "Failed";
    case InterstitialAdResultType::TooOften: return "TooOften";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string AdInfo::ToString() const
{
    return "auction=" + AuctionId + " unit=" + AdUnit + " country=" + Country + " network=" + AdNetwork +
           " instance=" + InstanceName + " revenue=" + Sys::ToString(Revenue);
}

ApplovinMaxMediation::ApplovinMaxMediation(IAdMediationSdk& sdk, MediationSettings settings, Sys::IClock* clock)
    : _sdk(sdk), _clock(clock != nullptr ? clock : &Sys::IClock::Current()), _mainThread(std::move(settings.MainThread)),
      _adUnitId(std::move(settings.DefaultAdUnitId))
{
}

void ApplovinMaxMediation::OnMainThread(std::function<void()> action)
{
    // Without a dispatcher the action runs at once, on the calling thread and possibly inside the
    // SDK call that raised the event.
    if (!_mainThread) {
        action();
        return;
    }
    // The actions capture the raw adapter pointer and may run after it is destroyed. The weak
    // pointer expires together with _alive, and a late action is then dropped.
    std::weak_ptr<bool> alive = _alive;
    _mainThread([alive, action = std::move(action)] {
        if (!alive.expired())
            action();
    });
}

ApplovinMaxMediation::~ApplovinMaxMediation()
{
    // The listener is detached first so that the SDK stops reporting to this object; the waiting
    // tasks are then completed so that their awaiters do not hang.
    _sdk.SetListener(nullptr);
    if (_tcsInit)
        _tcsInit->TrySetResult(false);
    if (_tcsRewardedAd)
        _tcsRewardedAd->TrySetCanceled();
}

Sys::Task<bool> ApplovinMaxMediation::Init(std::string adUnitId, std::function<void(bool)> toggleBackground)
{
    _adUnitId = std::move(adUnitId);
    // A repeated Init ends the earlier wait with false before its completion source is replaced.
    if (_tcsInit)
        _tcsInit->TrySetResult(false);
    _tcsInit.emplace();
    // The completion source and the listener must be in place before Initialize, since the
    // initialised event may arrive during that call.
    _sdk.SetListener(this);
    _sdk.SetVerboseLogging(false);
    _sdk.SetUserId(_userId);
    _sdk.SetExtraParameter("pisw", "true");
    _sdk.Initialize({_adUnitId});
    _toggleBackground = std::move(toggleBackground);
    Core::Log::Message(".");
    return _tcsInit->Task();
}

bool ApplovinMaxMediation::IsRewardedVideoAvailable()
{
    try {
        // An SDK error here counts as no ad ready, so callers need no handling of their own.
        return _sdk.IsRewardedAdReady(_adUnitId);
    } catch (const std::exception& error) {
        Core::Log::Warning(error.what());
        return false;
    }
}

void ApplovinMaxMediation::OnSdkInitialized(const SdkConfiguration& sdkConfiguration)
{
    // The configuration is copied because the action may run after the SDK's reference has ended.
    OnMainThread([this, configuration = sdkConfiguration] {
        Core::Log::Message(Sys::Format("success={0} test={1} country='{2}' consent={3}",
                                       configuration.IsSuccessfullyInitialized, configuration.IsTestModeEnabled,
                                       configuration.CountryCode, configuration.ConsentFlowUserGeography));
        LoadRewardedAd();
        if (_tcsInit)
            _tcsInit->TrySetResult(true);
    });
}

void ApplovinMaxMediation::LoadRewardedAd()
{
    try {
        _sdk.LoadRewardedAd(_adUnitId);
    } catch (const std::exception& error) {
        Core::Log::Warning(error.what());
        // A load that throws takes the same retry path as one that fails later through the event.
        LoadFailed(error.what());
    }
}

void ApplovinMaxMediation::OnRewardedAdLoaded()
{
    OnMainThread([] { Core::Log::Message("."); });
}

void ApplovinMaxMediation::OnRewardedAdLoadFailed(const std::string& errorDescription)
{
    OnMainThread([this, errorDescription] { LoadFailed(errorDescription); });
}

void ApplovinMaxMediation::LoadFailed(const std::string& errorDescription)
{
    Core::Log::Warning(errorDescription);
    ++_retryAttempt;
    // The counter is raised first, so the first failure waits 1 << 1 = 2 seconds and the fifth 32.
    // The cap of 6 holds every later wait at 64 and keeps the shift in range.
    const auto seconds = std::int64_t{1} << std::min(6, _retryAttempt);
    std::weak_ptr<bool> alive = _alive;
    // The lifetime is checked here before the adapter is touched, and OnMainThread checks it again
    // when the posted action runs.
    _clock->Schedule(_clock->Now() + std::chrono::seconds(seconds), [this, alive] {
        if (!alive.expired())
            OnMainThread([this] { LoadRewardedAd(); });
    });
}

Sys::Task<RewardedVideoResult> ApplovinMaxMediation::ShowRewardedAd(const std::string& placementName)
{
    if (_tcsRewardedAd)
        _tcsRewardedAd->TrySetCanceled();
    _tcsRewardedAd.emplace();
    // This copy shares its state with the member. If an event raised during the SDK call starts
    // another show and replaces the member, this call still cancels or returns its own task.
    const auto pending = *_tcsRewardedAd;
    Core::Log::Message("placement='" + placementName + "'");
    if (_toggleBackground)
        _toggleBackground(true);
    try {
        _sdk.ShowRewardedAd(_adUnitId, placementName);
    } catch (...) {
        if (_toggleBackground)
            _toggleBackground(false);
        // This is a plain function, not a coroutine, so the exception reaches the caller directly
        // instead of through a task; the pending one is cancelled so that it cannot stay open.
        pending.TrySetCanceled();
        throw;
    }
    if (_toggleBackground)
        _toggleBackground(false);
    return pending.Task();
}

AdInfo ApplovinMaxMediation::MakeInfo(const SdkAdInfo& ad)
{
    AdInfo info;
    info.AdNetwork = ad.NetworkName;
    // The country comes from the SDK as a whole, since SdkAdInfo has none. It has no auction id
    // either, so that field keeps its default.
    info.Country = _sdk.CountryCode();
    info.AdUnit = ad.AdUnitIdentifier;
    info.InstanceName = ad.Placement;
    info.InstanceId = ad.Placement;
    info.Revenue = ad.Revenue;
    return info;
}

void ApplovinMaxMediation::TrySetResult(RewardedAdResultType result, const SdkAdInfo& ad)
{
    if (_toggleBackground)
        _toggleBackground(false);
    const AdInfo info = MakeInfo(ad);
    Core::Log::Message(Sys::Format("result={0} info=[{1}]", ToString(result), info.ToString()));
    // The first result wins. When the reward event comes before the hidden event, the show stays
    // Rewarded and the later Closed changes nothing.
    if (_tcsRewardedAd)
        _tcsRewardedAd->TrySetResult(RewardedVideoResult{result, info});
}

void ApplovinMaxMediation::OnRewardedAdReceivedReward(const SdkAdInfo& ad)
{
    OnMainThread([this, ad] {
        // After a reward the back-off starts over, so the next failed load waits 2 seconds again.
        _retryAttempt = 0;
        TrySetResult(RewardedAdResultType::Rewarded, ad);
    });
}

void ApplovinMaxMediation::OnRewardedAdDisplayFailed(const SdkAdInfo& ad)
{
    OnMainThread([this, ad] { TrySetResult(RewardedAdResultType::Failed, ad); });
}

void ApplovinMaxMediation::OnRewardedAdHidden(const SdkAdInfo& ad)
{
    OnMainThread([this, ad] {
        TrySetResult(RewardedAdResultType::Closed, ad);
        // The shown ad is used up, so the next one is requested as soon as it closes.
        LoadRewardedAd();
    });
}

} // namespace Platform::Ads
