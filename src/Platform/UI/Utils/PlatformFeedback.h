#pragma once
// The platform's feedback services as the views see them: the vibration service, the sound
// middleware's one-shot play and the system toast. The platform layer installs its
// implementations; without one installed each request is dropped, as on a device that lacks the
// service.

#include <cstdint>
#include <memory>
#include <string>

#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Platform::Utils {

// The device's haptic feedback constants and flags the views use.
enum class HapticFeedback : std::int32_t { KEYBOARD_PRESS = 3, CONFIRM = 16, REJECT = 17 };
inline constexpr std::int32_t FLAG_IGNORE_GLOBAL_SETTING = 2;

// The device's vibration service.
class IVibrator {
public:
    virtual ~IVibrator() = default;
    virtual void AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude) = 0;
    virtual void AndroidVibrate(HapticFeedback feedback, std::int32_t flag) = 0;
    virtual bool IsHapticEngineSupported() const = 0;
};

// The sound middleware's identifier of a sound event; all zeros is the empty reference.
struct EventReference {
    Sys::Guid Guid;
    bool IsNull() const noexcept { return Guid == Sys::Guid::Empty; }
};

// The sound middleware's one-shot play of an event at a world position.
class ISfxPlayer {
public:
    virtual ~ISfxPlayer() = default;
    virtual void PlayOneShot(const Sys::Guid& event, const Sys::Vector3& position) = 0;
};

// The system's short toast, shown on the platform's UI thread; false when there is no current
// activity to show it on.
class IToastPresenter {
public:
    virtual ~IToastPresenter() = default;
    virtual bool ShowShortToast(const std::string& message) = 0;
};

// Where the platform layer installs its services (main thread; null uninstalls).
class PlatformFeedback {
public:
    PlatformFeedback() = delete;
    static void SetVibrator(std::shared_ptr<IVibrator> vibrator);
    static void SetSfxPlayer(std::shared_ptr<ISfxPlayer> player);
    static void SetToastPresenter(std::shared_ptr<IToastPresenter> presenter);
    static IVibrator* Vibrator() noexcept;
    static ISfxPlayer* SfxPlayer() noexcept;
    static IToastPresenter* ToastPresenter() noexcept;
};

class Vibration {
public:
    Vibration() = delete;
    // Off silences all three; the player options set it from their "Vibration" setting.
    static inline bool Enabled = true;

    static void Vibrate();
    static void HapticSoftClick();
    static void HapticHardClick();
};

class SfxSounds {
public:
    SfxSounds() = delete;
    // An empty reference plays nothing.
    static void PlayOneShot(const EventReference& eventReference);
    static void PlayOneShot(const EventReference& eventReference, const Sys::Vector3& position);
};

class AndroidToast {
public:
    AndroidToast() = delete;
    static void ShowAndroidToastMessage(const std::string& message);
};

} // namespace Platform::Utils
