#pragma once
// How far each application start got and how long each step took: a funnel of
// "startup_progress" events to the game's own endpoint and the local log.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Platform::Utils::Storage {
class IPersistence;
}
namespace Core {
class AnalyticsProcessors;
}

namespace Platform::Analytics {

class ApplaunchProgressLogger {
public:
    static constexpr const char* CheckKey = "ApplaunchProgressFlag";

    struct Device {
        std::string Model;
        std::int32_t ScreenWidth = 0;
        std::int32_t ScreenHeight = 0;
    };

    // First use: the clock now is the previous step's time, and the first start of the
    // installation is marked in the preferences.
    ApplaunchProgressLogger(Utils::Storage::IPersistence& prefs, std::function<float()> engineClock, Device device,
                            Core::AnalyticsProcessors& processors);

    // Sends one step; a step sent before any processor is registered still uses up its index.
    void TrackProgress(const std::string& stepName, const std::string& message = {});
    // Only the first time the name is used in this run.
    void TrackProgressOnce(const std::string& stepName, const std::string& message = {});

    float SecondsSinceStart() const { return _clock(); }
    float SecondsSincePrevStep() const { return _clock() - _timePrev; }
    bool IsFirstSession() const noexcept { return _isFirstSession; }

private:
    std::function<float()> _clock;
    Device _device;
    Core::AnalyticsProcessors& _processors;
    float _timePrev = 0;
    std::int32_t _counter = 0;
    std::set<std::string> _steps;
    bool _isFirstSession = false;
};

} // namespace Platform::Analytics
