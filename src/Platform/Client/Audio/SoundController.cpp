/*
 * Runs music as a state machine, beside a scripted asset source, a random track choice and lookups
 * in clip data. Play and Stop set the mode and the chooser, and Update carries the work on: Pull
 * asks the chooser for a track and requests its bank, Pending waits for OnTrackLoaded, FadeIn and
 * FadeOut move the volume, and Playing watches for the end. A finished track leads back to Pull.
 * _current holds the one track in hand, and Cleanup gives back its instance and its bank.
 */
#include "Platform/Client/Audio/SoundController.h"

#include <algorithm>
#include <exception>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Client::Audio {

// An asset that needs no loading is answered before Load returns, so callers must have their state
// ready beforehand. Others wait in the queue until Complete is called for them.
void ScriptedBankAssets::Load(const std::string& assetRef, Loaded done)
{
    if (!NeedsLoading(assetRef)) {
        ++Loaded_[assetRef];
        done(true, Bytes[assetRef], assetRef);
        return;
    }
    Waiting.emplace_back(assetRef, std::move(done));
}

// Each call is recorded, even for an asset that is not held. The count falls by one per release,
// so after two loads one release still leaves the asset loaded.
void ScriptedBankAssets::Release(const std::string& assetRef)
{
    Released.push_back(assetRef);
    const auto found = Loaded_.find(assetRef);
    if (found != Loaded_.end() && --found->second <= 0)
        Loaded_.erase(found);
}

// Answers only the oldest waiting request for the asset; two requests need two calls. A failure
// passes empty bytes and adds no reference.
void ScriptedBankAssets::Complete(const std::string& assetRef, bool succeeded)
{
    const auto found = std::find_if(Waiting.begin(), Waiting.end(), [&](const auto& w) { return w.first == assetRef; });
    if (found == Waiting.end())
        return;
    // Taken out of the queue before it is called, because the callback may call Load again and so
    // change Waiting.
    Loaded done = std::move(found->second);
    Waiting.erase(found);
    if (succeeded)
        ++Loaded_[assetRef];
    done(succeeded, succeeded ? Bytes[assetRef] : std::string(), assetRef);
}

// Draws among the tracks other than the previous one: from A, B, C after B, draw gets 2 and must
// return 0 (A) or 1 (C). A track listed twice counts twice. With no other track the previous one
// is returned, which is empty if there was none.
std::optional<TrackRef> Soundtrack::ChooseTrack(const std::vector<TrackRef>& tracks,
                                                const std::optional<TrackRef>& trackPrev, const Draw& draw)
{
    std::vector<TrackRef> candidates;
    for (const auto& track : tracks)
        if (!trackPrev || track != *trackPrev)
            candidates.push_back(track);
    if (candidates.empty())
        return trackPrev;
    return candidates[static_cast<std::size_t>(draw(static_cast<std::int32_t>(candidates.size())))];
}

SoundController::SoundController(IAudioMiddleware& audio, IBankAssets& assets, std::vector<std::string> startBanks,
                                 std::vector<MusicBankInfo> musicBanks, std::function<void(bool)> toggleLoading)
    : _audio(audio), _assets(assets), _musicBanks(std::move(musicBanks)), _toggleLoading(std::move(toggleLoading))
{
    auto banks = std::make_shared<std::vector<std::string>>(std::move(startBanks));
    // Each bank loads after the one before it; the chain ends at the first failure, or when the
    // controller is gone.
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    // Callbacks may arrive after the controller is destroyed. They test this weak pointer before
    // touching any member.
    std::weak_ptr<bool> alive = _alive;
    *next = [this, banks, alive, weakNext = std::weak_ptr<std::function<void(std::size_t)>>(next)](std::size_t index) {
        if (index >= banks->size() || alive.expired())
            return;
        const std::string asset = (*banks)[index];
        _assets.Load(asset, [this, asset, index, alive, weakNext](bool ok, const std::string& bytes, const std::string&) {
            if (alive.expired())
                return;
            if (!ok) {
                Core::Log::Message("Failed to load bank asset");
                return;
            }
            try {
                _audio.LoadBank(asset, bytes, false);
            } catch (...) {
                Core::Log::Message("Failed to load bank asset");
                return;
            }
            if (auto chain = weakNext.lock())
                (*chain)(index + 1);
        });
    };
    _startChain = next;
    (*next)(0);
}

// Stopping the track calls the middleware and the assets, so both must outlive the controller.
SoundController::~SoundController()
{
    *_alive = false;
    StopTrack();
}

// Exceptions, such as the one the SDL middleware throws for an undeclared bus, are logged and go
// no further.
void SoundController::SetBusVolume(IAudioMiddleware& audio, float value, const char* busName)
{
    try {
        audio.SetBusVolume(audio.GetBus(busName), value);
    } catch (...) {
        Core::Log::Error(std::current_exception());
    }
}

bool SoundController::IsPlaying() const
{
    return _current && _audio.IsValid(_current->Instance) &&
           _audio.GetPlaybackState(_current->Instance) == PlaybackState::Playing;
}

float SoundController::Volume() const
{
    return _current && _audio.IsValid(_current->Instance) ? _audio.GetVolume(_current->Instance) : 0.0f;
}

void SoundController::SetVolume(float volume)
{
    if (_current && _audio.IsValid(_current->Instance))
        _audio.SetVolume(_current->Instance, volume);
}

// Gives the mode that would end the present state, without entering it: a track that may be
// sounding is faded out, anything else goes straight to Pull.
SoundController::EMode SoundController::PlayingStopMode() const noexcept
{
    switch (_mode) {
    case EMode::FadeIn:
    case EMode::FadeOut:
    case EMode::Playing: return EMode::FadeOut;
    default: return EMode::Pull;
    }
}

void SoundController::Update(float dt)
{
    const float max = _volumeMax;
    switch (_mode) {
    case EMode::FadeIn:
        if (!_current)
            return;
        // The step is a share of the maximum, so a full fade-in takes 4 units of dt at any
        // maximum: with 0.8 and dt 0.1 it adds 0.02. Clamping lands exactly on the maximum, and
        // the next call changes to Playing.
        if (const float v = Volume(); v < max)
            SetVolume(std::min(max, v + max * 0.25f * dt));
        else
            _mode = EMode::Playing;
        return;
    case EMode::FadeOut:
        if (!_current)
            return;
        // Twice as fast as the fade-in, 2 units of dt from the maximum. An instance that has
        // become invalid reads as volume 0 and is stopped here too.
        if (const float v = Volume(); v > 0)
            SetVolume(std::max(0.0f, v - max * 0.5f * dt));
        else
            StopTrack();
        return;
    case EMode::Pull: DoPull(); return;
    case EMode::Playing:
        if (!_current || !IsPlaying())
            StopTrack();
        return;
    case EMode::None:
    case EMode::Pending: return;
    }
}

// Runs one choice and ends in None or Pending, unless the load answers at once and OnTrackLoaded
// has already moved the mode on.
void SoundController::DoPull()
{
    if (!_chooseTrack || _volumeMax < SilenceThreshold) {
        _mode = EMode::None;
        return;
    }
    // The ended track is cleaned up before the next choice, so the chooser is told the last
    // track played: otherwise a list of several tracks could repeat one back to back.
    const std::optional<TrackRef> previous = _current ? std::optional<TrackRef>(_current->Reference) : _lastTrack;
    const std::optional<TrackRef> choice = _chooseTrack(previous);
    if (_current && (!choice || *choice != _current->Reference))
        Cleanup();
    if (_current) {
        _mode = EMode::None;
        return;
    }
    if (!choice) {
        // Nothing to play: stay silent rather than ask again every frame.
        Core::Log::Error("No track chosen");
        _mode = EMode::None;
        return;
    }
    const auto bank = std::find_if(_musicBanks.begin(), _musicBanks.end(), [&](const MusicBankInfo& info) {
        return std::find(info.References.begin(), info.References.end(), *choice) != info.References.end();
    });
    if (bank == _musicBanks.end()) {
        Core::Log::Error(Sys::Format("No music bank holds track {0}", choice->ToString()));
        _mode = EMode::None;
        return;
    }
    // The track, mode and generation are set before Load, because the answer can come inside that
    // call and OnTrackLoaded compares against them.
    _current = TrackInfo{*choice, {}, bank->BankAsset};
    _mode = EMode::Pending;
    // Tells apart two requests for the same bank: if request 1 was dropped and request 2 is
    // waiting, a late answer carrying 1 is not taken for the current one.
    const std::uint64_t generation = ++_generation;
    const std::string asset = bank->BankAsset;
    if (_assets.NeedsLoading(asset))
        _toggleLoading(true);
    std::weak_ptr<bool> alive = _alive;
    _assets.Load(asset, [this, alive, asset, generation](bool ok, const std::string& bytes, const std::string& name) {
        if (!alive.expired())
            OnTrackLoaded(ok, bytes, name, asset, generation);
    });
}

void SoundController::OnTrackLoaded(bool succeeded, const std::string& bytes, const std::string& debugName,
                                    const std::string& bankAsset, std::uint64_t generation)
{
    _toggleLoading(false);
    if (!succeeded) {
        Core::Log::Error("Failed to load track (" + debugName + ")");
        _mode = EMode::Pull;
        return;
    }
    const bool ours = _current && _current->BankAsset == bankAsset && generation == _generation;
    if (!ours) {
        // The track that asked for this bank is gone and its clean-up released nothing yet held:
        // give the reference back now, or the bank would stay loaded for good.
        _assets.Release(bankAsset);
        // Pending here belongs to a newer request that is still waiting, so it must not be
        // disturbed.
        if (_mode != EMode::Pending)
            _mode = EMode::Pull;
        return;
    }
    // Play and Stop move a waiting request to Pull, so its late answer starts nothing.
    if (_mode != EMode::Pending) {
        _mode = EMode::Pull;
        return;
    }
    // SetVolumeMax leaves a waiting request alone, so a maximum lowered during the load is noticed
    // here.
    if (_volumeMax < SilenceThreshold) {
        _mode = EMode::Pull;
        return;
    }
    try {
        _audio.LoadBank(bankAsset, bytes, false);
        _bankAttached = true;
    } catch (...) {
        Core::Log::Error(std::current_exception());
        Cleanup();
        _mode = EMode::Pull;
        return;
    }
    StartCurrentClip();
}

void SoundController::StartCurrentClip()
{
    try {
        _current->Instance = _audio.CreateInstance(_current->Reference);
        // Silenced before Start, so that the fade-in begins from 0 instead of a burst at the
        // instance's own volume.
        _audio.SetVolume(_current->Instance, 0);
        _audio.Start(_current->Instance);
    } catch (...) {
        Core::Log::Error(std::current_exception());
    }
    if (!_audio.IsValid(_current->Instance)) {
        Cleanup();
        return;
    }
    _mode = EMode::FadeIn;
}

// Stops before releasing, since a released sound may play on to its end, and unloads the bank
// before giving its asset back. The track is remembered for the next choice. The mode is left to
// the callers.
void SoundController::Cleanup()
{
    if (!_current)
        return;
    if (_audio.IsValid(_current->Instance)) {
        _audio.Stop(_current->Instance, StopMode::Immediate);
        _audio.Release(_current->Instance);
    }
    if (!_current->BankAsset.empty()) {
        _audio.UnloadBank(_current->BankAsset);
        _assets.Release(_current->BankAsset);
    }
    _lastTrack = _current->Reference;
    _current.reset();
    _bankAttached = false;
}

void SoundController::StopTrack()
{
    if (!_current)
        return;
    // Logged before the clean-up, which drops the instance whose volume is read.
    Core::Log::Message(Sys::Format("track={0} volume={1}", _current->Reference.ToString(), Volume()));
    Cleanup();
    _mode = EMode::Pull;
}

// Only records the chooser; Update asks it later. A track that is fading in or playing fades out
// first, and the end of that fade leads to Pull. One already fading out just continues.
void SoundController::Play(ChooseTrackFunc chooseTrack, bool fadeOut)
{
    if (_current && IsPlaying()) {
        if (!fadeOut) {
            StopTrack();
        } else if (_mode == EMode::FadeIn || _mode == EMode::Playing) {
            _mode = EMode::FadeOut;
        } else if (_mode == EMode::None || _mode == EMode::Pending) {
            _mode = EMode::Pull;
        }
    } else {
        _mode = EMode::Pull;
    }
    _chooseTrack = std::move(chooseTrack);
}

void SoundController::Stop(bool fadeOut)
{
    // Cleared first, so that when a fade-out ends in Pull, DoPull finds no chooser and settles in
    // None.
    _chooseTrack = nullptr;
    if (_mode == EMode::Pending) {
        _mode = EMode::Pull;
        return;
    }
    if (fadeOut) {
        _mode = EMode::FadeOut;
        return;
    }
    StopTrack();
    // StopTrack leaves Pull behind; this overrides it.
    _mode = EMode::None;
}

void SoundController::SetVolumeMax(float value)
{
    if (!_current)
        return;
    const bool playing = IsPlaying();
    if (playing) {
        // Keeps the place within a running fade: at 0.4 of 0.8, a new maximum of 0.4 gives 0.2. An
        // old maximum of 0 would divide by zero, so the ratio is then 1.
        const float ratio = _volumeMax > 0 ? Volume() / _volumeMax : 1.0f;
        SetVolume(ratio * value);
    }
    _volumeMax = value;
    if (_mode == EMode::Pending)
        return;
    if (playing && value < SilenceThreshold)
        StopTrack();
    else if (!playing)
        _mode = EMode::Pull;
}

// Empty strings count as no clip, so a list of two empty names still gives true.
bool EventInfo::HaveNoClips() const
{
    if (!Clip.empty())
        return false;
    if (std::any_of(Clips.begin(), Clips.end(), [](const std::string& clip) { return !clip.empty(); }))
        return false;
    return std::none_of(ClipsNamed.begin(), ClipsNamed.end(),
                        [](const NamedClipEntry& entry) { return !entry.Clip.empty(); });
}

// The first call builds an index that later calls reuse, so changes to Events after that are not
// seen while it stands. If an event is listed twice the later position wins: A, B, A gives 2 for
// A. An unknown event gives -1. Being const does not make the first call free of writes, so
// threads sharing a bank need their own locking.
std::int32_t ClipBank::FindEvent(const EventId& event) const
{
    if (!_cache) {
        _cache.emplace();
        for (std::size_t i = 0; i < Events.size(); ++i)
            (*_cache)[Events[i].Event] = static_cast<std::int32_t>(i);
    }
    const auto found = _cache->find(event);
    return found == _cache->end() ? -1 : found->second;
}

} // namespace Platform::Client::Audio
