/*
 * Separates the cloud processor from the hosted SDKs through three interfaces: one takes events,
 * one takes crash-report context and log lines, and one supplies the application's log. Captured
 * entries flow from the log capture through a subscribed handler into the crash reports, while
 * events go straight to the analytics interface. The recorders keep what they receive in public
 * fields and take no locks, so they suit use from one thread at a time.
 */
#pragma once
// What the cloud-analytics processor needs of the hosted backend's analytics and crash-report
// SDKs, and of the application's captured log; plus recording implementations for tests and for
// builds without the backend.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Platform::Analytics {

struct CloudParameter {
    std::string Name;
    // The type of the assigned value picks the alternative, so convert integers to std::int64_t
    // and floats to double explicitly rather than rely on implicit conversion.
    std::variant<std::int64_t, double, std::string> Value;
};

class ICloudAnalyticsSdk {
public:
    virtual ~ICloudAnalyticsSdk() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<CloudParameter>& parameters) = 0;
};

class ICrashReportsSdk {
public:
    virtual ~ICrashReportsSdk() = default;
    virtual bool IsCollectionEnabled() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void Log(const std::string& line) = 0;
};

// The numbers are the engine's log types.
enum class CapturedLogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The defaults describe a plain line from thread 1, which BuildLogEntryMessage renders without any
// prefix or thread tag.
struct CapturedLogEntry {
    CapturedLogType Type = CapturedLogType::Log;
    std::string Message;
    std::string StackTrace;
    std::int32_t ThreadId = 1;
};

// The application's log capture: its history, then every new entry, to each subscriber.
class ILogCapture {
public:
    virtual ~ILogCapture() = default;
    virtual std::size_t Count() const = 0;
    // There is no way to unsubscribe, so whatever the handler captures by reference must live as
    // long as the capture can call it.
    virtual void Subscribe(std::function<void(const CapturedLogEntry&)> handler) = 0;
};

class RecordingCloudAnalytics final : public ICloudAnalyticsSdk {
public:
    struct Event {
        std::string Name;
        std::vector<CloudParameter> Parameters;
        // Tells the two LogEvent overloads apart: an event sent with an empty parameter list has
        // true here, one sent by name alone has false, though Parameters is empty in both.
        bool WithParameters = false;
    };

    void SetAnalyticsCollectionEnabled(bool enabled) override { CollectionEnabled = enabled; }
    void SetUserId(const std::string& userId) override { UserId = userId; }
    void LogEvent(const std::string& name) override { Events.push_back({name, {}, false}); }
    void LogEvent(const std::string& name, const std::vector<CloudParameter>& parameters) override
    {
        Events.push_back({name, parameters, true});
    }

    bool CollectionEnabled = false;
    std::string UserId;
    std::vector<Event> Events;
};

class RecordingCrashReports final : public ICrashReportsSdk {
public:
    bool IsCollectionEnabled() override { return CollectionEnabled; }
    void SetUserId(const std::string& userId) override { UserId = userId; }
    void SetCustomKey(const std::string& key, const std::string& value) override { CustomKeys.emplace_back(key, value); }
    void Log(const std::string& line) override { Lines.push_back(line); }

    bool CollectionEnabled = true;
    std::string UserId;
    // A list rather than a map, so setting the same key twice leaves both entries in call order.
    std::vector<std::pair<std::string, std::string>> CustomKeys;
    std::vector<std::string> Lines;
};

class RecordingLogCapture final : public ILogCapture {
public:
    std::size_t Count() const override { return History.size(); }
    void Subscribe(std::function<void(const CapturedLogEntry&)> handler) override
    {
        // Replay comes before registration, so the handler gets each old entry once and in order.
        // It must not call Add meanwhile, since growing History would invalidate this loop.
        for (const auto& entry : History)
            handler(entry);
        _handlers.push_back(std::move(handler));
    }
    void Add(const CapturedLogEntry& entry)
    {
        // Stored before the handlers run, so Count already includes the entry when they see it.
        History.push_back(entry);
        for (const auto& handler : _handlers)
            handler(entry);
    }

    std::vector<CapturedLogEntry> History;

private:
    std::vector<std::function<void(const CapturedLogEntry&)>> _handlers;
};

} // namespace Platform::Analytics
