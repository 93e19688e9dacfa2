#pragma once
// The project's own audio middleware: no sound, but banks, instances and buses behave as the
// game expects, every call is recorded, and tests script what a real one would report (an
// instance that ends, a bank that fails).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Client/Audio/AudioMiddleware.h"

namespace Platform::Client::Audio {

class RecordingAudioMiddleware final : public IAudioMiddleware {
public:
    struct Instance {
        EventId Event;
        float Volume = 1.0f;
        PlaybackState State = PlaybackState::Stopped;
        bool Released = false;
        std::map<std::string, std::string> Labels;
    };

    // The events each bank's bytes hold: a test registers them under the bytes' text.
    void DefineBank(const std::string& bytes, std::vector<EventId> events) { _bankContents[bytes] = std::move(events); }
    void DefineBus(const std::string& path) { _busPaths.push_back(path); }

    void LoadBank(const std::string& name, const std::string& bytes, bool loadSampleData) override;
    void UnloadBank(const std::string& name) override;
    EventInstance CreateInstance(const EventId& event) override;
    bool IsValid(EventInstance instance) const override;
    float GetVolume(EventInstance instance) const override;
    void SetVolume(EventInstance instance, float volume) override;
    void Start(EventInstance instance) override;
    void Stop(EventInstance instance, StopMode mode) override;
    void Release(EventInstance instance) override;
    PlaybackState GetPlaybackState(EventInstance instance) const override;
    void SetParameterByNameWithLabel(EventInstance instance, const std::string& name,
                                     const std::string& label) override;
    Bus GetBus(const std::string& path) override;
    void SetBusVolume(Bus bus, float volume) override;
    void PlayOneShot(const EventId& event, const Sys::Vector3& position) override;
    void MuteAllEvents(bool mute) override;
    void SetGlobalPause(bool paused) override;

    // A started instance that runs to its end.
    void EndInstance(EventInstance instance);
    const Instance* Find(EventInstance instance) const;
    // The instances not yet released.
    std::vector<EventInstance> Live() const;

    std::set<std::string> LoadedBanks;
    std::map<std::string, float> BusVolumes;
    bool Muted = false;
    bool Paused = false;
    std::vector<std::string> Calls;

private:
    Instance* FindMutable(EventInstance instance);

    std::map<std::string, std::vector<EventId>> _bankContents;
    std::map<std::string, std::string> _loadedBytes; // bank name -> bytes
    std::vector<std::string> _busPaths;
    std::map<std::uint64_t, Instance> _instances;
    std::uint64_t _nextHandle = 1;
};

} // namespace Platform::Client::Audio
