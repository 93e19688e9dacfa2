/*
 * Drives the music controller step by step through its modes, with a recording middleware for the
 * sound and scripted assets whose pending loads wait for Complete. Play stores a chooser, the next
 * Update asks it and requests the track's bank, and the completed load starts the fade in. Time
 * passes through Update alone, so the tests count frames of a tenth of a second. The last two
 * tests cover track choice and clip lookup without a controller.
 */
#include <gtest/gtest.h>

#include "Platform/Client/Audio/RecordingAudioMiddleware.h"
#include "Platform/Client/Audio/SoundController.h"
#include "Support/LogCapture.h"

namespace {

using namespace Platform::Client::Audio;
using Mode = SoundController::EMode;

// Different numbers give different ids. The fixture's bank holds 1 and 2, so a track such as 9 has
// no bank.
TrackRef Track(std::uint8_t n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = n;
    return Sys::Guid(bytes);
}

class Music : public testing::Test {
protected:
    Music()
    {
        audio.DefineBank("bank-a-bytes", {Track(1), Track(2)});
        audio.DefineBank("start-bytes", {});
        audio.DefineBus(SoundController::SoundBus);
        audio.DefineBus(SoundController::MusicBus);
        // The bytes of "broken" match no defined bank, so its asset loads but the middleware
        // refuses it.
        assets.Bytes = {{"bank-a", "bank-a-bytes"}, {"start", "start-bytes"}, {"broken", "not a bank"}};
        // Counts as loaded from the beginning, so a request for it finishes without a Complete
        // call.
        assets.Loaded_["start"] = 1;
    }
    // Replaces the controller, so a reference from an earlier call must not be used afterwards.
    // The middleware, assets and recorded lists stay and carry over what earlier steps left in
    // them.
    SoundController& Make(std::vector<std::string> startBanks = {})
    {
        controller = std::make_unique<SoundController>(audio, assets, std::move(startBanks),
                                                       std::vector<MusicBankInfo>{{"bank-a", {Track(1), Track(2)}}},
                                                       [this](bool on) { loading.push_back(on); });
        return *controller;
    }
    // A chooser over a track list that remembers what it was asked.
    ChooseTrackFunc Chooser(std::vector<TrackRef> tracks)
    {
        // The lambda holds its own copy of the tracks, so it outlives this call. The draw of 0
        // makes the choice predictable: it takes the first track left once the previous one is
        // excluded.
        return [this, tracks](const std::optional<TrackRef>& prev) {
            asked.push_back(prev);
            return Soundtrack::ChooseTrack(tracks, prev, [](std::int32_t) { return 0; });
        };
    }
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            controller->Update(dt);
    }
    // Starts the chooser's first track and fades it in completely.
    void PlayToFull(SoundController& c, std::vector<TrackRef> tracks)
    {
        c.Play(Chooser(std::move(tracks)), true);
        // This Update asks the chooser and requests the bank; the load can be completed only after
        // it.
        c.Update(0.1f);
        assets.Complete("bank-a", true);
        Frames(42); // 4 s, one frame that reaches the maximum, one that sees it
        ASSERT_EQ(c.Mode(), Mode::Playing);
    }

    RecordingAudioMiddleware audio;
    ScriptedBankAssets assets;
    std::vector<bool> loading;
    std::vector<std::optional<TrackRef>> asked;
    // Declared last so that it is destroyed before the middleware, assets and lists it works on.
    std::unique_ptr<SoundController> controller;
};

TEST_F(Music, PullLoadsTheBankFadesInOverFourSecondsThenPlays)
{
    auto& c = Make();
    c.Play(Chooser({Track(1)}), true);
    EXPECT_EQ(c.Mode(), Mode::Pull);
    // The chooser is asked here and not in Play, which is why the mode was still Pull above.
    c.Update(0.1f);
    EXPECT_EQ(c.Mode(), Mode::Pending);
    EXPECT_EQ(loading, (std::vector<bool>{true}));
    assets.Complete("bank-a", true);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(c.Mode(), Mode::FadeIn);
    const EventInstance instance = c.CurrentTrack()->Instance;
    EXPECT_EQ(audio.GetVolume(instance), 0.0f);
    // The maximum is 0.5 and the fade takes 4 s, so the volume grows by 0.125 per second and
    // stands at 0.25 after 2 s.
    Frames(20); // 2 s of 4
    EXPECT_NEAR(audio.GetVolume(instance), 0.25f, 1e-5f);
    Frames(21); // rounding leaves the fortieth step just short; the next one stops at the maximum
    EXPECT_EQ(audio.GetVolume(instance), 0.5f);
    EXPECT_EQ(c.Mode(), Mode::FadeIn);
    // Reaching the maximum does not end the fade: the mode changes on the following frame.
    Frames(1);
    EXPECT_EQ(c.Mode(), Mode::Playing);
}

TEST_F(Music, TheNextTrackDiffersFromTheOneThatEndedAndASingleTrackRepeats)
{
    auto& c = Make();
    PlayToFull(c, {Track(1), Track(2)});
    const TrackRef first = c.CurrentTrack()->Reference;
    audio.EndInstance(c.CurrentTrack()->Instance);
    Frames(2); // Playing -> Pull -> Pending (the bank was unloaded with the ended track)
    assets.Complete("bank-a", true);
    ASSERT_TRUE(c.CurrentTrack());
    EXPECT_NE(c.CurrentTrack()->Reference, first);
    // The chooser is told which track just ended. With tracks 1 and 2 and a previous 1, only 2 is
    // left to choose.
    EXPECT_EQ(asked.back(), first);

    // From here on c refers to a destroyed controller. The list of questions is cleared, as it
    // still holds those of the first one.
    auto& single = Make();
    asked.clear();
    PlayToFull(single, {Track(1)});
    audio.EndInstance(single.CurrentTrack()->Instance);
    Frames(2);
    assets.Complete("bank-a", true);
    ASSERT_TRUE(single.CurrentTrack());
    EXPECT_EQ(single.CurrentTrack()->Reference, Track(1));
}

TEST_F(Music, PlayWithFadeFadesTheOldTrackOutBeforeAskingTheNewChooser)
{
    auto& c = Make();
    PlayToFull(c, {Track(1)});
    const EventInstance old = c.CurrentTrack()->Instance;
    bool newAsked = false;
    // The flag shows when the new chooser is asked, which must wait until the old track has gone.
    c.Play([&](const std::optional<TrackRef>&) { newAsked = true; return std::optional<TrackRef>(Track(2)); }, true);
    EXPECT_EQ(c.Mode(), Mode::FadeOut);
    // Fading out from 0.5 at 0.25 per second takes 2 s, half as long as fading in. Ten frames
    // leave 0.25.
    Frames(10); // 1 s at 0.25 per second
    EXPECT_NEAR(audio.GetVolume(old), 0.25f, 1e-5f);
    // The old instance is released and its bank unloaded on reaching silence, while the new
    // chooser waits for the next Update.
    Frames(11);
    EXPECT_FALSE(audio.IsValid(old));
    EXPECT_EQ(audio.LoadedBanks.count("bank-a"), 0u);
    EXPECT_FALSE(newAsked);
    EXPECT_EQ(c.Mode(), Mode::Pull);
    c.Update(0.1f);
    EXPECT_TRUE(newAsked);
}

TEST_F(Music, StopAndVolumeFollowTheTransitionTable)
{
    auto& c = Make();
    c.SetVolumeMax(0.2f); // no current track: not even stored
    EXPECT_EQ(c.VolumeMax(), 0.5f);
    // With no track there is nothing to fade, and an Update does not end this mode; the Play below
    // does.
    c.Stop(true);
    EXPECT_EQ(c.Mode(), Mode::FadeOut);
    c.Update(0.1f);
    EXPECT_EQ(c.Mode(), Mode::FadeOut);
    c.Play(Chooser({Track(1)}), true);
    EXPECT_EQ(c.Mode(), Mode::Pull);
    c.Update(0.1f);
    c.Stop(false); // while pending: Pull, then None for want of a chooser
    EXPECT_EQ(c.Mode(), Mode::Pull);
    c.Update(0.1f);
    EXPECT_EQ(c.Mode(), Mode::None);
    assets.Complete("bank-a", true); // the late load goes back to Pull
    EXPECT_EQ(c.Mode(), Mode::Pull);

    auto& playing = Make();
    PlayToFull(playing, {Track(1)});
    // The track is at 0.5 of a maximum of 0.5, a full share, so it moves to 1.0 at once without a
    // new fade.
    playing.SetVolumeMax(1.0f); // a playing track keeps its share of the maximum
    EXPECT_NEAR(audio.GetVolume(playing.CurrentTrack()->Instance), 1.0f, 1e-5f);
    // A maximum of zero drops the current track instead of playing it silently, and the next
    // Update ends in None.
    playing.SetVolumeMax(0.0f);
    EXPECT_FALSE(playing.CurrentTrack());
    EXPECT_EQ(playing.Mode(), Mode::Pull);
    playing.Update(0.1f);
    EXPECT_EQ(playing.Mode(), Mode::None);
}

TEST_F(Music, FailedLoadsAndChoicesWithoutABankStaySilentWithAnError)
{
    auto& c = Make();
    TestSupport::LogCapture::Instance().Clear();
    c.Play(Chooser({Track(1)}), true);
    c.Update(0.1f);
    assets.Complete("bank-a", false);
    EXPECT_EQ(c.Mode(), Mode::Pull);
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content, "Failed to load track (bank-a)");
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).module, "SoundController");
    c.Update(0.1f); // asked again with the failed track: it is the current one, so silence
    EXPECT_EQ(c.Mode(), Mode::None);

    auto& lost = Make();
    lost.Play(Chooser({Track(9)}), true);
    // No bank is known for track 9, so the mode goes straight to None without a load, and a
    // further Update does not try again.
    lost.Update(0.1f);
    EXPECT_EQ(lost.Mode(), Mode::None);
    lost.Update(0.1f);
    EXPECT_EQ(lost.Mode(), Mode::None);

    auto& none = Make();
    // A chooser may return no track at all, which also ends in silence.
    none.Play([](const std::optional<TrackRef>&) { return std::optional<TrackRef>(); }, true);
    none.Update(0.1f);
    EXPECT_EQ(none.Mode(), Mode::None);
}

TEST_F(Music, ALoadThatOutlivesItsTrackGivesItsReferenceBack)
{
    auto& c = Make();
    c.Play(Chooser({Track(1)}), true);
    c.Update(0.1f);
    c.Play(Chooser({Track(2)}), false); // no track plays yet: Pull
    c.Update(0.1f);                     // the pending track is cleaned up, a new load waits
    // Two requests for the same bank are open, one for the dropped track and one for its
    // successor. Both complete, and just one reference may remain, or the bank would stay loaded
    // after the second track ends.
    assets.Complete("bank-a", true);
    assets.Complete("bank-a", true);
    EXPECT_EQ(c.Mode(), Mode::FadeIn);
    EXPECT_EQ(c.CurrentTrack()->Reference, Track(2));
    EXPECT_EQ(assets.Loaded_["bank-a"], 1);
}

TEST_F(Music, StartBanksLoadInOrderUntilTheFirstFailure)
{
    TestSupport::LogCapture::Instance().Clear();
    // "start" loads at once, and "broken" waits for its asset and is then refused as a bank.
    // "bank-a" is not even requested, so nothing is left waiting.
    Make({"start", "broken", "bank-a"});
    assets.Complete("broken", true);
    EXPECT_EQ(audio.LoadedBanks, (std::set<std::string>{"start"}));
    EXPECT_TRUE(assets.Waiting.empty());
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).content, "Failed to load bank asset");
}

TEST_F(Music, BusVolumesGoToTheirPathsAndAMissingBusIsLogged)
{
    SoundController::SetSoundBusesVolume(audio, 0.3f);
    SoundController::SetMusicBusesVolume(audio, 0.7f);
    EXPECT_EQ(audio.BusVolumes, (std::map<std::string, float>{{"bus:/Sound", 0.3f}, {"bus:/Music", 0.7f}}));
    // Has no buses defined, so setting the volume logs an error instead of throwing.
    RecordingAudioMiddleware bare;
    TestSupport::LogCapture::Instance().Clear();
    SoundController::SetMusicBusesVolume(bare, 1.0f);
    EXPECT_EQ(TestSupport::LogCapture::Instance().Lines().at(0).level, Core::ELogLevel::Error);
}

TEST(Soundtrack, ChoosesAnyTrackButThePreviousOne)
{
    const std::vector<TrackRef> tracks = {Track(1), Track(2), Track(3)};
    std::vector<std::int32_t> counts;
    // Records how many tracks are offered and picks the last. With 3 excluded two remain and index
    // 1 is track 2; with nothing excluded three remain and index 2 is track 3. A single track or
    // an empty list is settled without a draw, so the counts are 2 and 3.
    const auto draw = [&](std::int32_t count) { counts.push_back(count); return count - 1; };
    EXPECT_EQ(Soundtrack::ChooseTrack(tracks, Track(3), draw), Track(2));
    EXPECT_EQ(Soundtrack::ChooseTrack(tracks, std::nullopt, draw), Track(3));
    EXPECT_EQ(Soundtrack::ChooseTrack({Track(1)}, Track(1), draw), Track(1));
    EXPECT_EQ(Soundtrack::ChooseTrack({}, std::nullopt, draw), std::nullopt);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 3}));
}

TEST(ClipBank, FindsTheLaterOfDuplicateEventsAndKnowsEmptyClipLists)
{
    ClipBank bank;
    bank.Events.resize(3);
    bank.Events[0].Event = Track(1);
    bank.Events[1].Event = Track(2);
    bank.Events[2].Event = Track(1);
    // Track 1 stands at 0 and 2, and the later entry wins. An event that is not there gives -1.
    EXPECT_EQ(bank.FindEvent(Track(1)), 2);
    EXPECT_EQ(bank.FindEvent(Track(2)), 1);
    EXPECT_EQ(bank.FindEvent(Track(7)), -1);

    EventInfo info;
    // Empty names do not count as clips, in either list. One named clip is enough for the event to
    // have something to play.
    info.Clips = {"", ""};
    info.ClipsNamed = {{"a", ""}};
    EXPECT_TRUE(info.HaveNoClips());
    info.ClipsNamed[0].Clip = "clip";
    EXPECT_FALSE(info.HaveNoClips());
}

} // namespace
