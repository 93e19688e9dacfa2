#pragma once
// The mediator of builds without the ad SDK: a fake video panel counts 30 seconds down; running
// it out counts as watching the ad, closing it first as leaving.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Ads/Mediation.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Platform::Ads {

// The panel's logic, stepped every frame with the time since the scene was loaded; the view shows
// RemainingText and shakes its picture while ShakeRunning.
class DummyRewardedVideoPanel {
public:
    static constexpr std::int32_t Finished = std::numeric_limits<std::int32_t>::max();

    DummyRewardedVideoPanel();
    ~DummyRewardedVideoPanel();

    // True when the full duration ran out, false when the player closed the panel first.
    Sys::Task<bool> Show(float duration, float now);
    void Update(float now);
    // The close button.
    void Close();

    bool IsFinished() const noexcept { return _remainingInSeconds == Finished; }
    const std::string& RemainingText() const noexcept { return _remainingText; }
    bool ShakeRunning() const noexcept { return _shakeRunning; }
    bool SkipButtonVisible() const noexcept { return false; }

private:
    std::optional<Sys::TaskCompletionSource<bool>> _tcs;
    float _timeFinish = 0;
    std::int32_t _remainingInSeconds = 0;
    std::string _remainingText;
    bool _shakeRunning = false;
};

class DummyMediator final : public IMediator {
public:
    static constexpr float VideoDuration = 30.0f;

    // `createPanel` instantiates the panel template under the canvas, or gives nothing when the
    // canvas or the template is missing; `showFaderView` hides and shows the screen fader's view;
    // `now` is the time since the scene was loaded.
    DummyMediator(std::function<std::shared_ptr<DummyRewardedVideoPanel>()> createPanel,
                  std::function<void(bool)> showFaderView, std::function<float()> now, std::string userId);

    const std::string& UserId() const override { return _userId; }
    void SetUserId(std::string userId) override { _userId = std::move(userId); }
    std::string Platform() const override { return "Dummy"; }
    bool IsRewardedVideoAvailable() override { return true; }
    Sys::Task<RewardedVideoResult> ShowRewardedAd(const std::string& placementName) override;
    Sys::Task<InterstitialResult> ShowInterstitialAd(const std::string& placementName) override;

    // The panel on screen, while a show runs.
    const std::shared_ptr<DummyRewardedVideoPanel>& Panel() const noexcept { return _panel; }

private:
    Sys::Task<bool> RunPanel(std::shared_ptr<DummyRewardedVideoPanel> panel);

    std::function<std::shared_ptr<DummyRewardedVideoPanel>()> _createPanel;
    std::function<void(bool)> _showFaderView;
    std::function<float()> _now;
    std::string _userId;
    std::shared_ptr<DummyRewardedVideoPanel> _panel;
};

} // namespace Platform::Ads
