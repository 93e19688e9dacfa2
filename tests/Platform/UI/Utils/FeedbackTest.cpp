// Haptics, one-shot sounds, the toast and the UI's actions through the installed services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Input/InputSystem.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/InputUtils.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace Platform::Utils;

// Checks that vibrations, sounds and toasts reach the installed services, and that input actions
// last for one frame. One recorder plays all three services and writes each call as a line of
// text, so a test compares kinds, arguments and order in one list. The services and the vibration
// switch are static, so the fixture installs the recorder before each test and clears everything
// afterwards. The input test at the end uses the engine fixture instead, since it needs an app and
// frames.
class Recorder final : public IVibrator, public ISfxPlayer, public IToastPresenter {
public:
    void AndroidVibrate(std::int64_t ms, std::int32_t amplitude) override
    {
        calls.push_back("vibrate " + std::to_string(ms) + " " + std::to_string(amplitude));
    }
    void AndroidVibrate(HapticFeedback feedback, std::int32_t flag) override
    {
        // The enum is written as its number, so the expected lines hold values such as "haptic 3
        // 2".
        calls.push_back("haptic " + std::to_string(static_cast<int>(feedback)) + " " + std::to_string(flag));
    }
    bool IsHapticEngineSupported() const override { return hapticEngine; }
    void PlayOneShot(const Sys::Guid& event, const Sys::Vector3& position) override
    {
        // Only x is recorded, and std::to_string prints a float with six decimals: 2.0f becomes
        // "2.000000".
        calls.push_back("play " + event.ToString() + " " + std::to_string(position.x));
    }
    bool ShowShortToast(const std::string& message) override
    {
        calls.push_back("toast " + message);
        return true;
    }
    bool hapticEngine = false;
    std::vector<std::string> calls;
};

class FeedbackTest : public ::testing::Test {
protected:
    FeedbackTest()
    {
        // The recorder is declared last in the class but already exists here, because member
        // initialisers run before the constructor's body.
        PlatformFeedback::SetVibrator(recorder);
        PlatformFeedback::SetSfxPlayer(recorder);
        PlatformFeedback::SetToastPresenter(recorder);
    }
    ~FeedbackTest() override
    {
        // One test turns the switch off; without this line the tests after it would record no
        // vibrations.
        Vibration::Enabled = true;
        PlatformFeedback::SetVibrator(nullptr);
        PlatformFeedback::SetSfxPlayer(nullptr);
        PlatformFeedback::SetToastPresenter(nullptr);
    }
    static void AllThree()
    {
        Vibration::Vibrate();
        Vibration::HapticSoftClick();
        Vibration::HapticHardClick();
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(FeedbackTest, VibrationsFollowTheSwitchAndTheHardClickTheHapticEngine)
{
    AllThree();
    // Only the hard click depends on this flag: it sends 16 without a haptic engine and 17 with
    // one. The soft click sends 3.
    recorder->hapticEngine = true;
    Vibration::HapticHardClick();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"vibrate 300 50", "haptic 3 2", "haptic 16 2", "haptic 17 2"}));
    recorder->calls.clear();
    Vibration::Enabled = false;
    AllThree();
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(FeedbackTest, SoundsSkipTheEmptyReferenceAndMissingServicesDropRequests)
{
    const EventReference click{Sys::Guid::Parse("00000000-0000-0000-0000-000000000007")};
    SfxSounds::PlayOneShot(EventReference{});
    SfxSounds::PlayOneShot(click);
    // Three sounds are requested but two are recorded, because the empty reference is skipped. The
    // call without a position plays at x = 0, this one at x = 2.
    SfxSounds::PlayOneShot(click, Sys::Vector3{2.0f, 0.0f, 0.0f});
    AndroidToast::ShowAndroidToastMessage("Saved");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"play 00000000-0000-0000-0000-000000000007 0.000000",
                                                         "play 00000000-0000-0000-0000-000000000007 2.000000",
                                                         "toast Saved"}));
    recorder->calls.clear();
    // The test still holds the recorder after the services are removed, so its list can prove that
    // nothing arrived. The calls must also return without throwing.
    PlatformFeedback::SetVibrator(nullptr);
    PlatformFeedback::SetSfxPlayer(nullptr);
    PlatformFeedback::SetToastPresenter(nullptr);
    AllThree();
    SfxSounds::PlayOneShot(click);
    AndroidToast::ShowAndroidToastMessage("Saved");
    EXPECT_TRUE(recorder->calls.empty());
}

class InputUtilsTest : public UiFrameworkTest::Fixture {};

TEST_F(InputUtilsTest, TheActionsAreOfThisFrameAndNeedAnInputSystem)
{
    // This has to come before the input system is built, since the exception is the answer when
    // there is none.
    EXPECT_THROW(InputUtils::WasEscape(), Sys::InvalidOperationException);
    Engine::InputSystem input{app};
    // Injected input shows up only once a frame has taken it in, so both are injected before the
    // first Frame.
    input.InjectCancel(true);
    input.InjectTap(Sys::Vector2{1.0f, 1.0f});
    Frame();
    EXPECT_TRUE(InputUtils::WasEscape());
    EXPECT_TRUE(InputUtils::WasClick());
    EXPECT_TRUE(InputUtils::WasClickPerformedThisFrame());
    // Cancel is not released here, yet the next frame no longer reports it: the actions tell of
    // the moment of pressing, not of a key being held.
    Frame();
    EXPECT_FALSE(InputUtils::WasEscape());
    EXPECT_FALSE(InputUtils::WasClick());
}

} // namespace
