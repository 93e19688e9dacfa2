/*
 * Moves the options between the preferences store and the places where they act. A setter stores
 * its value before applying it, and Apply pushes all the stored values in one go. The frame rate
 * alone is checked on that path: it is matched against rates derived from the display and may be
 * overwritten in the store.
 */
#include "Meta/Client/Options/GlobalOptions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Runtime/App.h"
#include "Engine/Runtime/Screen.h"
#include "Platform/Client/Audio/SoundController.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"

namespace Meta::Client {

using Platform::Client::Audio::SoundController;

GlobalOptions::GlobalOptions(std::shared_ptr<Platform::Utils::Storage::PreferencesStore> prefs,
                             Platform::Client::Audio::IAudioMiddleware* audio)
    : _prefs(std::move(prefs)), _audio(audio)
{
}

float GlobalOptions::MusicVolume() const { return _prefs->GetFloat(MusicVolumeKey, DefaultVolumeMusic); }

void GlobalOptions::MusicVolume(float value)
{
    _prefs->SetFloat(MusicVolumeKey, value);
    if (_audio)
        SoundController::SetMusicBusesVolume(*_audio, value);
}

float GlobalOptions::SoundsVolume() const { return _prefs->GetFloat(SoundsVolumeKey, DefaultVolumeSounds); }

void GlobalOptions::SoundsVolume(float value)
{
    _prefs->SetFloat(SoundsVolumeKey, value);
    if (_audio)
        SoundController::SetSoundBusesVolume(*_audio, value);
}

// Only a stored 1 reads as on; the default of 1 makes vibration start enabled.
bool GlobalOptions::Vibration() const { return _prefs->GetInt(VibrationKey, 1) == 1; }

void GlobalOptions::Vibration(bool value)
{
    _prefs->SetInt(VibrationKey, value ? 1 : 0);
    Platform::Utils::Vibration::Enabled = value;
}

std::int32_t GlobalOptions::FrameRate() const { return _prefs->GetInt(FrameRateKey, FrameRateUnset); }

void GlobalOptions::FrameRate(std::int32_t value)
{
    _prefs->SetInt(FrameRateKey, value);
    ApplyFrameRate(value);
}

// Divides the refresh rate by 1, 2, 3 and so on, rounding up, until a result is FpsMinValue or
// less. 144 Hz gives 144, 72, 48, 36 and 29 (from 28.8), then stops at 24, which is left out.
std::vector<std::int32_t> GlobalOptions::ScanAvailableFrameRates()
{
    const Engine::RefreshRate ratio = Engine::Screen::currentResolution().refreshRateRatio;
    // Without this case the division would give no finite number, the loop would end at once and
    // only -1 would be offered.
    if (ratio.denominator == 0)
        return {-1, 30, 60};
    std::vector<std::int32_t> rates;
    for (std::uint32_t k = 1;; ++k) {
        const float quotient =
            static_cast<float>(ratio.numerator) / (static_cast<float>(ratio.denominator) * static_cast<float>(k));
        const float up = std::ceil(quotient);
        // Converting a float outside the int32 range is undefined, so such a quotient becomes
        // FrameRateUnset, which also ends the loop below.
        const std::int32_t rate = std::isfinite(up) && up < 2147483648.0f ? static_cast<std::int32_t>(up)
                                                                          : FrameRateUnset;
        if (rate <= FpsMinValue)
            break;
        rates.push_back(rate);
    }
    rates.push_back(-1);
    std::reverse(rates.begin(), rates.end());
    return rates;
}

void GlobalOptions::ApplyFrameRate(std::int32_t value)
{
    if (value < 0)
        value = -1;
    Core::Log::Message(std::to_string(value));
    if (Engine::App* app = Engine::App::TryCurrent())
        app->SetTargetFrameRate(value);
}

void GlobalOptions::ApplyCurrentFrameRate(std::int32_t& frameRate, std::vector<std::int32_t>& frameRates)
{
    frameRate = FrameRate();
    frameRates = ScanAvailableFrameRates();
    // A stored -1 is kept, since the scan always includes it. FrameRateUnset and other negative
    // values are never in the list, so they fall through to the highest rate.
    if (std::find(frameRates.begin(), frameRates.end(), frameRate) != frameRates.end()) {
        ApplyFrameRate(frameRate);
        return;
    }
    // The list is never empty, so back() is valid. The setter overwrites the store: a stored 120
    // on a 60 Hz display becomes 60 and does not return by itself on a faster display.
    frameRate = frameRates.back();
    FrameRate(frameRate);
}

void GlobalOptions::Apply()
{
    if (_audio) {
        SoundController::SetMusicBusesVolume(*_audio, MusicVolume());
        SoundController::SetSoundBusesVolume(*_audio, SoundsVolume());
    }
    // Sets the switch directly, because the setter would write the value just read back to the
    // store.
    Platform::Utils::Vibration::Enabled = Vibration();
    std::int32_t frameRate = 0;
    std::vector<std::int32_t> frameRates;
    ApplyCurrentFrameRate(frameRate, frameRates);
    const Engine::RefreshRate ratio = Engine::Screen::currentResolution().refreshRateRatio;
    std::string joined;
    for (std::size_t i = 0; i < frameRates.size(); ++i)
        joined += (i ? ", " : "") + std::to_string(frameRates[i]);
    Core::Log::Message("refresh_ratio=" + std::to_string(ratio.numerator) + "/" + std::to_string(ratio.denominator) +
                       "->" + Sys::ToString(ratio.value()) + " frame_rates=[" + joined +
                       "] frame_rate_current=" + std::to_string(frameRate));
}

} // namespace Meta::Client
