#pragma once
// The game-analytics processor: records carrying IByteBrewEvent become the SDK's progression, ad,
// purchase or custom events. Events of the first seconds, before the SDK reports itself ready,
// are held and sent in one go.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Platform/Analytics/GameAnalytics/GameAnalyticsSdk.h"

namespace Platform::Analytics {

class ByteBrewAnalyticsEngine final : public Core::IAnalyticProcessor {
public:
    static constexpr float StartupCheckSeconds = 3.0f;

    explicit ByteBrewAnalyticsEngine(IGameAnalyticsSdk& sdk) : _sdk(sdk) {}

    void Send(const Core::AnalyticsEventPtr& event) override;
    // The SDK keeps its own user id.
    void SetUserId(const std::optional<std::string>&) override {}
    void Stop() override { _sdk.StopTracking(); }

    // The start-up check, stepped every frame with the scaled frame time: after 3 seconds of game
    // time it takes the SDK's ready flag and sends what waited, in arrival order.
    void Update(float scaledDeltaTime);
    // Sends what waited once the SDK is ready after all (events queued after a check that found
    // it not ready).
    void FlushPostponed();

    bool IsInitialized() const noexcept { return _isInitialized; }
    std::size_t Postponed() const;

    // Trimmed, every space replaced by "_".
    static std::string PrepareName(std::string_view name);

private:
    void SendNow(const Core::IAnalyticsEvent& event);
    void SendQueued();

    IGameAnalyticsSdk& _sdk;
    mutable std::mutex _queueMutex;
    std::deque<Core::AnalyticsEventPtr> _eventQueue;
    bool _isInitialized = false;
    bool _checkDone = false;
    float _elapsed = 0;
};

class ByteBrewFactory {
public:
    // Initialises the SDK once: true when it was ready already or its initialisation raised no
    // error (its own ready flag is only logged), false after an error.
    static bool InitByteBrew(IGameAnalyticsSdk& sdk, const std::optional<GameAnalyticsSettings>& settings);
    static std::shared_ptr<ByteBrewAnalyticsEngine> CreateAnalytics(IGameAnalyticsSdk& sdk)
    {
        return std::make_shared<ByteBrewAnalyticsEngine>(sdk);
    }
};

} // namespace Platform::Analytics
