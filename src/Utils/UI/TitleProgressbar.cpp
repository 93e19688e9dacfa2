/*
 * Drives a loading bar through a chain of timed stages. SetState sets a stage's sprite and text
 * and starts a tween, whose completion starts the next stage until the last one ends. ForceFinish
 * and ShowExtraValue both stop that chain, and all of them move the bar through SetSliderValue,
 * which remembers the value last shown.
 */
#include "Utils/UI/TitleProgressbar.h"

#include <algorithm>
#include <string>

#include "Engine/Runtime/App.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/AnimationCurve.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

namespace {

// A stepwise rise from 0 to 1 in 5 to 9 random steps, each key flat.
Sys::AnimationCurve RandomPace(Sys::IRandom& random)
{
    Sys::AnimationCurve curve;
    curve.AddKey(0.0f, 0.0f);
    const auto steps = static_cast<float>(random.Next(5, 10));
    std::vector<float> noted;
    float b = 0.0f;
    do {
        // One rise is at most 1 / steps, so a draw of 5 takes at least five rises. The cap at 1
        // makes the last value exactly 1 and ends the loop.
        b = std::min(1.0f, b + static_cast<float>(random.NextDouble()) / steps);
        noted.push_back(b);
    } while (b < 1.0f);
    const auto m = static_cast<float>(noted.size());
    // Times run from 0 to (m - 1) / m: with 10 values the last key is at 0.9, so the stage reaches
    // its full value before its time is up.
    for (std::size_t k = 0; k < noted.size(); ++k)
        curve.AddKey(Sys::Keyframe(static_cast<float>(k) / m, noted[k], 0.0f, 0.0f));
    return curve;
}

} // namespace

void TitleProgressbar::SetSliderValue(float value)
{
    // Stored before the views are checked, so ForceFinish starts from the right value even when
    // nothing could be drawn.
    _lastValue = value;
    Engine::RectTransform* root = Engine::Live(_sliderRoot);
    Engine::Image* slider = Engine::Live(_slider);
    if (!root || !slider)
        return;
    if (Engine::RectTransform* rect = slider->rectTransform())
        rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, root->rect().width * value);
}

void TitleProgressbar::KillMain()
{
    if (_mainTween)
        _mainTween->Kill();
    _mainTween.reset();
}

void TitleProgressbar::SetState(std::int32_t index)
{
    // Checked before anything changes, so a bad index leaves the running stage alone.
    if (index < 0 || static_cast<std::size_t>(index) >= _states.size())
        throw Sys::ArgumentOutOfRangeException("index", "The bar has " + std::to_string(_states.size()) +
                                                             " stages; there is no stage " + std::to_string(index) +
                                                             ".");
    const State& state = _states[static_cast<std::size_t>(index)];
    if (Engine::Image* slider = Engine::Live(_slider))
        slider->SetSprite(state.SliderSprite);
    if (auto* label = Engine::Live(_label))
        label->Value(state.Text);
    // Two running tweens would both write the bar's width.
    KillMain();
    Engine::Ref<TitleProgressbar> self(this);
    // Every stage runs from 0 up to its own MaxPercent.
    _mainTween = Engine::Tweens::Virtual(0.0f, state.MaxPercent, state.Time, [self](float v) {
        if (self)
            self->SetSliderValue(v);
    });
    _mainTween->SetEase(RandomPace(Engine::App::Current().Random())).SetLink(*this).OnComplete([self, index] {
        if (!self)
            return;
        // The finished tween is let go before the next SetState, whose KillMain would otherwise
        // act on the tween that is still calling back.
        self->_mainTween.reset();
        if (static_cast<std::size_t>(index) + 1 < self->_states.size())
            self->SetState(index + 1);
    });
}

void TitleProgressbar::ForceFinish(float time)
{
    KillMain();
    Engine::Ref<TitleProgressbar> self(this);
    // Starting from the last value shown keeps the bar from jumping.
    _finishTween = Engine::Tweens::Virtual(_lastValue, 1.0f, time, [self](float v) {
        if (self)
            self->SetSliderValue(v);
    });
    _finishTween->SetEase(Engine::Ease::OutSine).SetLink(*this);
}

// The stages do not resume by themselves afterwards; SetState has to start one.
void TitleProgressbar::ShowExtraValue(const Platform::Localization::LStringPtr& text, float value)
{
    KillMain();
    if (auto* label = Engine::Live(_label))
        label->Value(text);
    SetSliderValue(value);
}

void TitleProgressbar::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& other = static_cast<const TitleProgressbar&>(source);
    // Stages are paired by index, up to the shorter of the two lists.
    for (std::size_t i = 0; i < _states.size() && i < other._states.size(); ++i)
        _states[i].Text = other._states[i].Text;
}

void TitleProgressbar::OnDestroy()
{
    KillMain();
    if (_finishTween)
        _finishTween->Kill();
}

} // namespace Utils::UI

// A State field without an entry here needs its own line in OnCloneFrom to reach copies.
SYS_DEFINE_TYPE(Utils::UI::TitleProgressbar::State, "Utils.UI.TitleProgressbar.State")
{
    using S = Utils::UI::TitleProgressbar::State;
    t.Module("Utils");
    t.Field("Time", &S::Time);
    t.Field("SliderSprite", &S::SliderSprite);
    t.Field("MaxPercent", &S::MaxPercent);
}

SYS_DEFINE_TYPE(Utils::UI::TitleProgressbar, "Utils.UI.TitleProgressbar")
{
    using P = Utils::UI::TitleProgressbar;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("_sliderRoot", &P::_sliderRoot);
    t.Field("_slider", &P::_slider);
    t.Field("_states", &P::_states);
    t.Field("_label", &P::_label);
}
