/*
 * Sends marked events to the cloud analytics SDK and copies the application's log into crash
 * reports. The engine drops events without the IFirebaseEvent marker, queues marked ones until the
 * backend is ready, and then hands them to its native backend, which converts each parameter to a
 * type the SDK accepts. Log forwarding is independent of that queue: it is bound when the backend
 * is constructed and runs through a subscription. The queue is shared state, touched only under
 * its mutex.
 */
#include "Platform/Analytics/Cloud/FirebaseAnalyticsEngine.h"

#include <array>
#include <cmath>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Platform::Analytics {

namespace {

// Indexed by the numeric value of CapturedLogType, so the order here must follow that enum; the
// empty slot at 3 belongs to Log.
constexpr std::array<std::string_view, 5> kPrefixes = {"**** ERROR: ", "**** ASSERT: ", "**** WARNING: ", "",
                                                      "**** EXCEPTION: "};
// Sent in place of dates and objects, which have no cloud form. It exceeds the 32-bit signed
// maximum of 2147483647, hence the 64-bit type.
constexpr std::int64_t kUnsupportedValue = 3131961357; // 0xBAADF00D

} // namespace

std::string LogHelper::BuildLogEntryMessage(const CapturedLogEntry& entry, bool addStackTrace)
{
    std::string line;
    // The empty test must come first, since front() on an empty string is undefined. A message
    // that already starts with "|" gets no second tag. A warning "low memory" from thread 7
    // becomes "|7|**** WARNING: low memory".
    if (!entry.Message.empty() && entry.Message.front() != '|' && entry.ThreadId != 1)
        line += "|" + std::to_string(entry.ThreadId) + "|";
    const auto type = static_cast<std::size_t>(entry.Type);
    // The range test keeps a number outside the enum from reading past the table; a negative one
    // turns into a huge index and fails it too.
    if (entry.Type != CapturedLogType::Log && type < kPrefixes.size())
        line += kPrefixes[type];
    line += entry.Message;
    if (addStackTrace)
        line += entry.StackTrace;
    return line;
}

// Visits the value's stored type and picks one of the three cloud types. An absent value keeps its
// key with an empty text, a bool becomes 1 or 0, and an enum sends its Value. The last branch
// casts whatever type isn't named above it, so a new numeric alternative lands there unnoticed
// unless it gets its own branch.
CloudParameter ToCloudParameter(const std::string& key, const Core::AnalyticsValue& value)
{
    return std::visit(
        [&key](const auto& v) -> CloudParameter {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {key, std::string()};
            else if constexpr (std::is_same_v<T, bool>)
                return {key, std::int64_t{v ? 1 : 0}};
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return {key, static_cast<double>(v)};
            else if constexpr (std::is_same_v<T, std::string>)
                return {key, v};
            else if constexpr (std::is_same_v<T, Core::AnalyticsEnum>)
                return {key, v.Value};
            else if constexpr (std::is_same_v<T, Sys::DateTime> || std::is_same_v<T, Core::AnalyticsObject>)
                return {key, kUnsupportedValue};
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                return {key, static_cast<std::int64_t>(v)}; // wraps as the runtime's conversion does
            else
                return {key, static_cast<std::int64_t>(v)};
        },
        value.Get());
}

FirebaseAnalyticsBackendNative::FirebaseAnalyticsBackendNative(const Core::AnalyticsClientInfo& info,
                                                               const Core::Log::Zone& log,
                                                               ICloudAnalyticsSdk& analytics,
                                                               ICrashReportsSdk& crashes, ILogCapture& capture)
    : _info(info), _log(log), _analytics(analytics)
{
    _log.Message(".");
    _analytics.SetAnalyticsCollectionEnabled(true);
    _analytics.SetUserId(_info.DeviceId);

    const bool crashCollection = crashes.IsCollectionEnabled();
    _log.Message(Sys::Format("crashlytics={0}", crashCollection));
    // Crash reports get the device id with "#" in front, analytics gets it bare: "abc" appears
    // there as "#abc". User and keys are set before subscribing, so they are already in place when
    // the replayed history arrives.
    crashes.SetUserId("#" + _info.DeviceId);
    crashes.SetCustomKey("build", std::to_string(_info.BuildNumber));
    crashes.SetCustomKey("info", _info.BuildInfo);
    crashes.SetCustomKey("backend", _info.Backend);
    if (!crashCollection)
        return;
    _log.Message(Sys::Format("bind collected logs: {0} entries", static_cast<std::int64_t>(capture.Count())));
    // Captures only the crash SDK, by reference, not this object; the SDK must therefore outlive
    // the capture.
    capture.Subscribe([&crashes](const CapturedLogEntry& entry) {
        // Plain log lines go without their stack trace, all other types with it. The byte length
        // is tested first because it is never below the UTF-16 length, so short lines skip the
        // costlier count.
        std::string line = LogHelper::BuildLogEntryMessage(entry, entry.Type != CapturedLogType::Log);
        // The limit counts the runtime's characters (UTF-16 units), and a cut never splits one.
        if (line.size() > LogHelper::MaxLineLength && Sys::Utf16Length(line) > LogHelper::MaxLineLength)
            line = Sys::Utf16Substring(line, 0, LogHelper::MaxLineLength);
        crashes.Log(line);
    });
}

void FirebaseAnalyticsBackendNative::Send(const std::string& name, const IFirebaseEvent& event)
{
    const Core::Params params = event.Parameters(FirebaseView{});
    // Null means the event has no parameters and goes out by name alone; an empty dictionary still
    // takes the path below, with an empty list.
    if (!params) {
        _log.Message(name);
        _analytics.LogEvent(name);
        return;
    }
    std::vector<CloudParameter> parameters;
    parameters.reserve(static_cast<std::size_t>(params->Count()));
    for (const auto& [key, value] : *params)
        parameters.push_back(ToCloudParameter(key, value));
    _analytics.LogEvent(name, parameters);
}

void FirebaseAnalyticsBackendNative::Stop() { _analytics.SetAnalyticsCollectionEnabled(false); }

const Core::Log::Zone& FirebaseAnalyticsEngine::LogZone()
{
    // Built on first use and kept until the program ends, so it is ready when the constructor
    // below passes it to the backend.
    static const Core::Log::Zone zone("FirebaseAnalyticsEngine");
    return zone;
}

FirebaseAnalyticsEngine::FirebaseAnalyticsEngine(const Core::AnalyticsClientInfo& info, ICloudAnalyticsSdk& analytics,
                                                 ICrashReportsSdk& crashes, ILogCapture& capture,
                                                 std::function<bool()> backendReady)
    : _backendReady(std::move(backendReady)),
      _backend(std::make_unique<FirebaseAnalyticsBackendNative>(info, LogZone(), analytics, crashes, capture))
{
}

void FirebaseAnalyticsEngine::Send(const Core::AnalyticsEventPtr& event)
{
    if (As<IFirebaseEvent>(*event) == nullptr)
        return;
    if (!_backendReady()) {
        LogZone().Message(Sys::Format("postpone: {0}", event->TypeName()));
        std::lock_guard lock(_queueMutex);
        // Only the pointer is queued. Name and parameters are read when the event is finally sent,
        // so later changes to the record would show.
        _queue.push_back(event);
        return;
    }
    // Older events go first, which keeps the order of calls made from one thread. Without a
    // further marked event, the queue waits for a direct FlushPostponed call.
    FlushPostponed();
    SendNow(*event);
}

void FirebaseAnalyticsEngine::SendNow(const Core::IAnalyticsEvent& event)
{
    // Dereferenced unchecked: Send tests the marker before it sends or queues, so every event that
    // arrives here carries it.
    const auto& marker = *As<IFirebaseEvent>(event);
    std::string name = marker.FirebaseName();
    if (name.empty())
        name = event.Name();
    _backend->Send(name, marker);
}

void FirebaseAnalyticsEngine::FlushPostponed()
{
    if (!_backendReady())
        return;
    for (;;) {
        Core::AnalyticsEventPtr next;
        {
            // The lock covers only taking the event out, not sending it, so other threads can
            // queue meanwhile and a nested Send can't deadlock on the mutex. An event whose
            // sending throws has already left the queue.
            std::lock_guard lock(_queueMutex);
            if (_queue.empty())
                return;
            next = std::move(_queue.front());
            _queue.pop_front();
        }
        SendNow(*next);
    }
}

std::size_t FirebaseAnalyticsEngine::Postponed() const
{
    std::lock_guard lock(_queueMutex);
    return _queue.size();
}

void FirebaseAnalyticsEngine::Stop()
{
    LogZone().Message(".");
    // Turns analytics collection off but sends nothing from the queue, and the log subscription
    // stays bound.
    _backend->Stop();
}

} // namespace Platform::Analytics
