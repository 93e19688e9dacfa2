/*
 * Turns each startup step into an event with a running index, the engine time and the time since
 * the step before. The constructor takes the first time mark and finds out whether this is the
 * first session, which every event then reports. TrackProgressOnce filters by name and passes new
 * names on to TrackProgress.
 */
#include "Platform/Analytics/Stats/ApplaunchProgressLogger.h"

#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/ClientEvents.h"
#include "Platform/Analytics/Records.h"
#include "Platform/Utils/Storage/IPersistence.h"

namespace Platform::Analytics {

ApplaunchProgressLogger::ApplaunchProgressLogger(Utils::Storage::IPersistence& prefs, std::function<float()> engineClock,
                                                 Device device, Core::AnalyticsProcessors& processors)
    : _clock(std::move(engineClock)), _device(std::move(device)), _processors(processors), _timePrev(_clock())
{
    // The flag is stored as soon as it reads 0, so a later start that finds 1 reports
    // is_first_session 0.
    if (prefs.GetRawInt(CheckKey, 0) == 0) {
        _isFirstSession = true;
        prefs.SetRawInt(CheckKey, 1);
    }
}

void ApplaunchProgressLogger::TrackProgress(const std::string& stepName, const std::string& message)
{
    const float now = _clock();
    auto params = Core::MakeParams({
        {"step_idx", _counter++},
        {"time_since_start", now},
        {"time_since_prev", now - _timePrev},
        {"step_name", stepName},
        {"device", _device.Model},
        {"resolution", std::to_string(_device.ScreenWidth) + "x" + std::to_string(_device.ScreenHeight)},
        {"is_first_session", std::int32_t{_isFirstSession ? 1 : 0}},
    });
    if (!message.empty())
        params->Set("step_message", message);
    _processors.Send(std::make_shared<Vorlenmark::Analytics::VorlenmarkEvent>(
        std::string(Vorlenmark::Analytics::ClientEvents::StartupProgress), params));
    // Read again after Send, so the time spent sending is not charged to the next step: if Send
    // returns at 2.1, a step at 3.0 reports 0.9.
    _timePrev = _clock();
}

void ApplaunchProgressLogger::TrackProgressOnce(const std::string& stepName, const std::string& message)
{
    if (_steps.insert(stepName).second)
        TrackProgress(stepName, message);
}

} // namespace Platform::Analytics
