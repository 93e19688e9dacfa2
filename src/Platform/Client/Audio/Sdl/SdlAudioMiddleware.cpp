/*
 * Plays bank events through SDL_mixer. LoadBank registers events and buses, CreateInstance makes a
 * handle for an event, and Play decodes its file and puts it on a mixer channel. No callback
 * reports the end of a sound: Sounding asks the mixer when needed, and Prune drops released
 * instances that are no longer heard. Volumes are stored per instance and per bus, and
 * ComputeVolume combines them again after a change. If the options allow it, a missing device
 * leads to a silent mode that keeps handles and states but plays nothing.
 */
#include "Platform/Client/Audio/Sdl/SdlAudioMiddleware.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Client::Audio::Sdl {

namespace {

// The mixer's channels and volumes are process-wide, so two middlewares would steal each other's
// channels.
std::atomic<bool> gMixerTaken{false};

// NaN, infinities and negative numbers become 0. Values above 1 pass, because ComputeVolume clamps
// only the final product: with an event volume of 1, an instance at 2.0 under a bus at 0.5 plays
// at full volume.
float Sanitized(float volume) { return std::isfinite(volume) && volume > 0.0f ? volume : 0.0f; }

// Makes "bus:/Music/" and "bus:/Music" the same bus. The length test keeps the slash that belongs
// to the master path itself.
std::string TrimmedBus(std::string path)
{
    while (path.size() > std::string(kMasterBus).size() && path.back() == '/')
        path.pop_back();
    return path;
}

// The mixer marks a paused channel with the tick count of the pause, so a pause in SDL's first
// millisecond (or at the count's wrap) would mark nothing and the channel would play on.
void PauseChannels(int channel)
{
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    Mix_Pause(channel);
}

} // namespace

SdlAudioMiddleware::SdlAudioMiddleware(SdlAudioOptions options) : _options(std::move(options))
{
    // The master bus takes index 0, so its handle is 1 even before a bank is loaded.
    _busPaths.push_back(kMasterBus);
    std::string failure;
    // exchange takes the mixer and reports in one step whether it was already taken, so two
    // objects cannot both win. On this branch the flag belongs to the other object and must stay
    // set.
    if (gMixerTaken.exchange(true)) {
        failure = "audio: the mixer is already in use by another audio back end";
    } else {
        _mixerOpen = false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("audio: cannot start SDL's audio: ") + SDL_GetError();
        } else {
            _audioStarted = true;
            // The OGG decoder is optional: a bank of WAV files plays without it.
            Mix_Init(MIX_INIT_OGG);
            if (Mix_OpenAudio(_options.Frequency, MIX_DEFAULT_FORMAT, _options.OutputChannels,
                              _options.ChunkSamples) != 0) {
                failure = std::string("audio: cannot open the audio device: ") + SDL_GetError();
            } else {
                _mixerOpen = true;
                const int channels = Mix_AllocateChannels(std::max(1, _options.MixerChannels));
                _channelOwner.assign(static_cast<std::size_t>(channels), 0);
            }
        }
        // What was started is undone here, because the destructor does not run when a constructor
        // throws. Clearing the flag lets a later object try again.
        if (!_mixerOpen) {
            if (_audioStarted) {
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                _audioStarted = false;
            }
            gMixerTaken = false;
        }
    }
    if (!failure.empty()) {
        if (_options.IfNoDevice == SdlAudioOptions::WithoutDevice::Fail)
            throw AudioDeviceError(failure);
        Core::Log::Warning(failure + "; running without sound");
        _silent = true;
    }
}

SdlAudioMiddleware::~SdlAudioMiddleware()
{
    if (!_mixerOpen)
        return;
    // The order matters: channels stop first, then instances and banks give up their shares of the
    // chunks, and only then does the mixer close, so no chunk is freed after it.
    Mix_HaltChannel(-1);
    _instances.clear();
    _banks.clear(); // frees the chunks, which nothing plays any more
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gMixerTaken = false;
}

void SdlAudioMiddleware::LoadBank(const std::string& name, const std::string& bytes, bool loadSampleData)
{
    // The same bytes under the same name are accepted as already loaded, without decoding samples
    // now. Different bytes are refused, since live instances may point into the loaded bank.
    if (const auto loaded = _banks.find(name); loaded != _banks.end()) {
        if (loaded->second.Bytes == bytes)
            return;
        throw Sys::InvalidOperationException("bank '" + name + "': another bank is loaded under this name");
    }
    // Until the emplace below, the work is done on a local bank, so a throw leaves the loaded
    // banks, events and buses unchanged.
    LoadedBank bank{bytes, SoundBank::Parse(name, bytes), {}};
    for (const auto& event : bank.Description.Events)
        if (const auto other = _events.find(event.Id); other != _events.end())
            throw Sys::FormatException("bank '" + name + "': the event " + event.Id.ToString("N") +
                                       " is in the loaded bank '" + other->second.first + "' already");
    for (const auto& file : bank.Description.Files()) {
        const auto path = _options.SoundFolder / file;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            throw Sys::FileNotFoundException("bank '" + name + "': the sound file '" + path.string() +
                                                 "' does not exist",
                                             path.string());
        // An empty slot, filled by Chunk during the preload or at the first play.
        bank.Chunks[file] = nullptr;
    }
    if (loadSampleData && !_silent)
        for (const auto& file : bank.Description.Files())
            if (!Chunk(bank, file))
                throw Sys::FormatException("bank '" + name + "': cannot decode '" + file + "': " + Mix_GetError());

    auto& stored = _banks.emplace(name, std::move(bank)).first->second;
    // The pointers have to lead to the stored events, not to the local bank that was moved from.
    // They hold until UnloadBank erases the bank.
    for (const auto& event : stored.Description.Events)
        _events[event.Id] = {name, &event};
    // Paths are not added twice, and unloading removes none, so a bus handle, which is a position
    // in this list, keeps its meaning.
    for (const auto& bus : stored.Description.Buses)
        if (std::find(_busPaths.begin(), _busPaths.end(), bus) == _busPaths.end())
            _busPaths.push_back(bus);
}

void SdlAudioMiddleware::UnloadBank(const std::string& name)
{
    const auto bank = _banks.find(name);
    if (bank == _banks.end())
        return;
    // Instances point to their event inside the bank, so they are halted and erased before it
    // goes, released ones included. Their handles are invalid afterwards.
    for (auto it = _instances.begin(); it != _instances.end();) {
        if (it->second.BankName == name) {
            Halt(it->second);
            it = _instances.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& event : bank->second.Description.Events)
        _events.erase(event.Id);
    _banks.erase(bank);
}

EventInstance SdlAudioMiddleware::CreateInstance(const EventId& event)
{
    Prune();
    const auto found = _events.find(event);
    if (found == _events.end())
        return {};
    Instance instance;
    instance.Handle = _nextHandle++;
    instance.BankName = found->second.first;
    instance.Event = found->second.second;
    instance.File = instance.Event->File;
    const EventInstance created{instance.Handle};
    _instances.emplace(created.Handle, std::move(instance));
    return created;
}

SdlAudioMiddleware::Instance* SdlAudioMiddleware::Find(EventInstance instance)
{
    const auto found = _instances.find(instance.Handle);
    return found == _instances.end() || found->second.Released ? nullptr : &found->second;
}

const SdlAudioMiddleware::Instance* SdlAudioMiddleware::Find(EventInstance instance) const
{
    const auto found = _instances.find(instance.Handle);
    return found == _instances.end() || found->second.Released ? nullptr : &found->second;
}

bool SdlAudioMiddleware::IsValid(EventInstance instance) const { return Find(instance) != nullptr; }

float SdlAudioMiddleware::GetVolume(EventInstance instance) const
{
    const Instance* found = Find(instance);
    return found ? found->Volume : 0.0f;
}

void SdlAudioMiddleware::SetVolume(EventInstance instance, float volume)
{
    if (Instance* found = Find(instance)) {
        found->Volume = Sanitized(volume);
        ApplyVolume(*found);
    }
}

// Decodes a file on first use and keeps it in the bank. A failure returns null and is not
// remembered, so the next call tries again.
std::shared_ptr<Mix_Chunk> SdlAudioMiddleware::Chunk(LoadedBank& bank, const std::string& file)
{
    auto& chunk = bank.Chunks[file];
    if (!chunk) {
        const auto path = (_options.SoundFolder / file).string();
        // The mixer leaves the file open when it cannot decode it, so the file is closed here.
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        if (!source)
            return nullptr;
        Mix_Chunk* decoded = Mix_LoadWAV_RW(source, 0);
        SDL_RWclose(source);
        if (decoded)
            chunk = std::shared_ptr<Mix_Chunk>(decoded, Mix_FreeChunk);
    }
    return chunk;
}

void SdlAudioMiddleware::Play(Instance& instance)
{
    // Started is set only in silent mode; otherwise the mixer itself is asked what is playing.
    if (_silent) {
        instance.Started = true;
        return;
    }
    auto chunk = Chunk(_banks.at(instance.BankName), instance.File);
    if (!chunk) {
        WarnOnce("audio: cannot decode '" + instance.File + "' of event '" + instance.Event->Name +
                 "': " + Mix_GetError());
        return;
    }
    // A playing instance keeps its channel; any other takes a free one.
    const int wanted = Sounding(instance) ? instance.Channel : -1;
    // As a channel, -1 asks for any free one; as a loop count, it repeats without end, while 0
    // plays the file once.
    const int channel = Mix_PlayChannel(wanted, chunk.get(), instance.Event->Loop ? -1 : 0);
    if (channel < 0) {
        WarnOnce("audio: no free mixer channel for event '" + instance.Event->Name + "'");
        instance.Channel = -1;
        return;
    }
    const auto slot = static_cast<std::size_t>(channel);
    if (const std::uint64_t previous = _channelOwner[slot]; previous != 0)
        if (const auto owner = _instances.find(previous); owner != _instances.end() && &owner->second != &instance)
            owner->second.Channel = -1; // it had finished: a free channel is one whose sound ended
    _channelOwner[slot] = instance.Handle;
    instance.Channel = channel;
    instance.Playing = std::move(chunk);
    // Comes after Channel and Playing are set, because ApplyVolume checks Sounding. The mixer
    // channel still has the volume of its former sound, so each play has to set it.
    ApplyVolume(instance);
    // Mix_Pause affects only channels already playing, so a sound started during a global pause
    // must be paused separately.
    if (_paused)
        PauseChannels(channel);
}

void SdlAudioMiddleware::Halt(Instance& instance)
{
    instance.Started = false;
    // Checked first, so that a channel which has meanwhile passed to another sound is not cut off.
    if (Sounding(instance))
        Mix_HaltChannel(instance.Channel);
    if (instance.Channel >= 0)
        _channelOwner[static_cast<std::size_t>(instance.Channel)] = 0;
    instance.Channel = -1;
    instance.Playing.reset();
}

void SdlAudioMiddleware::Start(EventInstance instance)
{
    Prune();
    if (Instance* found = Find(instance))
        Play(*found);
}

void SdlAudioMiddleware::Stop(EventInstance instance, StopMode mode)
{
    Instance* found = Find(instance);
    if (!found)
        return;
    found->Started = false;
    if (!Sounding(*found))
        return;
    // A fading instance keeps its channel and chunk, so its state reads Stopping until the mixer
    // is done. Without a fade time in the event, AllowFadeOut halts at once too.
    if (mode == StopMode::AllowFadeOut && found->Event->FadeOutMs > 0)
        Mix_FadeOutChannel(found->Channel, found->Event->FadeOutMs);
    else
        Halt(*found);
}

// The handle is invalid from here on, but a sound still playing goes on. A looping event therefore
// has to be stopped before its release.
void SdlAudioMiddleware::Release(EventInstance instance)
{
    if (Instance* found = Find(instance)) {
        found->Released = true;
        Prune();
    }
}

// The channel number outlives the sound, so the chunk is compared too: if channel 3 now plays a
// different file, the answer is false. The mixer counts a paused channel as playing, so Prune
// keeps paused sounds.
bool SdlAudioMiddleware::Sounding(const Instance& instance) const
{
    return instance.Channel >= 0 && Mix_Playing(instance.Channel) != 0 &&
           Mix_GetChunk(instance.Channel) == instance.Playing.get();
}

PlaybackState SdlAudioMiddleware::GetPlaybackState(EventInstance instance) const
{
    const Instance* found = Find(instance);
    if (!found)
        return PlaybackState::Stopped;
    // No sound ends by itself in silent mode: a started event reads Playing until it is stopped.
    if (_silent)
        return found->Started ? PlaybackState::Playing : PlaybackState::Stopped;
    if (!Sounding(*found))
        return PlaybackState::Stopped;
    return Mix_FadingChannel(found->Channel) == MIX_FADING_OUT ? PlaybackState::Stopping : PlaybackState::Playing;
}

void SdlAudioMiddleware::SetParameterByNameWithLabel(EventInstance instance, const std::string& name,
                                                     const std::string& label)
{
    Instance* found = Find(instance);
    if (!found)
        return;
    const auto parameter = found->Event->Parameters.find(name);
    if (parameter == found->Event->Parameters.end() || parameter->second.count(label) == 0) {
        WarnOnce("audio: event '" + found->Event->Name + "' has no label '" + label + "' of parameter '" + name + "'");
        return;
    }
    const std::string& file = parameter->second.at(label);
    // Labels that lead to the current file do not restart it.
    if (file == found->File)
        return;
    found->File = file;
    // A sounding instance switches at once, on its own channel and from the start of the new file.
    // A stopped or fading one only remembers the file for its next Start.
    if (Sounding(*found) && Mix_FadingChannel(found->Channel) != MIX_FADING_OUT)
        Play(*found);
}

Bus SdlAudioMiddleware::GetBus(const std::string& path)
{
    const std::string trimmed = TrimmedBus(path);
    // _busPaths also remembers buses of unloaded banks, so the path must be the master or be
    // declared by a bank loaded now.
    bool declared = trimmed == kMasterBus;
    for (const auto& [name, bank] : _banks) {
        const auto& buses = bank.Description.Buses;
        declared = declared || std::find(buses.begin(), buses.end(), trimmed) != buses.end();
    }
    if (!declared)
        throw Sys::ArgumentException("No loaded bank declares the bus '" + path + "'", "path");
    const auto at = std::find(_busPaths.begin(), _busPaths.end(), trimmed);
    return Bus{static_cast<std::uint64_t>(at - _busPaths.begin()) + 1};
}

void SdlAudioMiddleware::SetBusVolume(Bus bus, float volume)
{
    if (bus.Handle == 0 || bus.Handle > _busPaths.size())
        throw Sys::ArgumentException("Invalid bus handle " + std::to_string(bus.Handle), "bus");
    _busVolumes[_busPaths[bus.Handle - 1]] = Sanitized(volume);
    // A bus also scales the buses below it, so all instances are recomputed, not just those
    // directly on this one.
    ApplyAllVolumes();
}

void SdlAudioMiddleware::PlayOneShot(const EventId& event, const Sys::Vector3&)
{
    const EventInstance instance = CreateInstance(event);
    if (!IsValid(instance)) {
        WarnOnce("audio: no loaded bank holds the event " + event.ToString("N"));
        return;
    }
    // Releasing right after the start lets the sound play out without a handle; a later Prune
    // removes the instance once it has ended.
    Start(instance);
    Release(instance);
}

void SdlAudioMiddleware::MuteAllEvents(bool mute)
{
    _muted = mute;
    ApplyAllVolumes();
}

void SdlAudioMiddleware::SetGlobalPause(bool paused)
{
    _paused = paused;
    if (!_mixerOpen)
        return;
    if (paused)
        PauseChannels(-1);
    else
        Mix_Resume(-1);
}

int SdlAudioMiddleware::ComputeVolume(const Instance& instance) const
{
    if (_muted)
        return 0;
    // Buses without a set volume count as 1. An instance at 0.5, an event at 1, its bus at 0.5 and
    // the master at 0.8 give 0.2, and 0.2 * 128 = 25.6 is rounded to 26.
    double volume = static_cast<double>(instance.Volume) * instance.Event->Volume;
    // The bus and each parent up to "bus:/".
    std::string bus = instance.Event->Bus;
    while (true) {
        if (const auto set = _busVolumes.find(bus); set != _busVolumes.end())
            volume *= set->second;
        if (bus == kMasterBus)
            break;
        const auto slash = bus.rfind('/');
        // "bus:/Music/Battle" becomes "bus:/Music" and then "bus:/". A name without a slash also
        // ends at the master, because npos + 1 wraps to 0, so the loop ends.
        bus = slash + 1 <= std::string(kMasterBus).size() ? std::string(kMasterBus) : bus.substr(0, slash);
    }
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

void SdlAudioMiddleware::ApplyVolume(const Instance& instance) const
{
    if (Sounding(instance))
        Mix_Volume(instance.Channel, ComputeVolume(instance));
}

void SdlAudioMiddleware::ApplyAllVolumes() const
{
    // Goes through _instances and not through Find, so released sounds that are still playing
    // follow mute and bus changes too.
    for (const auto& [handle, instance] : _instances)
        ApplyVolume(instance);
}

void SdlAudioMiddleware::Prune()
{
    for (auto it = _instances.begin(); it != _instances.end();) {
        if (it->second.Released && !Sounding(it->second)) {
            // Halt clears the instance's entry in _channelOwner before the instance is erased.
            Halt(it->second);
            it = _instances.erase(it);
        } else {
            ++it;
        }
    }
}

int SdlAudioMiddleware::Channel(EventInstance instance) const
{
    const Instance* found = Find(instance);
    return found && Sounding(*found) ? found->Channel : -1;
}

std::string SdlAudioMiddleware::File(EventInstance instance) const
{
    const Instance* found = Find(instance);
    return found ? found->File : std::string();
}

int SdlAudioMiddleware::MixerVolume(EventInstance instance) const
{
    const int channel = Channel(instance);
    // A volume of -1 only queries the channel and changes nothing.
    return channel < 0 ? 0 : Mix_Volume(channel, -1);
}

void SdlAudioMiddleware::WarnOnce(const std::string& message)
{
    // The whole text is the key, so the same problem with another event or file is still logged
    // once.
    if (_warned.insert(message).second)
        Core::Log::Warning(message);
}

} // namespace Platform::Client::Audio::Sdl
