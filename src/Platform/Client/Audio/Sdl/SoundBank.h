#pragma once
// A sound bank of the content pack: a JSON document naming its buses and its events, each event
// a WAV or OGG file below the pack's sound folder, played on a bus, with the files its labelled
// parameters switch to (docs/sound-banks.md). Parsing checks everything a player would trip over
// later, so a bank that loads plays.

#include <map>
#include <string>
#include <vector>

#include "Platform/Client/Audio/AudioMiddleware.h"

namespace Platform::Client::Audio::Sdl {

inline constexpr const char* kMasterBus = "bus:/";

struct SoundEvent {
    EventId Id;
    std::string Name; // for messages; the id's text when the bank gives none
    std::string File;
    std::string Bus = kMasterBus;
    float Volume = 1.0f;
    bool Loop = false;
    int FadeOutMs = 0;
    // parameter name -> label -> file
    std::map<std::string, std::map<std::string, std::string>> Parameters;
};

struct SoundBank {
    std::vector<std::string> Buses;
    std::vector<SoundEvent> Events;

    // Throws Sys::FormatException naming the bank and the place ("bank 'Main': events[1].file:
    // ...") when the bytes are not a bank.
    static SoundBank Parse(const std::string& bankName, const std::string& bytes);
    // Every file the bank's events name, each once, sorted.
    std::vector<std::string> Files() const;
};

} // namespace Platform::Client::Audio::Sdl
