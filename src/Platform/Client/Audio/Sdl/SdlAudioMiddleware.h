#pragma once
// The audio middleware over SDL2_mixer: banks are sound-bank documents (SoundBank.h) whose files
// lie below one sound folder, every event instance plays on a mixer channel, and an instance's
// loudness is its own volume times its event's, its bus's and the bus's parents' ("bus:/Sound/UI"
// under "bus:/Sound" under "bus:/"). Main thread only; one at a time per process, since the mixer
// is global. Positions of one-shots are not used: everything plays in stereo at the centre.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Client/Audio/AudioMiddleware.h"
#include "Platform/Client/Audio/Sdl/SoundBank.h"

struct Mix_Chunk;

namespace Platform::Client::Audio::Sdl {

// The audio device could not start; the message is one line naming what failed and SDL's reason.
class AudioDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SdlAudioOptions {
    enum class WithoutDevice { Fail, Silence };

    std::filesystem::path SoundFolder; // bank files are names below it
    // Fail: the constructor throws AudioDeviceError. Silence: the failure is logged as a warning
    // and everything behaves as with a device except that nothing sounds (IsSilent).
    WithoutDevice IfNoDevice = WithoutDevice::Fail;
    int Frequency = 44100;
    int OutputChannels = 2;
    int ChunkSamples = 1024;
    int MixerChannels = 32; // instances that can sound at once
};

class SdlAudioMiddleware final : public IAudioMiddleware {
public:
    explicit SdlAudioMiddleware(SdlAudioOptions options);
    ~SdlAudioMiddleware() override;
    SdlAudioMiddleware(const SdlAudioMiddleware&) = delete;
    SdlAudioMiddleware& operator=(const SdlAudioMiddleware&) = delete;

    // The bytes are a sound-bank document; every file it names must exist below the sound folder.
    // With loadSampleData the files are decoded now (a failure throws), otherwise at first start.
    // Loading a bank again with the same bytes does nothing.
    void LoadBank(const std::string& name, const std::string& bytes, bool loadSampleData) override;
    // Stops the bank's instances at once; their handles become invalid.
    void UnloadBank(const std::string& name) override;
    EventInstance CreateInstance(const EventId& event) override;
    bool IsValid(EventInstance instance) const override;
    float GetVolume(EventInstance instance) const override;
    void SetVolume(EventInstance instance, float volume) override;
    // Starting a playing instance plays it again from its beginning.
    void Start(EventInstance instance) override;
    // AllowFadeOut fades over the event's "fadeOutMs" (none: at once).
    void Stop(EventInstance instance, StopMode mode) override;
    // The handle becomes invalid at once; a sound still playing plays to its end.
    void Release(EventInstance instance) override;
    PlaybackState GetPlaybackState(EventInstance instance) const override;
    // A label the event's bank names switches the instance to that label's file (a playing
    // instance restarts with it); any other is logged once and changes nothing.
    void SetParameterByNameWithLabel(EventInstance instance, const std::string& name,
                                     const std::string& label) override;
    // "bus:/" and the buses that loaded banks declare; throws Sys::ArgumentException otherwise.
    Bus GetBus(const std::string& path) override;
    void SetBusVolume(Bus bus, float volume) override;
    void PlayOneShot(const EventId& event, const Sys::Vector3& position) override;
    void MuteAllEvents(bool mute) override;
    void SetGlobalPause(bool paused) override;

    bool IsSilent() const noexcept { return _silent; }
    // The mixer channel an instance sounds on, -1 when it does not (or without a device).
    int Channel(EventInstance instance) const;
    // The file the instance plays (its labels' choice), "" for an invalid handle.
    std::string File(EventInstance instance) const;
    // What the instance's channel is set to, 0 to 128.
    int MixerVolume(EventInstance instance) const;

private:
    struct LoadedBank {
        std::string Bytes;
        SoundBank Description;
        std::map<std::string, std::shared_ptr<Mix_Chunk>> Chunks; // by file; null until decoded
    };
    struct Instance {
        std::uint64_t Handle = 0;
        const SoundEvent* Event = nullptr;
        std::string BankName;
        std::string File;
        float Volume = 1.0f;
        bool Released = false;
        int Channel = -1;
        bool Started = false;  // without a device: started and not yet stopped
        std::shared_ptr<Mix_Chunk> Playing; // kept while its channel may still read it
    };

    Instance* Find(EventInstance instance);
    const Instance* Find(EventInstance instance) const;
    std::shared_ptr<Mix_Chunk> Chunk(LoadedBank& bank, const std::string& file);
    void Play(Instance& instance);
    void Halt(Instance& instance);
    int ComputeVolume(const Instance& instance) const;
    void ApplyVolume(const Instance& instance) const;
    void ApplyAllVolumes() const;
    bool Sounding(const Instance& instance) const;
    // Forgets released instances that have finished and channels whose owner finished.
    void Prune();
    void WarnOnce(const std::string& message);

    SdlAudioOptions _options;
    bool _silent = false;
    bool _audioStarted = false;
    bool _mixerOpen = false;
    std::map<std::string, LoadedBank> _banks;
    std::map<EventId, std::pair<std::string, const SoundEvent*>> _events; // -> bank name, event
    std::map<std::uint64_t, Instance> _instances;
    std::uint64_t _nextHandle = 1;
    std::vector<std::string> _busPaths; // handle - 1 -> path; never shrinks, so handles stay good
    std::map<std::string, float> _busVolumes;
    std::vector<std::uint64_t> _channelOwner; // channel -> instance handle (0: none)
    bool _muted = false;
    bool _paused = false;
    std::set<std::string> _warned;
};

} // namespace Platform::Client::Audio::Sdl
