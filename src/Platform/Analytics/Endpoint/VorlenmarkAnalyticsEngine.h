#pragma once
// The processor of the game's own collection endpoint: events of records carrying
// IVorlenmarkAnalyticsEvent wait in memory and go out from the per-frame update in batches of at
// most 64, as one Brotli-compressed JSON POST at a time, each batch tried up to five times with
// pauses of 1, 2, 4 and 8 seconds.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Platform/Analytics/DeviceInfo.h"

namespace Platform::Analytics {

class HttpPost;

// One queued event as it goes on the wire: its parameters are serialized when it is queued.
struct VorlenmarkWireEvent {
    std::string EventName;
    std::string EventParams;
};

class VorlenmarkAnalyticsEngine final : public Core::IAnalyticProcessor {
public:
    static constexpr std::int32_t MaxEventsPerBatch = 64;
    static constexpr std::int32_t MaxRetryCount = 4;
    static constexpr float InitialBackoff = 1.0f;

    // Reads the user properties and the platform from the device once.
    explicit VorlenmarkAnalyticsEngine(const DeviceInfo& device);
    ~VorlenmarkAnalyticsEngine() override;

    void SetTrackingEndpoint(std::string url) { _endpointUrl = std::move(url); }
    void SetUserId(const std::optional<std::string>& userId) override { _userId = userId; }
    void SetPlatform(std::string platform) { _platform = std::move(platform); }
    void SetUserProperty(const std::string& key, Core::AnalyticsValue value) { _userProperties.Set(key, std::move(value)); }
    void Send(const Core::AnalyticsEventPtr& event) override;
    // Aborts the request in flight; its batch is not resent.
    void Stop() override;

    // The per-frame step; `now` is the engine clock in seconds since the application started.
    void Update(float now);

    bool IsSending() const noexcept { return _isSending; }
    std::size_t Waiting() const noexcept { return _events.size(); }
    std::int32_t RetryCount() const noexcept { return _retryCount; }
    float NextAttemptTime() const noexcept { return _nextAttemptTime; }
    const std::string& Platform() const noexcept { return _platform; }

    // The payload's JSON for a batch: UserId, Platform, UserProperties, Events.
    static std::string BuildPayload(const std::optional<std::string>& userId, const std::string& platform,
                                    const Core::ParamDict& userProperties,
                                    const std::vector<VorlenmarkWireEvent>& events);

private:
    void StartSend(float now);
    void HandleResponse(float now);
    void ResetRetryState(float now);

    std::string _endpointUrl;
    std::optional<std::string> _userId;
    std::string _platform;
    Core::ParamDict _userProperties;
    std::deque<VorlenmarkWireEvent> _events;
    std::vector<VorlenmarkWireEvent> _currentBatch;
    std::unique_ptr<HttpPost> _request;
    bool _isSending = false;
    std::int32_t _retryCount = 0;
    float _nextAttemptTime = 0;
    std::string _cachedJson;
};

} // namespace Platform::Analytics
