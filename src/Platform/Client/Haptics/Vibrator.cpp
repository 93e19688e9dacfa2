/*
 * Static calls go to one process-wide AndroidVibrator, which passes them over the bridge and turns
 * anything thrown there into a plain return value. Until Install has supplied a bridge, those
 * calls do nothing and answer false or -1. Whether there is a vibrator and a window is read once,
 * at construction, and gates the later requests.
 */
#include "Platform/Client/Haptics/Vibrator.h"

#include <algorithm>
#include <exception>

#include "Shared/Base/Runtime/Log/Log.h"

namespace Platform::Client::Haptics {

AndroidVibrator::AndroidVibrator(std::shared_ptr<IAndroidBridge> bridge) : _bridge(std::move(bridge))
{
    // A failure leaves the rest unset and is not reported: the device simply does not buzz.
    try {
        // If this first query throws, the window is never asked about, so haptic feedback is off
        // as well; if only the second throws, vibration still works.
        _vibrator = _bridge->HasVibratorService();
        _view = _bridge->HasDecorView();
    } catch (...) {
    }
}

std::int32_t AndroidVibrator::AndroidSDKLevel()
{
    try {
        return _bridge->SdkInt();
    } catch (...) {
        return -1;
    }
}

bool AndroidVibrator::IsHapticEngineSupported()
{
    try {
        return _vibrator && _bridge->HasVibrator();
    } catch (...) {
        return false;
    }
}

bool AndroidVibrator::Vibrate(std::int64_t milliseconds, std::int32_t amplitude)
{
    if (!_vibrator)
        return false;
    try {
        // Amplitude needs VibrationEffect, which exists from API level 26. An unreadable level is
        // -1 and so takes the older call, which drops the amplitude. An amplitude of 300 is sent
        // as 255.
        if (AndroidSDKLevel() > 25)
            _bridge->VibrateOneShot(milliseconds, std::clamp(amplitude, -1, 255));
        else
            _bridge->Vibrate(milliseconds);
        return true;
    } catch (...) {
        Core::Log::Error(std::current_exception());
        return false;
    }
}

bool AndroidVibrator::PerformHapticFeedback(std::int32_t feedbackConstant, std::int32_t flag)
{
    if (!_view)
        return false;
    try {
        return _bridge->PerformHapticFeedback(feedbackConstant, flag);
    } catch (...) {
        Core::Log::Error(std::current_exception());
        return false;
    }
}

std::unique_ptr<AndroidVibrator>& Vibrator::Instance()
{
    static std::unique_ptr<AndroidVibrator> instance;
    return instance;
}

void Vibrator::Install(std::shared_ptr<IAndroidBridge> bridge)
{
    // Replaces the previous vibrator, if there was one; a null bridge switches the facade off
    // again.
    Instance() = bridge ? std::make_unique<AndroidVibrator>(std::move(bridge)) : nullptr;
}

void Vibrator::AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude)
{
    if (Instance())
        Instance()->Vibrate(milliseconds, amplitude);
}

bool Vibrator::AndroidVibrate(std::int32_t feedbackConstant, std::int32_t flag)
{
    return Instance() && Instance()->PerformHapticFeedback(feedbackConstant, flag);
}

bool Vibrator::IsHapticEngineSupported() { return Instance() && Instance()->IsHapticEngineSupported(); }

std::int32_t Vibrator::GetAndroidSDKLevel() { return Instance() ? Instance()->AndroidSDKLevel() : -1; }

} // namespace Platform::Client::Haptics
