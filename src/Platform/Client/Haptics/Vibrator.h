#pragma once
// Buzzing the phone: a timed vibration with an amplitude, and the system's short haptic clicks on
// the application's window, over the Android platform's classes. Without an Android bridge (every
// platform but Android) the facade does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Client::Haptics {

// The Android platform's haptic feedback constants.
namespace HapticFeedbackConstants {
inline constexpr std::int32_t LONG_PRESS = 0;
inline constexpr std::int32_t VIRTUAL_KEY = 1;
inline constexpr std::int32_t KEYBOARD_PRESS = 3;
inline constexpr std::int32_t KEYBOARD_TAP = 3;
inline constexpr std::int32_t CLOCK_TICK = 4;
inline constexpr std::int32_t CONTEXT_CLICK = 6;
inline constexpr std::int32_t KEYBOARD_RELEASE = 7;
inline constexpr std::int32_t VIRTUAL_KEY_RELEASE = 8;
inline constexpr std::int32_t TEXT_HANDLE_MOVE = 9;
inline constexpr std::int32_t GESTURE_START = 12;
inline constexpr std::int32_t GESTURE_END = 13;
inline constexpr std::int32_t CONFIRM = 16;
inline constexpr std::int32_t REJECT = 17;
inline constexpr std::int32_t FLAG_IGNORE_VIEW_SETTING = 1;
inline constexpr std::int32_t FLAG_IGNORE_GLOBAL_SETTING = 2;
} // namespace HapticFeedbackConstants

enum class ImpactTypeFeedback : std::int32_t { IMPACT_LIGHT = 0, IMPACT_MEDIUM = 1, IMPACT_HEAVY = 2, IMPACT_SOFT = 3, IMPACT_RIGID = 4 };
enum class NotificationTypeFeedback : std::int32_t { NOTIFICATION_SUCCESS = 0, NOTIFICATION_WARNING = 1, NOTIFICATION_ERROR = 2 };
enum class SelectionTypeFeedback : std::int32_t { SELECTION = 1 };

// The calls made through the Android platform's object interface. Any of them may throw.
class IAndroidBridge {
public:
    virtual ~IAndroidBridge() = default;
    // The "vibrator" system service of the current activity's context, and the window's decor view.
    virtual bool HasVibratorService() = 0;
    virtual bool HasDecorView() = 0;
    virtual bool HasVibrator() = 0;
    // android.os.Build$VERSION.SDK_INT.
    virtual std::int32_t SdkInt() = 0;
    // VibrationEffect.createOneShot(milliseconds, amplitude), then vibrate(effect).
    virtual void VibrateOneShot(std::int64_t milliseconds, std::int32_t amplitude) = 0;
    // vibrate(milliseconds), for devices without amplitude control.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    virtual bool PerformHapticFeedback(std::int32_t feedbackConstant, std::int32_t flags) = 0;
};

class AndroidVibrator {
public:
    explicit AndroidVibrator(std::shared_ptr<IAndroidBridge> bridge);

    bool Vibrate(std::int64_t milliseconds, std::int32_t amplitude);
    bool PerformHapticFeedback(std::int32_t feedbackConstant, std::int32_t flag);
    bool IsHapticEngineSupported();
    // -1 when it cannot be read.
    std::int32_t AndroidSDKLevel();

private:
    std::shared_ptr<IAndroidBridge> _bridge;
    bool _vibrator = false;
    bool _view = false;
};

class Vibrator {
public:
    // The bridge of the running platform; none leaves every call without effect.
    static void Install(std::shared_ptr<IAndroidBridge> bridge);

    static void AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude);
    static bool AndroidVibrate(std::int32_t feedbackConstant, std::int32_t flag);
    static bool IsHapticEngineSupported();
    static std::int32_t GetAndroidSDKLevel();
    static void iOSVibrate(SelectionTypeFeedback) {}
    static void iOSVibrate(ImpactTypeFeedback, float) {}
    static void iOSVibrate(NotificationTypeFeedback) {}
    static void EngineVibrate() {}

private:
    static std::unique_ptr<AndroidVibrator>& Instance();
};

class RecordingAndroidBridge final : public IAndroidBridge {
public:
    bool HasVibratorService() override { return VibratorService; }
    bool HasDecorView() override { return DecorView; }
    bool HasVibrator() override { return VibratorService; }
    std::int32_t SdkInt() override { return Sdk; }
    void VibrateOneShot(std::int64_t milliseconds, std::int32_t amplitude) override
    {
        Calls.push_back("one-shot " + std::to_string(milliseconds) + " " + std::to_string(amplitude));
    }
    void Vibrate(std::int64_t milliseconds) override { Calls.push_back("vibrate " + std::to_string(milliseconds)); }
    bool PerformHapticFeedback(std::int32_t feedbackConstant, std::int32_t flags) override
    {
        Calls.push_back("feedback " + std::to_string(feedbackConstant) + " " + std::to_string(flags));
        return true;
    }

    bool VibratorService = true;
    bool DecorView = true;
    std::int32_t Sdk = 30;
    std::vector<std::string> Calls;
};

} // namespace Platform::Client::Haptics
