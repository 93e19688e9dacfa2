// The SDL2_mixer back end on SDL's dummy audio driver: a real mixer with real channels and no
// sound device, so what the back end sets is read back from the mixer itself.

#include "Platform/Client/Audio/Sdl/SdlAudioMiddleware.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

namespace Platform::Client::Audio::Sdl {
namespace {

// The two ids below must match Main.bank.json in this folder, and the tests rely on what it says
// of them: the first is a short sound that is not looped, the second is looped, fades out and has
// "Location" labels.
const std::filesystem::path kSoundFolder = std::filesystem::path(VM_SOURCE_DIR) / "content" / "Sound";
const EventId kClick("000000000000000000000000000000e0");
const EventId kAmbience("000000000000000000000000000000e1");

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string here, not an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The audio thread plays in real time, so a sound's end is waited for (with a deadline far past
// any of the sample pack's lengths).
bool Eventually(const std::function<bool()>& condition)
{
    // A steady clock keeps the wait from being stretched or cut short when the system time is
    // changed. The condition is tested before the deadline, so one that already holds returns
    // without sleeping.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// SDL reads the variable when its audio starts, so the scope must be opened before the back end is
// built. The destructor sets "dummy" rather than the earlier value, as that is the driver the
// other tests here run on.
class DriverScope {
public:
    explicit DriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverScope() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// Each test gets a fresh back end with the sample bank loaded, so volumes, pauses and instances do
// not carry over from one test to the next.
class SdlAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    void SetUp() override
    {
        SdlAudioOptions options;
        options.SoundFolder = kSoundFolder;
        audio = std::make_unique<SdlAudioMiddleware>(options);
        // The last argument tells whether files are decoded at load. With false, a file that
        // cannot be decoded shows up at start instead.
        audio->LoadBank("Main", ReadFile(kSoundFolder / "Main.bank.json"), false);
    }

    // Creates and starts without checking either step, so that tests of failing events can use it
    // too and look at the state themselves.
    EventInstance Started(const EventId& event)
    {
        const EventInstance instance = audio->CreateInstance(event);
        audio->Start(instance);
        return instance;
    }

    std::unique_ptr<SdlAudioMiddleware> audio;
};

TEST_F(SdlAudioTest, InstancesOfTheSampleBankStartStopAndFadeOnMixerChannels)
{
    ASSERT_FALSE(audio->IsSilent());
    // An unknown event gives an invalid handle, not an exception.
    EXPECT_FALSE(audio->IsValid(audio->CreateInstance(EventId("000000000000000000000000000000ff"))));

    const EventInstance click = audio->CreateInstance(kClick);
    ASSERT_TRUE(audio->IsValid(click));
    EXPECT_EQ(audio->GetPlaybackState(click), PlaybackState::Stopped);
    // The click is shorter than a stall of a loaded machine, so it is held by the global pause
    // while it is looked at.
    audio->SetGlobalPause(true);
    audio->Start(click);
    EXPECT_EQ(audio->GetPlaybackState(click), PlaybackState::Playing);
    // The number has to be taken while the sound is held, as the instance gives its channel up
    // once it has ended.
    const int channel = audio->Channel(click);
    ASSERT_GE(channel, 0);
    // SDL_mixer counts a paused channel as playing, so this holds during the global pause.
    EXPECT_EQ(Mix_Playing(channel), 1);
    audio->SetGlobalPause(false);
    // Not looped: it plays to its end by itself.
    EXPECT_TRUE(Eventually([&] { return audio->GetPlaybackState(click) == PlaybackState::Stopped; }));
    EXPECT_EQ(audio->Channel(click), -1);

    // Looped with a fade: it stops only when told, fading first unless the stop is immediate.
    const EventInstance ambience = Started(kAmbience);
    // A second instance of the same event gets a channel of its own, so the two can be stopped in
    // different ways.
    const EventInstance other = Started(kAmbience);
    EXPECT_NE(audio->Channel(ambience), audio->Channel(other));
    audio->Stop(ambience, StopMode::AllowFadeOut);
    EXPECT_EQ(audio->GetPlaybackState(ambience), PlaybackState::Stopping);
    audio->Stop(other, StopMode::Immediate);
    EXPECT_EQ(audio->GetPlaybackState(other), PlaybackState::Stopped);
    EXPECT_TRUE(Eventually([&] { return audio->GetPlaybackState(ambience) == PlaybackState::Stopped; }));

    // A released handle is invalid at once; what it started plays on.
    const EventInstance released = Started(kAmbience);
    // Kept before the release, as the handle cannot be used to find the channel afterwards.
    const int releasedChannel = audio->Channel(released);
    audio->Release(released);
    EXPECT_FALSE(audio->IsValid(released));
    EXPECT_EQ(Mix_Playing(releasedChannel), 1);

    // Unloading the bank silences its instances and forgets its events and buses.
    const EventInstance kept = Started(kAmbience);
    audio->UnloadBank("Main");
    EXPECT_FALSE(audio->IsValid(kept));
    // With -1 the mixer counts the playing channels of all sounds. Zero therefore also covers the
    // looped sound whose handle was released above: unloading ends that one as well.
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(audio->IsValid(audio->CreateInstance(kClick)));
    EXPECT_THROW(audio->GetBus("bus:/Music"), Sys::ArgumentException);
}

TEST_F(SdlAudioTest, ChannelVolumeIsInstanceTimesEventTimesBusAndItsParents)
{
    EXPECT_THROW(audio->GetBus("bus:/Voices"), Sys::ArgumentException);
    const Bus master = audio->GetBus("bus:/");
    // A path with a trailing slash is accepted.
    const Bus music = audio->GetBus("bus:/Music/");
    audio->SetBusVolume(master, 0.5f);
    audio->SetBusVolume(music, 0.5f);

    // Started after the bus volumes were set, so the volume checked below shows that a new
    // instance takes over what its buses already have.
    const EventInstance ambience = Started(kAmbience);
    audio->SetVolume(ambience, 0.5f);
    EXPECT_EQ(audio->GetVolume(ambience), 0.5f);
    // 0.5 (instance) x 0.8 (event) x 0.5 (bus:/Music) x 0.5 (bus:/) of 128
    EXPECT_EQ(audio->MixerVolume(ambience), 13);
    // The product before was 0.1, or 12.8 of 128, rounded to 13. It is now 0.2, or 25.6, rounded
    // to 26, and the playing channel follows without a restart.
    audio->SetBusVolume(master, 1.0f);
    EXPECT_EQ(audio->MixerVolume(ambience), 26);
    // Other buses leave it alone.
    audio->SetBusVolume(audio->GetBus("bus:/Sound"), 0.0f);
    EXPECT_EQ(audio->MixerVolume(ambience), 26);

    audio->MuteAllEvents(true);
    // Passing -1 to Mix_Volume asks for the volume without changing it. Muting acts on the channel
    // and leaves the set volumes alone, which is why 26 comes back below.
    EXPECT_EQ(Mix_Volume(audio->Channel(ambience), -1), 0);
    audio->MuteAllEvents(false);
    EXPECT_EQ(audio->MixerVolume(ambience), 26);

    // Nonsense volumes are silence, never a wild channel volume; loudness is capped at full.
    audio->SetVolume(ambience, std::nanf(""));
    EXPECT_EQ(audio->MixerVolume(ambience), 0);
    // 1000 x 0.8 x 0.5 is 400 times full volume, so the cap applies.
    audio->SetVolume(ambience, 1000.0f);
    EXPECT_EQ(audio->MixerVolume(ambience), MIX_MAX_VOLUME);
    // A made-up bus handle is an error, unlike a nonsense volume, which is turned into silence.
    EXPECT_THROW(audio->SetBusVolume(Bus{99}, 1.0f), Sys::ArgumentException);
}

TEST_F(SdlAudioTest, LabelsSwitchThePlayingFileAndUnknownLabelsAreLoggedOnce)
{
    auto& log = TestSupport::LogCapture::Instance();
    const EventInstance ambience = Started(kAmbience);
    const int channel = audio->Channel(ambience);
    EXPECT_EQ(audio->File(ambience), "tone.wav");
    // Serves as an identity to compare with after the switch and is not read through, as the back
    // end owns the chunk.
    Mix_Chunk* before = Mix_GetChunk(channel);

    // The new file replaces the old one on the same channel and the instance stays in the playing
    // state, so callers can keep their handle.
    audio->SetParameterByNameWithLabel(ambience, "Location", "Forest");
    EXPECT_EQ(audio->File(ambience), "click.wav");
    EXPECT_EQ(audio->Channel(ambience), channel);
    EXPECT_NE(Mix_GetChunk(channel), before);
    EXPECT_EQ(audio->GetPlaybackState(ambience), PlaybackState::Playing);

    log.Clear();
    // The same unknown label is set twice, as a game might do every frame, and must give a single
    // line. The file chosen before stays in place.
    for (int i = 0; i < 2; ++i)
        audio->SetParameterByNameWithLabel(ambience, "Location", "Moon");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "audio: event 'Ambience' has no label 'Moon' of parameter 'Location'");
    EXPECT_EQ(audio->File(ambience), "click.wav");

    // A stopped instance takes the label for its next start.
    const EventInstance waiting = audio->CreateInstance(kAmbience);
    audio->SetParameterByNameWithLabel(waiting, "Location", "Forest");
    audio->Start(waiting);
    EXPECT_EQ(audio->File(waiting), "click.wav");
}

TEST_F(SdlAudioTest, GlobalPauseHoldsEveryChannelIncludingOnesStartedDuringIt)
{
    const EventInstance before = Started(kAmbience);
    audio->SetGlobalPause(true);
    // Started while everything is paused: its channel must be held as well, or it would be heard
    // during the pause.
    const EventInstance during = Started(kAmbience);
    EXPECT_EQ(Mix_Paused(audio->Channel(before)), 1);
    EXPECT_EQ(Mix_Paused(audio->Channel(during)), 1);
    // The playback state does not show the pause: a held instance still reports Playing.
    EXPECT_EQ(audio->GetPlaybackState(during), PlaybackState::Playing);
    audio->SetGlobalPause(false);
    EXPECT_EQ(Mix_Paused(audio->Channel(before)), 0);
    EXPECT_EQ(Mix_Paused(audio->Channel(during)), 0);
}

TEST_F(SdlAudioTest, OneShotsPlayToTheirEndAndUnknownOnesAreLogged)
{
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    audio->SetGlobalPause(true); // held while it is looked at, as the click is short
    // A one-shot gives no handle back, so the mixer's total count is the one way to see it here.
    audio->PlayOneShot(kClick, Sys::Vector3{});
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->SetGlobalPause(false);
    EXPECT_TRUE(Eventually([] { return Mix_Playing(-1) == 0; }));
    // An event that no bank holds is logged and takes no channel; the caller gets no exception.
    audio->PlayOneShot(EventId("000000000000000000000000000000ff"), Sys::Vector3{});
    EXPECT_EQ(Mix_Playing(-1), 0);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "audio: no loaded bank holds the event 000000000000000000000000000000ff");
}

TEST_F(SdlAudioTest, BanksThatAreNotBanksAreRefusedNamingThePlace)
{
    const TestSupport::TempFolder folder;
    // The file exists but holds no sound, so it passes the check at load and fails when it is
    // decoded.
    folder.Write("noise.wav", "not a sound");
    const std::string bad = R"({"events": [{"id": "000000000000000000000000000000a0", "file": "noise.wav"}]})";
    // The message is the expected beginning, so a case may leave out the parser's own words, as
    // the "not JSON" one does.
    struct Case {
        std::string bytes;
        std::string message;
    };
    // Errors name the place inside the bank, down to a path such as
    // events[0].parameters.Location.Village. In the last case the two ids differ in letter case
    // alone and are the same GUID, so the second is a duplicate.
    const std::vector<Case> cases = {
        {"{", "bank 'B': not JSON: "},
        {"[]", "bank 'B': expected an object with \"buses\" and \"events\""},
        {R"({"buses": []})", "bank 'B': the field 'events' is missing"},
        {R"({"events": [], "extra": 1})", "bank 'B': extra: unknown field"},
        {R"({"buses": ["Music"], "events": []})", "bank 'B': buses[0]: the bus path 'Music' does not start with \"bus:/\""},
        {R"({"events": [{"id": "zz", "file": "a.wav"}]})", "bank 'B': events[0].id: 'zz' is not a GUID"},
        {R"({"events": [{"id": "000000000000000000000000000000a0"}]})", "bank 'B': events[0]: the field 'file' is missing"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "../a.wav"}]})",
         "bank 'B': events[0].file: the file name '../a.wav' is not a safe relative path: it has a '..' segment"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "a.mp3"}]})",
         "bank 'B': events[0].file: the file 'a.mp3' is neither a .wav nor an .ogg file"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "a.wav", "volume": -1}]})",
         "bank 'B': events[0].volume: the volume must lie between 0 and 4"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "a.wav", "fadeOutMs": 1.5}]})",
         "bank 'B': events[0].fadeOutMs: expected a whole number of milliseconds from 0 to 60000"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "a.wav",
             "parameters": {"Location": {"Village": "/etc/a.wav"}}}]})",
         "bank 'B': events[0].parameters.Location.Village: the file name '/etc/a.wav' is not a safe relative path: it is rooted"},
        {R"({"events": [{"id": "000000000000000000000000000000a0", "file": "a.wav"},
                        {"id": "000000000000000000000000000000A0", "file": "a.wav"}]})",
         "bank 'B': events[1].id: the event 000000000000000000000000000000a0 appears twice"},
    };
    for (const auto& c : cases) {
        try {
            // The name "B" is used for every case, so a refused load must leave nothing behind.
            // Otherwise the next one would meet a bank of that name with other contents, which is
            // a different exception and is not caught here.
            audio->LoadBank("B", c.bytes, false);
            ADD_FAILURE() << c.bytes << " loaded";
        } catch (const Sys::FormatException& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << c.bytes;
        }
    }

    // Files are checked at load, decoded at load when asked, and events stay unique across banks.
    EXPECT_THROW(audio->LoadBank("B", bad, false), Sys::FileNotFoundException);
    SdlAudioOptions options;
    options.SoundFolder = folder.Path();
    // The old back end must go first. Assigning the new one directly would build it while the old
    // one still holds the mixer, and its constructor would throw.
    audio.reset();
    audio = std::make_unique<SdlAudioMiddleware>(options);
    // Decoding at load finds the broken file at once. The refused bank leaves the name free, so
    // the lazy load below succeeds under it.
    EXPECT_THROW(audio->LoadBank("B", bad, true), Sys::FormatException);
    audio->LoadBank("B", bad, false);
    audio->LoadBank("B", bad, false); // the same bank again: nothing happens
    // A loaded name with other contents is an error, as opposed to the identical bank just above.
    EXPECT_THROW(audio->LoadBank("B", R"({"events": []})", false), Sys::InvalidOperationException);
    // The bank name is new but its event already belongs to "B", so the load is refused.
    EXPECT_THROW(audio->LoadBank("C", bad, false), Sys::FormatException);
    // An undecodable file loaded lazily fails at start: logged, and the instance does not play.
    const EventInstance noise = Started(EventId("000000000000000000000000000000a0"));
    EXPECT_EQ(audio->GetPlaybackState(noise), PlaybackState::Stopped);
}

TEST(SdlAudioDeviceTest, AFailedStartIsOneLineOrSilenceWhenAskedFor)
{
    // Must come before any back end of this test. SDL knows no driver of this name, so starting
    // its audio fails.
    const DriverScope driver("no-such-driver");
    SdlAudioOptions options;
    options.SoundFolder = kSoundFolder;
    try {
        SdlAudioMiddleware failing(options);
        FAIL() << "started without a driver";
    } catch (const AudioDeviceError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("audio: cannot start SDL's audio: ", 0), 0u) << message;
        // The message has to fit on one line of output.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // The same failure now gives a working object and one log line instead of an exception.
    options.IfNoDevice = SdlAudioOptions::WithoutDevice::Silence;
    SdlAudioMiddleware silent(options);
    EXPECT_TRUE(silent.IsSilent());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].content.find("; running without sound"), std::string::npos);

    // Everything but the sound still behaves: banks, instances, buses, labels.
    silent.LoadBank("Main", ReadFile(kSoundFolder / "Main.bank.json"), true);
    const EventInstance ambience = silent.CreateInstance(kAmbience);
    silent.Start(ambience);
    EXPECT_EQ(silent.GetPlaybackState(ambience), PlaybackState::Playing);
    // Playing without a channel: the state is kept by the back end itself, so game code that waits
    // on states behaves the same without sound.
    EXPECT_EQ(silent.Channel(ambience), -1);
    silent.SetParameterByNameWithLabel(ambience, "Location", "Forest");
    EXPECT_EQ(silent.File(ambience), "click.wav");
    silent.SetBusVolume(silent.GetBus("bus:/Music"), 0.5f);
    silent.SetGlobalPause(true);
    // There is no channel to fade, so the instance goes straight to Stopped instead of passing
    // through Stopping, even under the global pause.
    silent.Stop(ambience, StopMode::AllowFadeOut);
    EXPECT_EQ(silent.GetPlaybackState(ambience), PlaybackState::Stopped);
}

TEST(SdlAudioDeviceTest, TheMixerServesOneBackEndAtATime)
{
    // This test is outside the fixture, so it chooses the driver itself.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioOptions options;
    options.SoundFolder = kSoundFolder;
    // Holds the mixer until the end of the test, which is what makes the two attempts below meet a
    // mixer in use.
    SdlAudioMiddleware first(options);
    EXPECT_FALSE(first.IsSilent());
    EXPECT_THROW(SdlAudioMiddleware second(options), AudioDeviceError);
    options.IfNoDevice = SdlAudioOptions::WithoutDevice::Silence;
    // With silence allowed, the refusal that threw above gives a silent back end instead, and the
    // first one keeps the mixer.
    SdlAudioMiddleware second(options);
    EXPECT_TRUE(second.IsSilent());
}

} // namespace
} // namespace Platform::Client::Audio::Sdl
