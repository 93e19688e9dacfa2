#pragma once
// The processor registry and the one entry point the game sends analytics through. The registry
// only grows; the start-up fills it once. Nothing is queued here: an event sent before the
// processors are registered reaches none of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsEvent.h"

namespace Platform::Utils::Storage {
class IPersistence;
}

namespace Core {

class AnalyticsProcessors {
public:
    // The process-wide registry ClientAnalytics sends through.
    static AnalyticsProcessors& Default();

    // Appends the processors in order and gives each the current user id.
    void AddRange(const std::vector<std::shared_ptr<IAnalyticProcessor>>& processors);
    // Nothing when the id equals the current one; otherwise every processor gets it, in order.
    // A processor that throws leaves the call (the ones after it do not get the id).
    void SetUserId(const std::optional<std::string>& userId);
    // Every processor, in registration order; one that throws is logged with the event's name and
    // the others still get the event.
    void Send(const AnalyticsEventPtr& event);

    const std::vector<std::shared_ptr<IAnalyticProcessor>>& Processors() const noexcept { return _processors; }
    const std::optional<std::string>& UserId() const noexcept { return _userId; }

private:
    std::vector<std::shared_ptr<IAnalyticProcessor>> _processors;
    std::optional<std::string> _userId;
};

} // namespace Core

namespace Platform::Analytics {

class ClientAnalytics {
public:
    static void Send(const Core::AnalyticsEventPtr& event) { Core::AnalyticsProcessors::Default().Send(event); }

    // Builds and sends a record at most once per installation for its type: the key "$CA$" and the
    // type name is stored (UTC time, round-trip form) and saved at once. A builder that gives
    // nothing stores nothing, so a later call tries again.
    template <class TEvent, class Prepare>
    static void SendOnce(Utils::Storage::IPersistence& prefs, Prepare&& prepareEvent,
                         Core::AnalyticsProcessors& processors = Core::AnalyticsProcessors::Default())
    {
        const std::string key = OnceKey(TEvent::TypeNameStatic);
        if (IsStored(prefs, key))
            return;
        std::shared_ptr<const TEvent> event = prepareEvent();
        if (!event)
            return;
        processors.Send(event);
        MarkSent(prefs, key);
    }

    static std::string OnceKey(std::string_view typeName) { return "$CA$" + std::string(typeName); }

private:
    static bool IsStored(Utils::Storage::IPersistence& prefs, const std::string& key);
    static void MarkSent(Utils::Storage::IPersistence& prefs, const std::string& key);
};

} // namespace Platform::Analytics
