#pragma once
// The game's background music: one track at a time, chosen by a function the current screen
// hands over, faded in, played to its end, faded out on request, and followed by the next track
// the same function chooses; plus the volumes of the sound and music buses.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Client/Audio/AudioMiddleware.h"

namespace Platform::Client::Audio {

using TrackRef = EventId;
// From the previous track (absent when there is none) to the next one (absent: none to play).
using ChooseTrackFunc = std::function<std::optional<TrackRef>(const std::optional<TrackRef>& clipPrev)>;

// Music banks are addressable assets; what the controller needs of their loading.
class IBankAssets {
public:
    using Loaded = std::function<void(bool succeeded, const std::string& bytes, const std::string& debugName)>;
    virtual ~IBankAssets() = default;
    virtual bool NeedsLoading(const std::string& assetRef) const = 0;
    // Calls `done` when the load completes (at once when the asset is loaded already).
    virtual void Load(const std::string& assetRef, Loaded done) = 0;
    virtual void Release(const std::string& assetRef) = 0;
};

// Bank assets a test completes by hand.
class ScriptedBankAssets final : public IBankAssets {
public:
    bool NeedsLoading(const std::string& assetRef) const override { return Loaded_.count(assetRef) == 0; }
    void Load(const std::string& assetRef, Loaded done) override;
    void Release(const std::string& assetRef) override;
    // Completes the oldest waiting load of the asset.
    void Complete(const std::string& assetRef, bool succeeded);

    std::map<std::string, std::string> Bytes; // asset -> bank bytes
    std::map<std::string, int> Loaded_;       // asset -> references held
    std::vector<std::pair<std::string, Loaded>> Waiting;
    std::vector<std::string> Released;
};

struct MusicBankInfo {
    std::string BankAsset;
    std::vector<TrackRef> References;
};

struct TrackInfo {
    TrackRef Reference;
    EventInstance Instance;
    std::string BankAsset;
};

class Soundtrack {
public:
    // A uniform index in [0, count).
    using Draw = std::function<std::int32_t(std::int32_t count)>;

    // Any track but the previous one; the previous one again when it is the only choice.
    static std::optional<TrackRef> ChooseTrack(const std::vector<TrackRef>& tracks,
                                               const std::optional<TrackRef>& trackPrev, const Draw& draw);
    std::optional<TrackRef> ChooseNewTrack(const std::optional<TrackRef>& trackPrev, const Draw& draw) const
    {
        return ChooseTrack(Tracks, trackPrev, draw);
    }

    std::vector<TrackRef> Tracks;
};

class SoundController {
public:
    enum class EMode : std::int32_t { None = 0, FadeIn = 1, FadeOut = 2, Pull = 3, Playing = 4, Pending = 5 };

    static constexpr float SilenceThreshold = 0.001f;
    static constexpr const char* SoundBus = "bus:/Sound";
    static constexpr const char* MusicBus = "bus:/Music";

    // `toggleLoading` switches the screen's loading indicator on and off. The start banks are
    // loaded now, in order, until the first that fails.
    SoundController(IAudioMiddleware& audio, IBankAssets& assets, std::vector<std::string> startBanks,
                    std::vector<MusicBankInfo> musicBanks, std::function<void(bool)> toggleLoading);
    ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    void Play(ChooseTrackFunc chooseTrack, bool fadeOut);
    void Stop(bool fadeOut);
    // The per-frame step; `dt` is the frame's duration in seconds.
    void Update(float dt);

    float VolumeMax() const noexcept { return _volumeMax; }
    // With no current track nothing happens, not even the store.
    void SetVolumeMax(float value);
    bool CanHear() const noexcept { return _volumeMax >= SilenceThreshold; }
    EMode Mode() const noexcept { return _mode; }
    void SetMode(EMode mode) noexcept { _mode = mode; }
    EMode PlayingStopMode() const noexcept;
    const std::optional<TrackInfo>& CurrentTrack() const noexcept { return _current; }

    static void SetSoundBusesVolume(IAudioMiddleware& audio, float value) { SetBusVolume(audio, value, SoundBus); }
    static void SetMusicBusesVolume(IAudioMiddleware& audio, float value) { SetBusVolume(audio, value, MusicBus); }

private:
    static void SetBusVolume(IAudioMiddleware& audio, float value, const char* busName);
    void LoadStartBank(std::size_t index);
    bool IsPlaying() const;
    float Volume() const;
    void SetVolume(float volume);
    void DoPull();
    void OnTrackLoaded(bool succeeded, const std::string& bytes, const std::string& debugName,
                       const std::string& bankAsset, std::uint64_t generation);
    void StartCurrentClip();
    void Cleanup();
    void StopTrack();

    IAudioMiddleware& _audio;
    IBankAssets& _assets;
    std::vector<MusicBankInfo> _musicBanks;
    std::function<void(bool)> _toggleLoading;
    std::optional<TrackInfo> _current;
    // The reference of the last track cleaned up, so the chooser can avoid repeating it.
    std::optional<TrackRef> _lastTrack;
    bool _bankAttached = false;
    std::uint64_t _generation = 0;
    EMode _mode = EMode::None;
    float _volumeMax = 0.5f;
    ChooseTrackFunc _chooseTrack;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::shared_ptr<std::function<void(std::size_t)>> _startChain;
};

// The engine-audio fallback's data: which plain clips stand for a middleware event.
enum class EClipType : std::int32_t { Single = 0, MultiRandom = 1, MultiNamed = 2 };

struct NamedClipEntry {
    std::string Name;
    std::string Clip;
};

struct EventInfo {
    EventId Event;
    std::string Comment;
    bool Is3D = false;
    bool IsOneShot = false;
    bool IsStream = false;
    float MinDistance = 0;
    float MaxDistance = 0;
    EClipType Type = EClipType::Single;
    std::string Clip; // empty: no clip
    std::vector<std::string> Clips;
    std::string ClipsNamedVar;
    std::vector<NamedClipEntry> ClipsNamed;

    bool IsSingle() const noexcept { return Type == EClipType::Single; }
    bool IsMultiRandom() const noexcept { return Type == EClipType::MultiRandom; }
    bool IsMultiNamed() const noexcept { return Type == EClipType::MultiNamed; }
    bool HaveNoClips() const;
};

class ClipBank {
public:
    std::string Bus;
    std::vector<EventInfo> Events;

    // The index of the event (the later one of duplicates), or -1. The lookup is built on the
    // first call, so Events is fixed from then on.
    std::int32_t FindEvent(const EventId& event) const;

private:
    mutable std::optional<std::map<EventId, std::int32_t>> _cache;
};

} // namespace Platform::Client::Audio
