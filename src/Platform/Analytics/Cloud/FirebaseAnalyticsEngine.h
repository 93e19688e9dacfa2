#pragma once
// The cloud-analytics processor: records carrying IFirebaseEvent become cloud events with typed
// parameters. Its backend also tags crash reports with the device and build and feeds every
// captured log line into the crash-report log, so a report carries the log that led to it.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Analytics/AnalyticsEvent.h"
#include "Platform/Analytics/Cloud/CloudSdk.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Analytics {

class LogHelper {
public:
    static constexpr std::size_t MaxLineLength = 16000;
    // ["|" thread "|"] [prefix] message [stack trace].
    static std::string BuildLogEntryMessage(const CapturedLogEntry& entry, bool addStackTrace);
};

// One dictionary value as a cloud parameter: integers, booleans, characters and enumerations as
// 64-bit integers, floats as doubles, texts as texts, nothing as the empty text, anything else as
// the marker 0xBAADF00D.
CloudParameter ToCloudParameter(const std::string& key, const Core::AnalyticsValue& value);

class IFirebaseAnalyticsBackend {
public:
    virtual ~IFirebaseAnalyticsBackend() = default;
    virtual void Send(const std::string& name, const IFirebaseEvent& event) = 0;
    virtual void Stop() = 0;
};

class FirebaseAnalyticsBackendNative final : public IFirebaseAnalyticsBackend {
public:
    FirebaseAnalyticsBackendNative(const Core::AnalyticsClientInfo& info, const Core::Log::Zone& log,
                                   ICloudAnalyticsSdk& analytics, ICrashReportsSdk& crashes, ILogCapture& capture);
    void Send(const std::string& name, const IFirebaseEvent& event) override;
    void Stop() override;

private:
    Core::AnalyticsClientInfo _info;
    const Core::Log::Zone& _log;
    ICloudAnalyticsSdk& _analytics;
};

class FirebaseAnalyticsEngine final : public Core::IAnalyticProcessor {
public:
    // `backendReady` tells whether the hosted backend is initialised; events before that wait. The
    // SDKs and the log capture outlive the processor (the capture keeps calling into the crash log).
    FirebaseAnalyticsEngine(const Core::AnalyticsClientInfo& info, ICloudAnalyticsSdk& analytics,
                            ICrashReportsSdk& crashes, ILogCapture& capture, std::function<bool()> backendReady);

    void Send(const Core::AnalyticsEventPtr& event) override;
    // The cloud services identify the device instead.
    void SetUserId(const std::optional<std::string>&) override {}
    void Stop() override;

    // Sends the events that waited for the backend, in arrival order; nothing while it is not
    // ready. Send calls it first, so a waiting event never goes after a later one.
    void FlushPostponed();
    std::size_t Postponed() const;

private:
    void SendNow(const Core::IAnalyticsEvent& event);

    static const Core::Log::Zone& LogZone();
    std::function<bool()> _backendReady;
    std::unique_ptr<IFirebaseAnalyticsBackend> _backend;
    mutable std::mutex _queueMutex;
    std::deque<Core::AnalyticsEventPtr> _queue;
};

} // namespace Platform::Analytics
