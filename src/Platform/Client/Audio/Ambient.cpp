/*
 * Drives one event instance by labels: the first non-empty label creates and starts it, later ones
 * only change its parameter, and an empty one fades it out but keeps the instance for the next
 * label.
 */
#include "Platform/Client/Audio/Ambient.h"

#include <exception>

#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Client::Audio {

Ambient::Ambient(IAudioMiddleware& audio, EventId data, std::string parameterName)
    : _audio(audio), _data(data), _parameterName(std::move(parameterName))
{
}

void Ambient::Set(const std::string& value)
{
    if (value == _mode)
        return;
    if (!_audio.IsValid(_instance)) {
        try {
            _instance = _audio.CreateInstance(_data);
        } catch (...) {
            Core::Log::Error(std::current_exception());
        }
        // Covers both a throw and an invalid result. _mode stays unchanged, so the same label can
        // be tried again.
        if (!_audio.IsValid(_instance)) {
            Core::Log::Error("No instance of the ambience event " + _data.ToString() + " could be made.");
            return;
        }
    }
    Core::Log::Message(value);
    if (value.empty()) {
        _audio.Stop(_instance, StopMode::AllowFadeOut);
    } else {
        // Set before Start, so that the loop begins with the right label.
        _audio.SetParameterByNameWithLabel(_instance, _parameterName, value);
        if (_mode.empty())
            _audio.Start(_instance);
    }
    _mode = value;
}

void Ambient::Release()
{
    if (!_audio.IsValid(_instance))
        return;
    // Stop comes first, because Release makes the handle invalid.
    _audio.Stop(_instance, StopMode::Immediate);
    _audio.Release(_instance);
    _instance = {};
}

} // namespace Platform::Client::Audio
