/*
 * Decides whether an ad may run at a location, runs it through the installed mediator and reports
 * the outcome. A rewarded show first passes the availability check, then both kinds of show follow
 * the same path: mute the audio, send the start event, await the mediator, restore the audio, and
 * send the closing analytics. Exceptions from the awaited show are logged and become an empty
 * result, which is replaced by a fallback outcome before the analytics are built.
 */
#include "Platform/Ads/AdVideo.h"

#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/ClientEvents.h"
#include "Platform/Analytics/Records.h"
#include "Platform/Client/Audio/AudioMiddleware.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Ads {

namespace CE = Vorlenmark::Analytics::ClientEvents;

AdVideo::AdVideo(Analytics::IRemoteConfig& remoteConfig, Client::Audio::IAudioMiddleware& audio,
                 Core::AnalyticsProcessors& analytics, std::function<void()> showNoAds)
    : _remoteConfig(remoteConfig), _audio(audio), _analytics(analytics), _showNoAds(std::move(showNoAds))
{
}

IMediator& AdVideo::Mediator() const
{
    // The mediator is looked up on each call, so one must be installed before any availability
    // check or show; otherwise those calls fail with this exception.
    const auto& mediator = AdsMediation::Instance();
    if (!mediator)
        throw Sys::InvalidOperationException("No ad mediator is installed.");
    return *mediator;
}

bool AdVideo::CanShowAd(const std::string& location)
{
    // Only an explicit false blocks a location. With {"shop": false}, "shop" is refused while
    // "map", which has no entry, is allowed.
    const auto placements = _remoteConfig.Get<Sys::Dictionary<std::string, bool>>(RemoteConfigKey, {});
    const bool* enabled = placements.Find(location);
    return enabled == nullptr || *enabled;
}

bool AdVideo::IsAdVideoAvailable(const std::string& location, bool sendStatIfNotAvailable)
{
    // Both answers are taken before the test so that the log line can tell the causes apart: a
    // true mediation status there means the placement switch refused the ad.
    const bool allowed = CanShowAd(location);
    const bool available = Mediator().IsRewardedVideoAvailable();
    if (allowed && available)
        return true;
    Core::Log::Message(Sys::Format("Ads unavailable to show. Location: {0}, Mediation status: {1}", location, available));
    if (sendStatIfNotAvailable)
        _analytics.Send(std::make_shared<Vorlenmark::Analytics::CustomEvent>(
            std::string(CE::AdsUnavailable),
            Core::MakeParams({{"placement_name", location}, {"user_id", Mediator().UserId()}})));
    return false;
}

void AdVideo::SilenceAudio(bool silent)
{
    _audio.SetGlobalPause(silent);
    _audio.MuteAllEvents(silent);
}

void AdVideo::SendCustomAdEvent(const std::string& eventName, const std::string& userId,
                                const std::optional<AdInfo>& info, const std::string& location,
                                const std::string& adType, const std::string& status)
{
    // The optional acts as the send switch: an empty one drops the event, while a default AdInfo{}
    // sends it with blank ad fields.
    if (!info)
        return;
    _analytics.Send(std::make_shared<Vorlenmark::Analytics::VorlenmarkEvent>(
        eventName, Core::MakeParams({{"placement_name", location},
                                     {"platform", Mediator().Platform()},
                                     {"result", status},
                                     {"type", adType},
                                     {"network", info->AdNetwork},
                                     {"auction_id", info->AuctionId},
                                     {"revenue", info->Revenue},
                                     {"lifetime_revenue", info->LifetimeRevenue},
                                     {"country", info->Country},
                                     {"user_id", userId}})));
}

// The callback and the location are taken by value so that the coroutine frame owns them; both are
// used after the co_await, when the caller's own objects may be gone.
Sys::Task<void> AdVideo::ShowRewardedAd(std::function<void(bool)> onCompleteAdVideo, std::string location)
{
    if (!IsAdVideoAvailable(location, true)) {
        Core::Log::Message("Ads unavailable to show. Location: " + location);
        if (_showNoAds)
            _showNoAds();
        co_return;
    }
    // This reference is used again after the await, so the mediator has to outlive the show.
    IMediator& mediator = Mediator();
    std::optional<RewardedVideoResult> result;
    if (RewardedEnabled) {
        SilenceAudio(true);
        // No ad details exist before the show, so an empty AdInfo is passed to get past the check
        // for missing info.
        SendCustomAdEvent(std::string(CE::AdStarted), mediator.UserId(), AdInfo{}, location, "Rewarded", "");
        try {
            result = co_await mediator.ShowRewardedAd(location);
        } catch (const Sys::OperationCanceledException&) {
            // ApplovinMaxMediation cancels a pending show when another one starts. The cancelled
            // call lands here with an empty result, and its callback is told false.
            Core::Log::Message("Previous ad video was canceled");
        } catch (...) {
            Core::Log::Error(std::current_exception());
        }
        // Both handlers swallow their exception, so this line is reached after a failure too and
        // the game does not stay muted. The callback runs with the sound already restored.
        SilenceAudio(false);
        if (onCompleteAdVideo)
            onCompleteAdVideo(result && result->Type == RewardedAdResultType::Rewarded);
    }
    const RewardedVideoResult final = result.value_or(RewardedVideoResult::FailedUnknown());
    const AdInfo info = final.Info.value_or(AdInfo{});
    // Rewarded and Closed both count as a watched ad; only Failed is left out.
    if (final.Type != RewardedAdResultType::Failed)
        _analytics.Send(std::make_shared<Vorlenmark::Analytics::AdWatched>(mediator.Platform(), Core::EAdType::Rewarded,
                                                                           location, info.AuctionId, info.AdNetwork,
                                                                           info.Revenue, info.Country));
    // Passes final.Info rather than the defaulted info above, so a result without ad details sends
    // no closing event.
    SendCustomAdEvent(std::string(CE::AdWatched), mediator.UserId(), final.Info, location, "Rewarded",
                      ToString(final.Type));
}

Sys::Task<InterstitialResult> AdVideo::ShowInterstitial(std::string location)
{
    IMediator& mediator = Mediator();
    std::optional<InterstitialResult> result;
    if (InterstitialEnabled) {
        SilenceAudio(true);
        SendCustomAdEvent(std::string(CE::AdStarted), mediator.UserId(), AdInfo{}, location, "Interstitial", "");
        try {
            // Any exception, cancellation included, is logged and leaves the result empty, which
            // turns into NotAvailable below.
            result = co_await mediator.ShowInterstitialAd(location);
        } catch (...) {
            Core::Log::Error(std::current_exception());
        }
        SilenceAudio(false);
    }
    const InterstitialResult final = result.value_or(InterstitialResult{InterstitialAdResultType::NotAvailable, {}});
    // For an interstitial, Closed is the successful outcome, so it alone is recorded as watched.
    if (final.Type == InterstitialAdResultType::Closed) {
        const AdInfo info = final.Info.value_or(AdInfo{});
        _analytics.Send(std::make_shared<Vorlenmark::Analytics::AdWatched>(
            mediator.Platform(), Core::EAdType::Interstitial, location, info.AuctionId, info.AdNetwork, info.Revenue,
            info.Country));
    }
    // With interstitials switched off no start event was sent, so no closing event follows either.
    if (InterstitialEnabled)
        SendCustomAdEvent(std::string(CE::AdWatched), mediator.UserId(), final.Info, location, "Interstitial",
                          ToString(final.Type));
    co_return final;
}

} // namespace Platform::Ads
