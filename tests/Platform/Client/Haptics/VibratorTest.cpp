/*
 * Checks that vibration requests become the right Android platform calls, and that failures come
 * back as false or -1 instead of exceptions. AndroidVibrator is driven through a bridge that
 * stands in for the platform: either a recording one, whose Calls list is compared as text, or one
 * that throws. The static Vibrator facade keeps the installed bridge between calls, so the test
 * that installs one removes it again at the end.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/Client/Haptics/Vibrator.h"

namespace {

using namespace Platform::Client::Haptics;

TEST(Vibrator, AmplitudesAreClampedOnlyWhereTheDeviceKnowsThem)
{
    // Amplitudes are passed on from SDK 26: at 30, 300 is cut to 255 and -5 is raised to -1,
    // Android's default amplitude. At 25 the amplitude is dropped and only the duration goes
    // through.
    const std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> cases = {
        {30, 300, "one-shot 50 255"}, {30, -5, "one-shot 50 -1"}, {30, 0, "one-shot 50 0"},
        {26, 128, "one-shot 50 128"}, {25, 300, "vibrate 50"},
    };
    for (const auto& [sdk, amplitude, call] : cases) {
        auto bridge = std::make_shared<RecordingAndroidBridge>();
        bridge->Sdk = sdk;
        AndroidVibrator vibrator(bridge);
        EXPECT_TRUE(vibrator.Vibrate(50, amplitude));
        EXPECT_EQ(bridge->Calls, (std::vector<std::string>{call}));
    }
}

TEST(Vibrator, MissingServicesAndPlatformErrorsGiveFalse)
{
    auto bridge = std::make_shared<RecordingAndroidBridge>();
    bridge->VibratorService = false;
    bridge->DecorView = false;
    AndroidVibrator vibrator(bridge);
    EXPECT_FALSE(vibrator.Vibrate(50, 10));
    EXPECT_FALSE(vibrator.PerformHapticFeedback(HapticFeedbackConstants::CONFIRM, 0));
    EXPECT_FALSE(vibrator.IsHapticEngineSupported());
    EXPECT_TRUE(bridge->Calls.empty());

    // The service and decor view checks succeed here, so a request gets past them and fails in the
    // platform call itself.
    struct Throwing final : IAndroidBridge {
        bool HasVibratorService() override { return true; }
        bool HasDecorView() override { return true; }
        bool HasVibrator() override { throw std::runtime_error("no"); }
        std::int32_t SdkInt() override { throw std::runtime_error("no"); }
        void VibrateOneShot(std::int64_t, std::int32_t) override { throw std::runtime_error("no"); }
        void Vibrate(std::int64_t) override { throw std::runtime_error("no"); }
        bool PerformHapticFeedback(std::int32_t, std::int32_t) override { throw std::runtime_error("no"); }
    };
    AndroidVibrator failing(std::make_shared<Throwing>());
    EXPECT_EQ(failing.AndroidSDKLevel(), -1);
    EXPECT_FALSE(failing.Vibrate(10, 10));
    EXPECT_FALSE(failing.PerformHapticFeedback(HapticFeedbackConstants::KEYBOARD_TAP, 2));
    EXPECT_FALSE(failing.IsHapticEngineSupported());
}

TEST(Vibrator, TheFacadeDoesNothingWithoutABridge)
{
    Vibrator::Install(nullptr);
    Vibrator::AndroidVibrate(10, 10);
    EXPECT_FALSE(Vibrator::AndroidVibrate(HapticFeedbackConstants::CONFIRM, 0));
    EXPECT_EQ(Vibrator::GetAndroidSDKLevel(), -1);

    auto bridge = std::make_shared<RecordingAndroidBridge>();
    Vibrator::Install(bridge);
    // KEYBOARD_TAP and KEYBOARD_PRESS share the value 3, so only the flags, 2 and 0, tell the two
    // recorded calls apart.
    EXPECT_TRUE(Vibrator::AndroidVibrate(HapticFeedbackConstants::KEYBOARD_TAP,
                                         HapticFeedbackConstants::FLAG_IGNORE_GLOBAL_SETTING));
    EXPECT_TRUE(Vibrator::AndroidVibrate(HapticFeedbackConstants::KEYBOARD_PRESS, 0));
    EXPECT_EQ(bridge->Calls, (std::vector<std::string>{"feedback 3 2", "feedback 3 0"}));
    Vibrator::Install(nullptr);
}

} // namespace
