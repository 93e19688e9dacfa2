// The screen fader's fades, fades around actions, the loading counter and the splash image.

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/UI/Transitions/LoadingIndicator.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Platform/UI/UiFrameworkTest.h"

namespace {

using Core::ELogLevel;
using Platform::UI::Constants;
using Platform::UI::ScreenFader;

// Steps the screen fader frame by frame and checks its alpha, its log lines, the loading indicator
// and the splash scale. Most calls go through static methods that act on one shared fader, while
// fader() gives the tests access to its state. Frames last 0.1 s, so a fade of 0.55 s is still
// running after five frames and finished after six.
class ScreenFaderTest : public UiFrameworkTest::Fixture {
protected:
    // Asking for the instance creates the fader if there is none; the splash test relies on this.
    ScreenFader& fader() { return *ScreenFader::Instance(); }
};

TEST_F(ScreenFaderTest, ToggleTurnsBlackAtOnceAndAFadeInHalfDoneIsCompletedByTheNextFade)
{
    ScreenFader::Toggle(true);
    EXPECT_TRUE(fader().IsFadedOut());
    EXPECT_TRUE(Logged(ELogLevel::Message, "OUT: callback=0 alpha=1 duration=0s ind=False"));

    int inDone = 0;
    // The callback counts completions, so the test can tell that an interrupted fade still reports
    // its end, and does so once.
    ScreenFader::FadeIn(0.5f, [&] { ++inDone; });
    Frames(3); // 0.3 s of 0.5
    EXPECT_TRUE(fader().IsFading());
    EXPECT_GT(fader().Alpha(), 0.0f);
    EXPECT_LT(fader().Alpha(), 1.0f);

    // Starting a fade while another runs first completes the old one: its callback fires and alpha
    // jumps to 0, its target, before the new fade begins. The warning carries the interrupted fade
    // as "prev".
    ScreenFader::FadeOut(0.55f);
    EXPECT_EQ(inDone, 1);
    EXPECT_TRUE(Logged(ELogLevel::Warning, "OUT: callback=0 alpha=1 duration=0.55s ind=False prev=[IN: alpha=0 duration=0.5s]"));
    EXPECT_TRUE(Logged(ELogLevel::Message, "time=0ms"));
    EXPECT_FLOAT_EQ(fader().Alpha(), 0.0f); // the new fade starts from clear
    Frames(6);
    EXPECT_TRUE(fader().IsFadedOut());
}

TEST_F(ScreenFaderTest, FadeAroundAnActionHonoursSkippedTimesAndSurvivesAFailingAction)
{
    std::vector<std::string> steps;
    // No fade-out: the action runs at once, then the screen clears.
    ScreenFader::Toggle(true);
    // With the fade-out skipped the action runs inside this call, so its step is there before any
    // frame.
    ScreenFader::Fade(Constants::Skip, 0.55f, [&] { steps.push_back("first"); });
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    Frames(6);
    EXPECT_FLOAT_EQ(fader().Alpha(), 0.0f);
    EXPECT_FALSE(fader().IsFading());

    // No fade-in: black, the action, and black it stays.
    ScreenFader::Fade(0.55f, Constants::Skip, [&] { steps.push_back("second"); });
    // After 0.5 s of 0.55 the screen is not yet black, so the action must still be waiting; the
    // sixth frame lets it run.
    Frames(5);
    EXPECT_EQ(steps.size(), 1u);
    Frame();
    EXPECT_EQ(steps.back(), "second");
    Frames(6);
    EXPECT_TRUE(fader().IsFadedOut());

    // A failing action is logged and the fade-in still runs.
    ScreenFader::Fade(0.1f, 0.1f, ScreenFader::FadeCallbackAsync([]() -> Sys::Task<> {
                          throw std::runtime_error("broken action");
                          // Never reached, but it makes the lambda a coroutine, so the exception
                          // goes to the task's promise instead of straight to the caller.
                          co_return;
                      }));
    // Three frames cover both fades of 0.1 s, with one to spare.
    Frames(3);
    EXPECT_TRUE(Logged(ELogLevel::Error, "OnFade"));
    EXPECT_FLOAT_EQ(fader().Alpha(), 0.0f);
}

TEST_F(ScreenFaderTest, LoadingCounterShowsTheIndicatorWhileAboveZero)
{
    Platform::UI::LoadingIndicator* loading = fader().Loading();
    ASSERT_NE(loading, nullptr);
    struct Step {
        bool active, force;
        int counter;
        bool wanted;
    };
    // Each on adds one and each off takes one away, so two ons need two offs. The fifth step turns
    // loading off at 0 and the counter stays at 0 instead of going to -1.
    const Step steps[] = {{true, false, 1, true},  {true, false, 2, true},  {false, false, 1, true},
                          {false, true, 0, false}, {false, false, 0, false}, {true, true, 1, true}};
    for (const auto& step : steps) {
        ScreenFader::ToggleLoading(step.active, step.force);
        EXPECT_EQ(fader().loadingCounter(), step.counter);
        EXPECT_EQ(loading->isActive(), step.wanted);
    }
    Frames(6);
    // isActive() changes with the call itself, while the object and its alpha follow the fade and
    // are checked after it has had time to end.
    EXPECT_TRUE(loading->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(loading->Group()->alpha(), 1.0f);

    // Off, then on again while the fade-out runs: the spinner stays.
    ScreenFader::ToggleLoading(false);
    Frames(2);
    // Turning it on again must also cancel the switch-off at the end of the running fade-out, or
    // the object would be inactive after the next frames.
    ScreenFader::ToggleLoading(true);
    Frames(6);
    EXPECT_TRUE(loading->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(loading->Group()->alpha(), 1.0f);

    ScreenFader::ToggleLoading(false);
    Frames(6);
    EXPECT_FALSE(loading->sceneObject()->activeSelf());
}

TEST_F(ScreenFaderTest, SplashScaleNeedsAFaderAndNeverMakesOne)
{
    // With no fader the value is dropped: the scale still reads 0 and no instance appears. This
    // needs a start without a fader left by an earlier test.
    ScreenFader::SetSplashScreenScale(0.5f);
    EXPECT_EQ(ScreenFader::WeakInstance(), nullptr);
    EXPECT_EQ(ScreenFader::SplashScreenScale(), 0.0f);

    fader();
    ScreenFader::SetSplashScreenScale(0.5f);
    EXPECT_EQ(ScreenFader::SplashScreenScale(), 0.5f);
    EXPECT_TRUE(ScreenFader::SplashScreenActive());
    ScreenFader::SetSplashScreenActive(false);
    // An inactive splash reports 0, although 0.5 was set before.
    EXPECT_EQ(ScreenFader::SplashScreenScale(), 0.0f);
}

} // namespace
