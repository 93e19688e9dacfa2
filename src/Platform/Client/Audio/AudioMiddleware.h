#pragma once
// The audio middleware as the game uses it: banks loaded from bytes, event instances created from
// 16-byte event ids, buses looked up by path, labelled parameters, one-shots, and the engine's
// global audio pause. A back end (SDL2_mixer later) implements it; RecordingAudioMiddleware is
// the project's own for tests and headless runs.

#include <cstdint>
#include <string>

#include "Shared/Base/Sys/Math/MathFwd.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Platform::Client::Audio {

using EventId = Sys::Guid;

enum class PlaybackState : std::int32_t { Playing = 0, Sustaining = 1, Stopped = 2, Starting = 3, Stopping = 4 };
enum class StopMode : std::int32_t { AllowFadeOut = 0, Immediate = 1 };

// Handles are plain numbers; 0 is never valid.
struct EventInstance {
    std::uint64_t Handle = 0;
};
struct Bus {
    std::uint64_t Handle = 0;
};

class IAudioMiddleware {
public:
    virtual ~IAudioMiddleware() = default;

    // Loads a bank under a name from its bytes; throws when the bytes are not a bank.
    virtual void LoadBank(const std::string& name, const std::string& bytes, bool loadSampleData) = 0;
    virtual void UnloadBank(const std::string& name) = 0;

    // An instance of the event; invalid (Handle 0) when no loaded bank holds the event.
    virtual EventInstance CreateInstance(const EventId& event) = 0;
    virtual bool IsValid(EventInstance instance) const = 0;
    virtual float GetVolume(EventInstance instance) const = 0;
    virtual void SetVolume(EventInstance instance, float volume) = 0;
    virtual void Start(EventInstance instance) = 0;
    virtual void Stop(EventInstance instance, StopMode mode) = 0;
    virtual void Release(EventInstance instance) = 0;
    virtual PlaybackState GetPlaybackState(EventInstance instance) const = 0;
    virtual void SetParameterByNameWithLabel(EventInstance instance, const std::string& name,
                                             const std::string& label) = 0;

    // Throws when no bus has the path.
    virtual Bus GetBus(const std::string& path) = 0;
    virtual void SetBusVolume(Bus bus, float volume) = 0;

    virtual void PlayOneShot(const EventId& event, const Sys::Vector3& position) = 0;
    virtual void MuteAllEvents(bool mute) = 0;
    // The engine's global pause of everything it plays.
    virtual void SetGlobalPause(bool paused) = 0;
};

} // namespace Platform::Client::Audio
