#pragma once
// Processors that forward revenue and funnel facts to the mobile-marketing SDKs: two attribution
// services, a tracker with a server-to-server revenue request, and a social network's app events.

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Platform/Analytics/Attribution/AttributionSdk.h"
#include "Platform/Analytics/BaseRecords.h"

namespace Platform::Analytics {

class HttpPost;

// Keys trimmed with every space replaced by "_" (an absent key gives the empty text), values as
// their text form.
TextDictionary PrepareTexts(const Core::ParamDict* params);

class AppsFlyerAnalytics final : public Core::IAnalyticProcessor {
public:
    AppsFlyerAnalytics(IAppsFlyerSdk& sdk, const std::string& devKey, const std::string& appId, bool afDebug,
                       bool roi360Sandbox, const std::vector<std::string>& roi360Stores);

    void SetUserId(const std::optional<std::string>& userId) override;
    void Send(const Core::AnalyticsEventPtr& event) override;
    void Stop() override {}
    // Compared ignoring case, culture-invariant.
    bool IsRoi360Store(const std::string& storeName) const;

private:
    IAppsFlyerSdk& _sdk;
    std::set<std::string> _roi360Stores; // lower-cased
};

class SingularAnalytics final : public Core::IAnalyticProcessor {
public:
    explicit SingularAnalytics(ISingularSdk& sdk);
    void SetUserId(const std::optional<std::string>& userId) override;
    void Send(const Core::AnalyticsEventPtr& event) override;
    void Stop() override {}

private:
    ISingularSdk& _sdk;
};

// The tracker's address, keys and app id: settings, none of them part of the code. The keys are
// secrets and never reach a log line.
struct TrackerSettings {
    std::string ApiUrl;
    std::string Key;
    std::string S2SKey;
    std::string AppId;
};

class MycomAnalyticsEngine final : public Core::IAnalyticProcessor {
public:
    MycomAnalyticsEngine(ITrackerSdk& sdk, TrackerSettings settings);
    ~MycomAnalyticsEngine() override;

    std::optional<std::string> CustomUserId() { return _sdk.CustomUserId(); }
    void SetUserId(const std::optional<std::string>& userId) override;
    // Events wait until the tracker knows a user id.
    void Send(const Core::AnalyticsEventPtr& event) override;
    void Stop() override {}
    // Ends the waiting for good.
    void Dispose() { _disposed = true; }

    // The per-frame step: the waiting for a user id, and the server requests in flight.
    void Update();
    bool IsInitialized() const noexcept { return _isInitialized; }
    std::size_t RequestsInFlight() const noexcept { return _requests.size(); }

private:
    void SendNow(const Core::IAnalyticsEvent& event);
    void SendRevenue(const Core::InAppPurchaseEventBase& purchase);
    void ServerRequest(const std::string& method, const std::string& json);

    ITrackerSdk& _sdk;
    TrackerSettings _settings;
    std::mutex _queueMutex;
    std::deque<Core::AnalyticsEventPtr> _queue;
    bool _isInitialized = false;
    bool _disposed = false;
    std::vector<std::pair<std::string, std::unique_ptr<HttpPost>>> _requests;
};

class FacebookAnalytics final : public Core::IAnalyticProcessor {
public:
    explicit FacebookAnalytics(ISocialSdk& sdk);
    void SetUserId(const std::optional<std::string>&) override {}
    void Send(const Core::AnalyticsEventPtr&) override {}
    void Stop() override {}
};

} // namespace Platform::Analytics
