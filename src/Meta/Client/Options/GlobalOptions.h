#pragma once
// The player's device-wide options, kept in the preferences store: music and sound volumes,
// vibration and the target frame rate. Each property reads the store on every access and each
// change takes effect at once (the sound buses, the vibration switch, the engine's frame rate).

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Platform::Client::Audio {
class IAudioMiddleware;
}
namespace Platform::Utils::Storage {
class PreferencesStore;
}

namespace Meta::Client {

class GlobalOptions {
public:
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundsVolumeKey = "SoundsVolume";
    static constexpr const char* VibrationKey = "Vibration";
    static constexpr const char* FrameRateKey = "FrameRate";
    static constexpr std::int32_t FpsMinValue = 24;
    static constexpr float DefaultVolumeMusic = 0.3f;
    static constexpr float DefaultVolumeSounds = 0.8f;
    // The stored frame rate of a player who never chose one.
    static constexpr std::int32_t FrameRateUnset = std::numeric_limits<std::int32_t>::min();

    // Without an audio middleware the volumes are stored only.
    explicit GlobalOptions(std::shared_ptr<Platform::Utils::Storage::PreferencesStore> prefs,
                           Platform::Client::Audio::IAudioMiddleware* audio = nullptr);

    float MusicVolume() const;
    void MusicVolume(float value);
    float SoundsVolume() const;
    void SoundsVolume(float value);
    bool Vibration() const;
    void Vibration(bool value);
    std::int32_t FrameRate() const;
    // Stores the value as it is and applies it (a negative one as the platform default, -1).
    void FrameRate(std::int32_t value);

    void Apply();
    // The stored rate when the display offers it, else the highest offered rate, stored.
    void ApplyCurrentFrameRate(std::int32_t& frameRate, std::vector<std::int32_t>& frameRates);
    // Ascending, -1 (the platform default) first.
    static std::vector<std::int32_t> ScanAvailableFrameRates();
    static void ApplyFrameRate(std::int32_t value);

private:
    std::shared_ptr<Platform::Utils::Storage::PreferencesStore> _prefs;
    Platform::Client::Audio::IAudioMiddleware* _audio;
};

} // namespace Meta::Client
