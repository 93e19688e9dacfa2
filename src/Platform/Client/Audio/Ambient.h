#pragma once
// One looping ambience whose character follows where the player is: a labelled parameter of the
// audio event switches it, an empty label fades it out. The scene context that creates it
// releases it when it leaves.

#include <string>

#include "Platform/Client/Audio/AudioMiddleware.h"

namespace Platform::Client::Audio {

class Ambient {
public:
    Ambient(IAudioMiddleware& audio, EventId data, std::string parameterName);
    Ambient(const Ambient&) = delete;
    Ambient& operator=(const Ambient&) = delete;

    // Switches to the label; an empty one silences the loop. The same label again does nothing.
    void Set(const std::string& value);
    // Stops at once and frees the instance.
    void Release();

    const std::string& Mode() const noexcept { return _mode; }

private:
    IAudioMiddleware& _audio;
    EventId _data;
    std::string _parameterName;
    EventInstance _instance;
    std::string _mode;
};

} // namespace Platform::Client::Audio
