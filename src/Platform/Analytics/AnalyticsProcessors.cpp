/*
 * Passes user ids and events on to the registered processors in registration order, and reads and
 * writes the stored marks behind once-per-install events. The current user id lives in the
 * registry, so processors added later start with it.
 */
#include "Platform/Analytics/AnalyticsProcessors.h"

#include <exception>

#include "Platform/Utils/Storage/IPersistence.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Core {

AnalyticsProcessors& AnalyticsProcessors::Default()
{
    static AnalyticsProcessors instance;
    return instance;
}

void AnalyticsProcessors::AddRange(const std::vector<std::shared_ptr<IAnalyticProcessor>>& processors)
{
    _processors.insert(_processors.end(), processors.begin(), processors.end());
    for (const auto& processor : processors)
        processor->SetUserId(_userId);
}

void AnalyticsProcessors::SetUserId(const std::optional<std::string>& userId)
{
    if (userId == _userId)
        return;
    _userId = userId;
    for (const auto& processor : _processors)
        processor->SetUserId(_userId);
}

void AnalyticsProcessors::Send(const AnalyticsEventPtr& event)
{
    for (const auto& processor : _processors) {
        try {
            processor->Send(event);
        } catch (...) {
            // A null event is still handed to the processors; the check here only lets the log
            // line fall back to an empty name.
            Log::Error(std::current_exception(), event ? event->Name() : std::string());
        }
    }
}

} // namespace Core

namespace Platform::Analytics {

bool ClientAnalytics::IsStored(Utils::Storage::IPersistence& prefs, const std::string& key)
{
    // Only the presence of the key counts: the stored time is never parsed or compared.
    return prefs.GetString(key, std::nullopt).has_value();
}

void ClientAnalytics::MarkSent(Utils::Storage::IPersistence& prefs, const std::string& key)
{
    prefs.SetString(key, Sys::DateTime::UtcNow().ToString("o"));
    prefs.Flush();
}

} // namespace Platform::Analytics
