/*
 * Drives tweens by stepping the application frame by frame and checks the frame on which they end,
 * the values they leave and the callbacks they fire. Most tests create a tween, adjust it through
 * chained setters, then run frames; FramesUntilKilled counts steps of 100 ms until the tween is
 * inactive. Tweens read and write their target through a getter and a setter, so starting values
 * have to be in place beforehand. The last test calls the easing functions directly and needs no
 * application.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"

namespace EngineTest {

using Engine::Ease;
using Engine::LoopType;
using Engine::SceneObject;
using Engine::TimeMode;
using Engine::TweenPtr;
namespace Tweens = Engine::Tweens;
using Sys::Vector2;
using Sys::Vector3;

namespace {

class TweenTest : public EngineFixture {
protected:
    float value = 0.0f;
    // Tweens the fixture's own value from what it holds to end. Both lambdas capture the fixture,
    // so tests can set value first and read it back afterwards.
    TweenPtr FloatTween(float end, float duration)
    {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    // Steps 100 ms frames until the tween is no longer active; the number of frames it took.
    int FramesUntilKilled(const TweenPtr& tween, int limit = 100)
    {
        int frames = 0;
        while (tween->IsActive() && frames < limit) {
            Frame(100ms);
            ++frames;
        }
        return frames;
    }
};

TEST_F(TweenTest, ATweenEndsAtExactlyTheFrameTheClockSaysWithExactlyItsEndValue)
{
    Frame(); // the tween is made during the application's run, between frames
    int completed = 0;
    auto tween = FloatTween(0.7f, 0.5f);
    tween->SetEase(Ease::OutCubic).OnComplete([&] { ++completed; });
    // At 100 ms a frame this is 0.4 of the 0.5 seconds, so the tween must still be running; the
    // next frame is the fifth and last.
    Frames(4);
    EXPECT_TRUE(tween->IsActive());
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 0.7f);
    Frame();
    EXPECT_FALSE(tween->IsActive());
    // Compared exactly: the final frame has to leave 0.7f itself, with no rounding error from the
    // easing.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayLoopsAndTimeModes)
{
    // The frame count is (delay + loops * 0.3) / 0.1, divided by the time scale for scaled tweens.
    // The delayed row gives (0.2 + 0.3) / 0.1 = 5, and half speed turns 3 frames into 6 unless the
    // tween is unscaled.
    struct Row {
        const char* name;
        float delay;
        int loops;
        LoopType type;
        TimeMode mode;
        float timeScale;
        int frames;
        float endValue;
    };
    // A yoyo runs back on every second loop, so two loops end at the start value 0 and three end
    // at 1.
    const Row rows[] = {
        {"plain", 0.0f, 1, LoopType::Restart, TimeMode::Scaled, 1.0f, 3, 1.0f},
        {"delayed", 0.2f, 1, LoopType::Restart, TimeMode::Scaled, 1.0f, 5, 1.0f},
        {"two restarts", 0.0f, 2, LoopType::Restart, TimeMode::Scaled, 1.0f, 6, 1.0f},
        {"yoyo there and back", 0.0f, 2, LoopType::Yoyo, TimeMode::Scaled, 1.0f, 6, 0.0f},
        {"yoyo three", 0.0f, 3, LoopType::Yoyo, TimeMode::Scaled, 1.0f, 9, 1.0f},
        {"half speed", 0.0f, 1, LoopType::Restart, TimeMode::Scaled, 0.5f, 6, 1.0f},
        {"half speed, unscaled", 0.0f, 1, LoopType::Restart, TimeMode::Unscaled, 0.5f, 3, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The scale stays on the application between rows, so each row sets it, even when it is 1.
        app.SetTimeScale(row.timeScale);
        // The previous row leaves its end value behind, and a tween starting from 1 would have
        // nothing to do.
        value = 0.0f;
        auto tween = FloatTween(1.0f, 0.3f);
        tween->SetDelay(row.delay).SetLoops(row.loops, row.type).SetUpdate(row.mode);
        EXPECT_EQ(FramesUntilKilled(tween), row.frames);
        EXPECT_EQ(value, row.endValue);
    }
}

TEST_F(TweenTest, RelativeEndlessAndStepCallbacks)
{
    value = 10.0f;
    int steps = 0;
    auto tween = FloatTween(5.0f, 0.2f);
    // Relative makes the 5 an offset, so the target is 10 + 5 = 15. Linear easing is not needed
    // for the checked values, which are at the ends of the loops.
    tween->SetRelative().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear).OnStepComplete([&] { ++steps; });
    Frames(2);
    EXPECT_EQ(value, 15.0f);
    Frames(2);
    EXPECT_EQ(value, 10.0f);
    // Each pass counts as a step: one for the way out and one for the way back.
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(tween->IsActive()) << "endless";
    // A loop count of -1 never ends, so the total duration is infinite.
    EXPECT_TRUE(std::isinf(tween->Duration()));
}

TEST_F(TweenTest, KillCompleteRewindAndTheKillCallbacks)
{
    std::vector<std::string> calls;
    auto killed = FloatTween(1.0f, 1.0f);
    killed->OnComplete([&] { calls.push_back("complete"); });
    // The second OnKill adds to the first instead of replacing it, and they run in the order they
    // were added.
    killed->OnKill([&] { calls.push_back("kill 1"); }).OnKill([&] { calls.push_back("kill 2"); });
    Frame();
    // A plain Kill stops the tween where it is: the completion callback stays silent and value
    // keeps its partial progress.
    killed->Kill();
    EXPECT_EQ(calls, (std::vector<std::string>{"kill 1", "kill 2"}));
    EXPECT_LT(value, 1.0f);

    calls.clear();
    auto completed = FloatTween(2.0f, 1.0f);
    completed->OnComplete([&] { calls.push_back("complete"); }).OnKill([&] { calls.push_back("kill"); });
    // With true the tween first jumps to its end value and completes, then is killed. No frame has
    // run since it was made, so the jump alone accounts for the value 2.
    completed->Kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_EQ(value, 2.0f);
    completed->Kill(true); // a killed tween ignores everything
    EXPECT_EQ(calls.size(), 2u);

    value = 0.0f;
    auto rewound = FloatTween(3.0f, 1.0f);
    Frames(3);
    EXPECT_GT(value, 0.0f);
    // Goes back to the start value at once and pauses; the two frames that follow must change
    // nothing until Play is called.
    rewound->Rewind();
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(rewound->IsPlaying());
    Frames(2);
    EXPECT_EQ(value, 0.0f);
    rewound->Play();
    // The full 10 frames of the 1 second are needed again, so the 3 frames played before the
    // rewind no longer count.
    EXPECT_EQ(FramesUntilKilled(rewound), 10);
    EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, SequencesPlaceItemsOnOneTimeline)
{
    std::vector<std::string> calls;
    SceneObject* object = SceneObject::Create("Card");
    auto sequence = Tweens::NewSequence();
    // Timeline: the move runs from 0 to 0.2 and the joined scale starts with it, ending at 0.1.
    // The interval lasts until 0.4, where the callback sits, and the second move runs from 0.4 to
    // 0.6.
    sequence->Append(Tweens::LocalMoveX(object->transform(), 10.0f, 0.2f));
    sequence->Join(Tweens::Scale(object->transform(), 2.0f, 0.1f));
    sequence->AppendInterval(0.2f);
    sequence->AppendCallback([&] { calls.push_back("particles@" + std::to_string(Engine::Time::frameCount())); });
    sequence->Append(Tweens::LocalMoveX(object->transform(), 0.0f, 0.2f));
    sequence->OnComplete([&] { calls.push_back("done@" + std::to_string(Engine::Time::frameCount())); });
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.6f);
    Frames(2);
    EXPECT_EQ(object->transform().localPosition().x, 10.0f);
    // The scale finished one frame earlier and has to hold its end value while the sequence goes
    // on.
    EXPECT_EQ(object->transform().localScale(), Vector3(2.0f, 2.0f, 2.0f));
    Frames(2);
    // The callback sits at 0.4 seconds, which is the fourth frame; the strings carry the frame
    // number to catch one that fires early or late.
    EXPECT_EQ(calls, std::vector<std::string>{"particles@4"});
    Frames(2);
    EXPECT_EQ(object->transform().localPosition().x, 0.0f) << "the second move starts from where the first ended";
    EXPECT_EQ(calls, (std::vector<std::string>{"particles@4", "done@6"}));
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(TweenTest, PunchesShakesAndJumpsEndWhereTheyStarted)
{
    SceneObject* object = SceneObject::Create("Panel");
    object->transform().SetLocalPosition({5, 5, 0});
    auto shake = Tweens::ShakePosition(object->transform(), 0.5f, {15, 15, 0}, 10, 10.0f);
    // Without this flag a shake that did nothing would pass, since it ends where it began.
    bool moved = false;
    shake->OnUpdate([&] { moved = moved || !object->transform().localPosition().Equals({5, 5, 0}); });
    EXPECT_EQ(FramesUntilKilled(shake), 5);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(object->transform().localPosition().Equals({5, 5, 0}));

    auto punch = Tweens::PunchScale(object->transform(), {0.5f, 0.5f, 0}, 0.2f, 3, 0.0f);
    float widest = 1.0f;
    // Records the largest scale seen. The last of the two frames restores 1, so a value above 1
    // has to come from the first.
    punch->OnUpdate([&] { widest = std::max(widest, object->transform().localScale().x); });
    EXPECT_EQ(FramesUntilKilled(punch), 2);
    EXPECT_GT(widest, 1.0f);
    EXPECT_TRUE(object->transform().localScale().Equals(Vector3::one));

    auto jump = Tweens::LocalJump(object->transform(), {25, 5, 0}, 50.0f, 1, 0.4f);
    // Needed for the half-way check: the default ease has already covered 0.75 of the way at half
    // the time. Here x is 5 + 20 / 2 = 15 and y is 5 + 50 = 55.
    jump->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(object->transform().localPosition(), Vector3(15, 55, 0)) << "the top of the arc half way";
    Frames(2);
    EXPECT_TRUE(object->transform().localPosition().Equals({25, 5, 0}));
}

TEST_F(TweenTest, PathsPassTheirWaypointsAndRotationsTurnTheWayAsked)
{
    SceneObject* object = SceneObject::Create("Flight");
    // The path starts at the object's position, the origin, so its two legs are 10 long each. With
    // linear easing, half the time is half of 20, exactly the first waypoint.
    auto path = Tweens::LocalPath(object->transform(), {{10, 0, 0}, {10, 10, 0}}, 0.4f, Engine::PathType::Linear);
    path->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(object->transform().localPosition(), Vector3(10, 0, 0)) << "half the length";
    Frames(2);
    EXPECT_TRUE(object->transform().localPosition().Equals({10, 10, 0}));

    // Starts from (10, 10, 0), where the previous path ended. No path type is given, and only the
    // duration and the end point are checked.
    auto curved = Tweens::LocalPath(object->transform(), {{20, 20, 0}, {30, 0, 0}}, 0.4f);
    EXPECT_EQ(FramesUntilKilled(curved), 4);
    EXPECT_TRUE(object->transform().localPosition().Equals({30, 0, 0}));

    // Turning by 540 degrees about the object's own z axis ends a half turn away.
    auto spin = Tweens::LocalRotate(object->transform(), {0, 0, 540}, 0.2f, Engine::RotateMode::LocalAxisAdd);
    spin->SetEase(Ease::Linear);
    Frame();
    // Half of 540 is 270 degrees, which turns the x axis to point down. A rotation that took the
    // shortest way would show less, since 540 is one full turn plus 180.
    EXPECT_EQ(object->transform().right(), Vector3(0, -1, 0)) << "270 degrees after half the time";
    FramesUntilKilled(spin);
    EXPECT_EQ(object->transform().right(), Vector3(-1, 0, 0));
    auto back = Tweens::LocalRotate(object->transform(), {0, 0, 0}, 0.2f);
    FramesUntilKilled(back);
    EXPECT_EQ(object->transform().localRotation(), Sys::Quaternion::identity);
}

TEST_F(TweenTest, RectTweensAndCurveEases)
{
    auto* rect = SceneObject::CreateUI("Root")->rectTransform();
    auto anchored = Tweens::AnchorPosY(*rect, 40.0f, 0.2f);
    auto size = Tweens::SizeDelta(*rect, {300, 20}, 0.2f);
    // Both tweens last 0.2 seconds and were made together, so waiting for one finishes the other.
    // They change different properties of the same rect.
    FramesUntilKilled(size);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 40));
    EXPECT_EQ(rect->sizeDelta(), Vector2(300, 20));

    // Only the alpha of a colour; the other channels may change meanwhile and are kept.
    Sys::Color colour(1.0f, 0.5f, 0.25f, 1.0f);
    auto alpha = Tweens::ToAlpha([&] { return colour; }, [&](const Sys::Color& c) { colour = c; }, 0.0f, 0.2f);
    Frame();
    // Changed between two steps of the tween. Had it kept the colour read at the start, its next
    // write would bring green back to 0.5.
    colour.g = 0.75f;
    FramesUntilKilled(alpha);
    EXPECT_TRUE(colour.Equals(Sys::Color(1.0f, 0.75f, 0.25f, 0.0f)));

    // World moves under a scaled parent.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetLocalScale({2, 2, 2});
    SceneObject* child = SceneObject::Create("Child", &parent->transform());
    // The target is in world space and the parent's scale is 2, so the local position is halved to
    // (5, 2, 0). The temporary handle lives until the call returns.
    FramesUntilKilled(Tweens::Move(child->transform(), {10, 4, 0}, 0.2f));
    EXPECT_EQ(child->transform().localPosition(), Vector3(5, 2, 0));

    // A curve that goes out and back: the tween ends where it began.
    const Engine::AnimationCurve pulse{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    value = 0.0f;
    auto tween = FloatTween(2.0f, 0.4f);
    tween->SetEase(pulse);
    Frames(2);
    EXPECT_EQ(value, 2.0f);
    FramesUntilKilled(tween);
    EXPECT_EQ(value, 0.0f);
}

TEST(Eases, EndsAreExactAndTheBackOvershootIsTheStandardOne)
{
    // Walks the enumeration by number up to InOutFlash, so an ease with a higher value would not
    // be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutFlash); ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(Engine::EaseName(ease));
        EXPECT_EQ(Engine::EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(Engine::EvaluateEase(ease, 1.0f), 1.0f);
        // An inner point, to catch a formula that yields NaN or infinity away from the exact ends.
        EXPECT_TRUE(std::isfinite(Engine::EvaluateEase(ease, 0.37f)));
    }
    EXPECT_EQ(Engine::kDefaultEase, Ease::OutQuad);
    // OutQuad is 1 - (1 - t)^2, so 1 - 0.25 = 0.75 at the middle; InCubic is t^3, so 0.125.
    EXPECT_FLOAT_EQ(Engine::EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Engine::EvaluateEase(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(Engine::EvaluateEase(Ease::InOutSine, 0.5f), 0.5f);
    // InBack dips below zero first: t^2 ((s + 1) t - s) with s = 1.70158.
    EXPECT_FLOAT_EQ(Engine::EvaluateEase(Ease::InBack, 0.5f), 0.25f * (2.70158f * 0.5f - 1.70158f));
    EXPECT_FLOAT_EQ(Engine::EvaluateEase(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_GT(Engine::EvaluateEase(Ease::OutElastic, 0.1f), 1.0f) << "elastic overshoots";
}

} // namespace

} // namespace EngineTest
