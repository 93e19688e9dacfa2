/*
 * Simulates an audio back end in memory, with Calls keeping the order of the recorded operations
 * as text. Bank bytes and bus paths have to be defined first, since LoadBank and GetBus throw for
 * unknown ones. CreateInstance then searches the loaded banks, and calls that take an instance
 * handle go through Find or FindMutable, which hide released instances.
 */
#include "Platform/Client/Audio/RecordingAudioMiddleware.h"

#include <algorithm>
#include <stdexcept>

namespace Platform::Client::Audio {

void RecordingAudioMiddleware::LoadBank(const std::string& name, const std::string& bytes, bool loadSampleData)
{
    // Checked before anything is stored, so a failed load leaves Calls, LoadedBanks and
    // _loadedBytes as they were.
    if (_bankContents.count(bytes) == 0)
        throw std::runtime_error("Not a bank: '" + name + "'");
    Calls.push_back("load bank " + name + (loadSampleData ? " with samples" : ""));
    LoadedBanks.insert(name);
    _loadedBytes[name] = bytes;
}

// Instances made from the bank stay live after this; only the search in CreateInstance loses the
// bank.
void RecordingAudioMiddleware::UnloadBank(const std::string& name)
{
    Calls.push_back("unload bank " + name);
    LoadedBanks.erase(name);
    _loadedBytes.erase(name);
}

EventInstance RecordingAudioMiddleware::CreateInstance(const EventId& event)
{
    // Banks are searched in name order, and the first one that holds the event wins. The lookup by
    // bytes finds an entry because LoadBank accepts only defined banks.
    for (const auto& [name, bytes] : _loadedBytes) {
        const auto& events = _bankContents[bytes];
        if (std::find(events.begin(), events.end(), event) != events.end()) {
            // Handles count up from 1 and are not reused, so 0 stays invalid and an old handle
            // cannot reach a newer instance.
            const EventInstance instance{_nextHandle++};
            Instance created;
            created.Event = event;
            _instances[instance.Handle] = created;
            Calls.push_back("create " + event.ToString());
            return instance;
        }
    }
    Calls.push_back("create failed " + event.ToString());
    return {};
}

// A released instance keeps its map entry with Released set. Its handle gives null here, so the
// callers change nothing and add nothing to Calls.
RecordingAudioMiddleware::Instance* RecordingAudioMiddleware::FindMutable(EventInstance instance)
{
    const auto found = _instances.find(instance.Handle);
    return found == _instances.end() || found->second.Released ? nullptr : &found->second;
}

const RecordingAudioMiddleware::Instance* RecordingAudioMiddleware::Find(EventInstance instance) const
{
    const auto found = _instances.find(instance.Handle);
    return found == _instances.end() || found->second.Released ? nullptr : &found->second;
}

bool RecordingAudioMiddleware::IsValid(EventInstance instance) const { return Find(instance) != nullptr; }

float RecordingAudioMiddleware::GetVolume(EventInstance instance) const
{
    const Instance* found = Find(instance);
    return found ? found->Volume : 0.0f;
}

void RecordingAudioMiddleware::SetVolume(EventInstance instance, float volume)
{
    if (Instance* found = FindMutable(instance))
        found->Volume = volume;
}

void RecordingAudioMiddleware::Start(EventInstance instance)
{
    if (Instance* found = FindMutable(instance)) {
        found->State = PlaybackState::Playing;
        Calls.push_back("start " + found->Event.ToString());
    }
}

void RecordingAudioMiddleware::Stop(EventInstance instance, StopMode mode)
{
    if (Instance* found = FindMutable(instance)) {
        // No timer runs a fade-out to its end: the state stays Stopping until EndInstance, an
        // immediate Stop or a new Start changes it.
        found->State = mode == StopMode::Immediate ? PlaybackState::Stopped : PlaybackState::Stopping;
        Calls.push_back("stop " + found->Event.ToString());
    }
}

void RecordingAudioMiddleware::Release(EventInstance instance)
{
    if (Instance* found = FindMutable(instance)) {
        found->Released = true;
        Calls.push_back("release " + found->Event.ToString());
    }
}

PlaybackState RecordingAudioMiddleware::GetPlaybackState(EventInstance instance) const
{
    const Instance* found = Find(instance);
    return found ? found->State : PlaybackState::Stopped;
}

void RecordingAudioMiddleware::SetParameterByNameWithLabel(EventInstance instance, const std::string& name,
                                                           const std::string& label)
{
    // Labels are kept as state and not added to Calls; a test reads them through Find.
    if (Instance* found = FindMutable(instance))
        found->Labels[name] = label;
}

Bus RecordingAudioMiddleware::GetBus(const std::string& path)
{
    const auto found = std::find(_busPaths.begin(), _busPaths.end(), path);
    if (found == _busPaths.end())
        throw std::runtime_error("No bus '" + path + "'");
    // The handle is the index plus one, which keeps 0 invalid: the second path defined has index 1
    // and gets handle 2, and SetBusVolume subtracts the one again.
    return Bus{static_cast<std::uint64_t>(found - _busPaths.begin()) + 1};
}

void RecordingAudioMiddleware::SetBusVolume(Bus bus, float volume)
{
    if (bus.Handle == 0 || bus.Handle > _busPaths.size())
        throw std::runtime_error("Invalid bus handle");
    BusVolumes[_busPaths[bus.Handle - 1]] = volume;
}

// Only the id is noted. No bank is consulted and no instance is made, so Live does not change.
void RecordingAudioMiddleware::PlayOneShot(const EventId& event, const Sys::Vector3&)
{
    Calls.push_back("one-shot " + event.ToString());
}

void RecordingAudioMiddleware::MuteAllEvents(bool mute)
{
    Muted = mute;
    Calls.push_back(mute ? "mute" : "unmute");
}

void RecordingAudioMiddleware::SetGlobalPause(bool paused)
{
    Paused = paused;
    Calls.push_back(paused ? "pause" : "resume");
}

// Adds nothing to Calls, because this end is scripted by the test and not requested by the game.
void RecordingAudioMiddleware::EndInstance(EventInstance instance)
{
    if (Instance* found = FindMutable(instance))
        found->State = PlaybackState::Stopped;
}

std::vector<EventInstance> RecordingAudioMiddleware::Live() const
{
    std::vector<EventInstance> live;
    for (const auto& [handle, instance] : _instances)
        if (!instance.Released)
            live.push_back({handle});
    return live;
}

} // namespace Platform::Client::Audio
