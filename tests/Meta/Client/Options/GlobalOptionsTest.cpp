// The player options: defaults, the offered frame rates of a display, and what each change applies.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Runtime/Screen.h"
#include "Meta/Client/Options/GlobalOptions.h"
#include "Platform/Client/Audio/RecordingAudioMiddleware.h"
#include "Platform/Client/Audio/SoundController.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Platform/Utils/Storage/PreferencesStore.h"
#include "Support/LogCapture.h"

namespace {

using Meta::Client::GlobalOptions;
using Platform::Client::Audio::SoundController;

// Runs the player options against a preferences store and an audio double that records bus
// volumes, then reads back both the stored values and the engine side. The screen's refresh rate
// and the vibration switch are static, so a test sets them before it calls the options, and what
// it leaves there outlives the fixture. The offered rates are scanned from the refresh rate;
// applying the options combines them with the stored choice.
class GlobalOptionsTest : public EngineTest::EngineFixture {
protected:
    GlobalOptionsTest()
    {
        TestSupport::LogCapture::Instance().Clear();
        audio.DefineBus(SoundController::SoundBus);
        audio.DefineBus(SoundController::MusicBus);
    }
    std::shared_ptr<Platform::Utils::Storage::PreferencesStore> prefs =
        std::make_shared<Platform::Utils::Storage::PreferencesStore>(::testing::TempDir() + "options-never-saved");
    Platform::Client::Audio::RecordingAudioMiddleware audio;
    // Declared after prefs and audio because its initializer takes both, and members are built in
    // declaration order.
    GlobalOptions options{prefs, &audio};
};

TEST_F(GlobalOptionsTest, DisplaysOfferTheirRateAndItsWholeFractionsAbove24)
{
    struct Case {
        std::uint32_t numerator, denominator;
        std::vector<std::int32_t> rates;
    };
    // A rate is the refresh rate over a whole number, rounded, and kept while above 24: 144/5 =
    // 28.8 gives 29, but 144/6 = 24 is left out. 60000/1001 is about 59.94 and rounds to 60; a
    // zero denominator gives the same list as 60/1. The -1 entry stays even when a 24 Hz display
    // offers nothing else.
    const Case cases[] = {
        {60, 1, {-1, 30, 60}},           {90, 1, {-1, 30, 45, 90}},         {120, 1, {-1, 30, 40, 60, 120}},
        {144, 1, {-1, 29, 36, 48, 72, 144}}, {60000, 1001, {-1, 30, 60}}, {60, 0, {-1, 30, 60}},
        {24, 1, {-1}},
    };
    for (const Case& c : cases) {
        Engine::Screen::SetRefreshRate(c.numerator, c.denominator);
        EXPECT_EQ(GlobalOptions::ScanAvailableFrameRates(), c.rates) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(GlobalOptionsTest, ApplyingDefaultsStoresTheHighestRateAndChangesTakeEffect)
{
    // Off first, so the true checked below can only come from Apply.
    Platform::Utils::Vibration::Enabled = false;
    Engine::Screen::SetRefreshRate(60, 1);
    options.Apply();
    EXPECT_FLOAT_EQ(audio.BusVolumes.at(SoundController::MusicBus), 0.3f);
    EXPECT_FLOAT_EQ(audio.BusVolumes.at(SoundController::SoundBus), 0.8f);
    EXPECT_TRUE(Platform::Utils::Vibration::Enabled);
    EXPECT_EQ(prefs->GetInt("FrameRate"), 60);
    EXPECT_EQ(app.targetFrameRate(), 60);
    bool logged = false;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        logged |= line.content == "refresh_ratio=60/1->60 frame_rates=[-1, 30, 60] frame_rate_current=60";
    EXPECT_TRUE(logged);

    // A rate the display does not offer is replaced; an offered one is kept.
    for (const auto& [stored, applied] : {std::pair{120, 60}, std::pair{30, 30}, std::pair{-1, -1}}) {
        prefs->SetInt("FrameRate", stored);
        std::int32_t rate = 0;
        std::vector<std::int32_t> rates;
        options.ApplyCurrentFrameRate(rate, rates);
        EXPECT_EQ(rate, applied) << stored;
        EXPECT_EQ(prefs->GetInt("FrameRate"), applied) << stored;
    }

    // The getter returns the stored number as it is, while the engine is given -1 for it.
    options.FrameRate(-5);
    EXPECT_EQ(options.FrameRate(), -5);
    EXPECT_EQ(app.targetFrameRate(), -1);
    options.MusicVolume(0.5f);
    options.SoundsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.BusVolumes.at(SoundController::MusicBus), 0.5f);
    EXPECT_FLOAT_EQ(options.SoundsVolume(), 0.25f);
    options.Vibration(false);
    EXPECT_FALSE(Platform::Utils::Vibration::Enabled);
    EXPECT_EQ(prefs->GetInt("Vibration"), 0);
    // Not every nonzero value means on: a stored 2 reads as off.
    prefs->SetInt("Vibration", 2);
    EXPECT_FALSE(options.Vibration());
    Platform::Utils::Vibration::Enabled = true;
}

} // namespace
