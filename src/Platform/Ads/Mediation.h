#pragma once
// Rewarded videos and interstitials are shown through one mediator: an adapter over the ad
// mediation SDK, or the dummy that plays a fake 30-second video panel.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Analytics/RemoteConfig/RemoteConfig.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Ads {

enum class RewardedAdResultType : std::int32_t { Rewarded = 0, Closed = 1, Failed = 2 };
enum class InterstitialAdResultType : std::int32_t { NotAvailable = 0, Closed = 1, Failed = 2, TooOften = 3 };

std::string ToString(RewardedAdResultType value);
std::string ToString(InterstitialAdResultType value);

// What is known of one shown ad.
struct AdInfo {
    std::string AuctionId;
    std::string AdUnit;
    std::string Country;
    std::string Ab;
    std::string AdNetwork;
    std::string InstanceName;
    std::string InstanceId;
    double Revenue = 0;
    double LifetimeRevenue = 0;

    std::string ToString() const;
};

struct RewardedVideoResult {
    RewardedAdResultType Type = RewardedAdResultType::Failed;
    std::optional<AdInfo> Info;

    static RewardedVideoResult FailedUnknown() { return {RewardedAdResultType::Failed, AdInfo{}}; }
    static RewardedVideoResult Closed() { return {RewardedAdResultType::Closed, AdInfo{}}; }
};

struct InterstitialResult {
    InterstitialAdResultType Type = InterstitialAdResultType::NotAvailable;
    std::optional<AdInfo> Info;

    static InterstitialResult FailedUnknown() { return {InterstitialAdResultType::Failed, AdInfo{}}; }
    static InterstitialResult NotAvailable() { return {InterstitialAdResultType::NotAvailable, AdInfo{}}; }
    static InterstitialResult TooOften() { return {InterstitialAdResultType::TooOften, AdInfo{}}; }
};

class IMediator {
public:
    virtual ~IMediator() = default;
    virtual const std::string& UserId() const = 0;
    virtual void SetUserId(std::string userId) = 0;
    virtual std::string Platform() const = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual Sys::Task<RewardedVideoResult> ShowRewardedAd(const std::string& placementName) = 0;
    virtual Sys::Task<InterstitialResult> ShowInterstitialAd(const std::string& placementName) = 0;
};

// The mediator in use; installed by the title screen (the adapter) or the meta scene (the dummy).
using AdsMediation = Analytics::Singleton<IMediator>;

struct MediationConfig {
    std::string AppId;
    std::string InterstitialAdUnitId;
};

} // namespace Platform::Ads
