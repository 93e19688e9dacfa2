// The ambience loop: labels switch a playing instance, an empty label fades it, release ends it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Platform/Client/Audio/Ambient.h"
#include "Platform/Client/Audio/RecordingAudioMiddleware.h"
#include "Support/LogCapture.h"

namespace {

using namespace Platform::Client::Audio;

// The number goes into the first byte, so different numbers give different ids.
EventId Event(std::uint8_t n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = n;
    return Sys::Guid(bytes);
}

TEST(AmbientTest, LabelsSwitchOneLoopThatStartsOnlyFromSilence)
{
    RecordingAudioMiddleware audio;
    audio.DefineBank("ambience-bytes", {Event(7)});
    audio.LoadBank("ambience", "ambience-bytes", false);
    // Forgets the calls made while loading the bank, so the list compared below begins with the
    // creation of the instance.
    audio.Calls.clear();
    Ambient ambient(audio, Event(7), "VillageAmbience");
    const std::string id = Event(7).ToString();

    ambient.Set("Day");
    // Repeating a label, or changing it while the loop plays, neither creates nor starts anything:
    // after "Night" the list still holds one create and one start.
    ambient.Set("Day");
    ASSERT_EQ(audio.Live().size(), 1u);
    const EventInstance instance = audio.Live()[0];
    EXPECT_EQ(audio.Find(instance)->Labels.at("VillageAmbience"), "Day");
    ambient.Set("Night");
    EXPECT_EQ(audio.Find(instance)->Labels.at("VillageAmbience"), "Night");
    EXPECT_EQ(audio.Calls, (std::vector<std::string>{"create " + id, "start " + id}));

    ambient.Set("");
    EXPECT_EQ(audio.Find(instance)->State, PlaybackState::Stopping);
    // A label set during the fade starts the same instance again instead of creating a second, so
    // one stays live.
    ambient.Set("Day");
    EXPECT_EQ(audio.Calls.back(), "start " + id);
    EXPECT_EQ(audio.Live().size(), 1u);
    EXPECT_EQ(ambient.Mode(), "Day");

    ambient.Release();
    EXPECT_TRUE(audio.Live().empty());
    // Releasing twice is allowed.
    ambient.Release();
    EXPECT_EQ(audio.Calls.back(), "release " + id);
}

TEST(AmbientTest, AnEventNoBankHoldsLeavesTheLoopSilent)
{
    TestSupport::LogCapture::Instance().Clear();
    RecordingAudioMiddleware audio;
    Ambient ambient(audio, Event(9), "Location");
    ambient.Set("Cave");
    // The mode stays empty rather than keeping "Cave", as no loop is playing it.
    EXPECT_EQ(ambient.Mode(), "");
    EXPECT_TRUE(audio.Live().empty());
    bool logged = false;
    // Searches for an error naming the event id, wherever it stands among the captured lines.
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        logged |= line.level == Core::ELogLevel::Error && line.content.find(Event(9).ToString()) != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
