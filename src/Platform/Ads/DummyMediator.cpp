/*
 * Stands in for a real ad with a timed panel: the mediator creates a panel, waits until its
 * countdown ends or it is closed, and maps full or partial viewing to an ad result. The panel has
 * no timer of its own; Update must be called with the current time, on the same scale as the time
 * given to Show.
 */
#include "Platform/Ads/DummyMediator.h"

#include <cmath>

namespace Platform::Ads {

DummyRewardedVideoPanel::DummyRewardedVideoPanel() : _shakeRunning(true) {}

DummyRewardedVideoPanel::~DummyRewardedVideoPanel()
{
    _shakeRunning = false;
    if (_tcs)
        _tcs->TrySetCanceled();
}

Sys::Task<bool> DummyRewardedVideoPanel::Show(float duration, float now)
{
    // A second Show cancels the wait of the first, so one panel serves one awaiter at a time.
    if (_tcs)
        _tcs->TrySetCanceled();
    _tcs.emplace();
    _timeFinish = now + duration;
    // Clears the finished mark of an earlier run; otherwise Update would return at once.
    _remainingInSeconds = 0;
    Update(now);
    return _tcs->Task();
}

void DummyRewardedVideoPanel::Update(float now)
{
    if (IsFinished())
        return;
    if (now >= _timeFinish) {
        // The mark must be set before Close, which reports it as the result: true after the full
        // countdown, false when closed early.
        _remainingInSeconds = Finished;
        Close();
        return;
    }
    // Rounds up, so 4.2 seconds left shows 5, and the text is rebuilt only when the whole second
    // changes.
    const auto remaining = static_cast<std::int32_t>(std::ceil(_timeFinish - now));
    if (remaining != _remainingInSeconds) {
        _remainingInSeconds = remaining;
        _remainingText = std::to_string(remaining);
    }
}

void DummyRewardedVideoPanel::Close()
{
    if (_tcs)
        _tcs->TrySetResult(IsFinished());
}

DummyMediator::DummyMediator(std::function<std::shared_ptr<DummyRewardedVideoPanel>()> createPanel,
                             std::function<void(bool)> showFaderView, std::function<float()> now, std::string userId)
    : _createPanel(std::move(createPanel)), _showFaderView(std::move(showFaderView)), _now(std::move(now)),
      _userId(std::move(userId))
{
}

Sys::Task<bool> DummyMediator::RunPanel(std::shared_ptr<DummyRewardedVideoPanel> panel)
{
    _showFaderView(false);
    _panel = panel;
    const bool full = co_await panel->Show(VideoDuration, _now());
    _panel.reset();
    _showFaderView(true);
    co_return full;
}

Sys::Task<RewardedVideoResult> DummyMediator::ShowRewardedAd(const std::string&)
{
    auto panel = _createPanel ? _createPanel() : nullptr;
    // With no panel to show, the reward is granted at once.
    if (!panel)
        co_return RewardedVideoResult{RewardedAdResultType::Rewarded, AdInfo{}};
    const bool full = co_await RunPanel(std::move(panel));
    co_return RewardedVideoResult{full ? RewardedAdResultType::Rewarded : RewardedAdResultType::Closed, AdInfo{}};
}

Sys::Task<InterstitialResult> DummyMediator::ShowInterstitialAd(const std::string&)
{
    auto panel = _createPanel ? _createPanel() : nullptr;
    // Unlike the rewarded case, a missing panel counts as Failed here, as does a panel closed
    // early.
    if (!panel)
        co_return InterstitialResult{InterstitialAdResultType::Failed, AdInfo{}};
    const bool full = co_await RunPanel(std::move(panel));
    co_return InterstitialResult{full ? InterstitialAdResultType::Closed : InterstitialAdResultType::Failed, AdInfo{}};
}

} // namespace Platform::Ads
