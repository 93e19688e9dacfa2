/*
 * Gives buttons, switches and tabs their motion, sound and colour feedback. Pointer events or
 * enabling and disabling start tweens; each animated component can kill its own running tweens,
 * and does so before starting another and when it is disabled or destroyed. The switch, the tab
 * and the blink animation hold their scene pieces weakly, so each use locks them and skips a
 * missing one. The type definitions at the end register the components and some of their fields by
 * name.
 */
#include "Platform/UI/Buttons/Buttons.h"

#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

// ---- ButtonBase ----

void ButtonBase::Awake()
{
    _target = &sceneObject()->transform();
    // The scale at Awake is the rest size: presses shrink or grow from it, and every release
    // returns to it, not to the scale found at the press.
    _scaleOrg = _target->localScale();
    _canvasGroup = GetComponent<Engine::CanvasGroup>();
}

void ButtonBase::PlaySound(const Utils::EventReference& eventReference)
{
    Utils::SfxSounds::PlayOneShot(eventReference);
}

Engine::CanvasGroup* ButtonBase::CanvasGroup() const noexcept
{
    return _canvasGroup.get();
}

void ButtonBase::OnPointerDown(Engine::PointerEventData&)
{
    // Set even when the button does not react, so that the matching up or exit still passes
    // through Release.
    _isDown = true;
    if (!IsInteractable())
        return;
    if (_sounds)
        PlaySound(_sounds->OnDown);
    if (_showAnimation && _target) {
        // Only one scale tween may drive the target, so a quick press during the release animation
        // takes over from the current scale. Unscaled time keeps the feedback moving while the
        // game's time is stopped.
        Engine::Tweens::Kill(*_target);
        Engine::Tweens::Scale(*_target, _scaleOrg * PressedScale, PressDuration)
            ->SetEase(Engine::Ease::OutCubic)
            .SetUpdate(Engine::TimeMode::Unscaled);
    }
}

void ButtonBase::OnPointerEnter(Engine::PointerEventData&)
{
    if (_sounds)
        PlaySound(_sounds->OnEnter);
}

void ButtonBase::OnPointerUp(Engine::PointerEventData&)
{
    Release(&ButtonSounds::OnUp);
}

void ButtonBase::OnPointerExit(Engine::PointerEventData&)
{
    Release(&ButtonSounds::OnExit);
}

// Ends a press once, whichever of up and exit comes first. After pressing and dragging off the
// button, the exit plays OnExit and clears the flag, so a later up does nothing; an exit without a
// press is silent too.
void ButtonBase::Release(const Utils::EventReference ButtonSounds::*sound)
{
    if (!_isDown)
        return;
    _isDown = false;
    if (_sounds)
        PlaySound((*_sounds).*sound);
    if (!_showAnimation || !_target)
        return;
    Engine::Tweens::Kill(*_target);
    // The default and Back styles take 0.25 s and differ only in their curve; Elastic gets 0.4 s.
    float duration = 0.25f;
    Engine::Ease ease = Engine::Ease::OutCubic;
    if (_buttonAnimType == ButtonAnimationtype::Elastic) {
        duration = 0.4f;
        ease = Engine::Ease::OutElastic;
    } else if (_buttonAnimType == ButtonAnimationtype::Back) {
        ease = Engine::Ease::OutBack;
    }
    Engine::Tweens::Scale(*_target, _scaleOrg, duration)->SetEase(ease).SetUpdate(Engine::TimeMode::Unscaled);
}

void ButtonBase::OnDestroy()
{
    if (_target)
        Engine::Tweens::Kill(*_target);
}

// ---- Switch ----

void Switch::Awake()
{
    // The laid-out handle positions are the two ends of the slide. They are read here, before any
    // slide can move a handle.
    if (const auto on = HandleOn.lock())
        positionOnInitial_ = on->transform().localPosition();
    if (const auto off = HandleOff.lock())
        positionOffInitial_ = off->transform().localPosition();
}

void Switch::Start()
{
    Refresh();
}

void Switch::OnDestroy()
{
    // The tween's completion callback holds a raw pointer to this switch, so it must not outlive
    // it.
    if (anim_)
        anim_->Kill(false);
    anim_ = nullptr;
}

void Switch::OnPointerClick(Engine::PointerEventData& data)
{
    data.Use();
    // The state changes only when a slide ends. A second tap while sliding from off to on
    // therefore asks for on again and restarts that slide instead of reversing it.
    Toggle(!state_, true);
}

void Switch::Toggle(bool stateNew, bool showEffects)
{
    if (state_ == stateNew)
        return;
    if (!showEffects) {
        Set(stateNew);
        Refresh();
        return;
    }
    const auto handleOn = HandleOn.lock(), handleOff = HandleOff.lock();
    const auto backOn = BackOn.lock(), backOff = BackOff.lock();
    // The incoming handle travels from the outgoing handle's place to its own. Going from on to
    // off, the off handle starts at the on position and slides to the off position.
    if (state_)
        Animate(handleOn.get(), backOn.get(), handleOff.get(), backOff.get(), positionOnInitial_, positionOffInitial_,
                stateNew);
    else
        Animate(handleOff.get(), backOff.get(), handleOn.get(), backOn.get(), positionOffInitial_, positionOnInitial_,
                stateNew);
}

void Switch::Animate(Engine::SceneObject* handleFrom, Engine::SceneObject* backFrom, Engine::SceneObject* handleTo,
                     Engine::SceneObject* backTo, const Sys::Vector3& from, const Sys::Vector3& to, bool stateNew)
{
    // A second tap during a slide starts over from the place it left: one slide at a time.
    if (anim_)
        anim_->Kill(false);
    anim_ = nullptr;
    // The new side's pieces appear at once, before the slide, while the state and the change event
    // wait for its end.
    Reset(handleTo, backTo, handleFrom, backFrom);
    // Without a handle there is nothing to slide, so the change is committed immediately.
    if (!handleTo) {
        Set(stateNew);
        return;
    }
    handleTo->transform().SetLocalPosition(from);
    anim_ = Engine::Tweens::LocalMove(handleTo->transform(), to, Duration);
    anim_->OnComplete([this, stateNew] { Set(stateNew); });
}

void Switch::Set(bool stateNew)
{
    // Stored before the event, so a listener that calls Toggle is compared with the new state.
    state_ = stateNew;
    onValueChanged.Invoke(stateNew);
}

void Switch::Refresh()
{
    const auto handleOn = HandleOn.lock(), handleOff = HandleOff.lock();
    const auto backOn = BackOn.lock(), backOff = BackOff.lock();
    if (state_)
        Reset(handleOn.get(), backOn.get(), handleOff.get(), backOff.get());
    else
        Reset(handleOff.get(), backOff.get(), handleOn.get(), backOn.get());
}

void Switch::Reset(Engine::SceneObject* handleShown, Engine::SceneObject* backShown, Engine::SceneObject* handleHidden,
                   Engine::SceneObject* backHidden)
{
    // Hiding comes first, so an object used for both sides, such as a shared background, ends up
    // active.
    for (Engine::SceneObject* hidden : {handleHidden, backHidden}) {
        if (hidden)
            hidden->SetActive(false);
    }
    for (Engine::SceneObject* shown : {handleShown, backShown}) {
        if (shown)
            shown->SetActive(true);
    }
}

// ---- SimpleSelectTab ----

void SimpleSelectTab::Select(bool value)
{
    if (const auto text = _text.lock())
        text->SetColor(value ? _selectTextColor : _deselectTextColor);
    if (const auto background = _background.lock()) {
        background->SetSprite(value ? _selectBackgroundSprite : _deselectBackgroundSprite);
        // A state without a sprite hides the background object: with only the select sprite set,
        // deselecting makes it disappear.
        background->sceneObject()->SetActive(background->sprite() != nullptr);
    }
}

// ---- AppearingButton ----

Sys::Vector3 AppearingButton::Offset() const noexcept
{
    // With animOffset 50, Up gives (0, 50, 0) and Left gives (-50, 0, 0). The starting value
    // covers an enum value outside the four cases.
    Sys::Vector3 direction{1.0f, 0.0f, 0.0f};
    switch (dissapearDirection) {
    case AppearDirection::Left: direction = {-1.0f, 0.0f, 0.0f}; break;
    case AppearDirection::Up: direction = {0.0f, 1.0f, 0.0f}; break;
    case AppearDirection::Right: direction = {1.0f, 0.0f, 0.0f}; break;
    case AppearDirection::Down: direction = {0.0f, -1.0f, 0.0f}; break;
    }
    return direction * animOffset;
}

void AppearingButton::Awake()
{
    canvasGroup_ = GetComponent<Engine::CanvasGroup>();
}

void AppearingButton::OnEnable()
{
    // The flag tells OnEnableBuyButton which side it comes from; it must be set before the call,
    // here and in OnDisable.
    prevState_ = false;
    OnEnableBuyButton(true);
}

void AppearingButton::OnDisable()
{
    prevState_ = true;
    OnEnableBuyButton(false);
}

void AppearingButton::OnDestroy()
{
    anims_.Kill();
}

void AppearingButton::OnEnableBuyButton(bool isEnabled)
{
    anims_.Kill();
    if (!isEnabled) {
        if (prevState_) {
            // Disabling jumps to the hidden pose without a tween, so that the next enable has a
            // place to slide in from.
            transform()->Translate(Offset(), Engine::Space::Self);
            if (Engine::CanvasGroup* group = canvasGroup_.get())
                group->SetAlpha(0.0f);
        }
        return;
    }
    if (prevState_)
        OnEnableBuyButton(false);
    Engine::Transform& node = *transform();
    std::vector<Engine::TweenPtr> tweens;
    // The target is a distance, not a position, which is why SetRelative is needed. With direction
    // Right and animOffset 40, disabling shifts the node by +40 in x and this slide takes it back
    // by -40. The first enable has no such shift before it, so it moves the node 40 to the left of
    // where it was laid out.
    tweens.push_back(Engine::Tweens::LocalMove(node, -Offset(), animDuration));
    tweens.back()->SetRelative();
    if (Engine::CanvasGroup* group = canvasGroup_.get()) {
        // The fade runs from the current alpha to 1. Its lambdas hold the group as a raw pointer,
        // so OnDestroy has to kill it together with the slide.
        tweens.push_back(Engine::Tweens::ToTarget(
            *group, [group] { return group->alpha(); }, [group](float alpha) { group->SetAlpha(alpha); }, 1.0f,
            animDuration));
    }
    anims_.Add(tweens);
}

// ---- ButtonBlinkAnimation ----

void ButtonBlinkAnimation::OnEnable()
{
    // OnDisable leaves _isActive set, so an animation that was once started resumes when the
    // object is enabled again.
    if (_playOnStart || _isActive)
        StartLoop();
}

void ButtonBlinkAnimation::OnDisable()
{
    // The loop stops first so that it cannot start a new shine or fade after the tweens are
    // killed.
    _loop.Stop();
    KillTweens();
}

void ButtonBlinkAnimation::Play()
{
    // A second loop would overwrite the stored routine handle and compete for the same tween, so a
    // running one is kept.
    if (_loop.IsRunning())
        return;
    _isActive = true;
    StartLoop();
}

void ButtonBlinkAnimation::StartLoop()
{
    _isActive = true;
    _loop = StartRoutine(Loop(this), "ButtonBlink");
}

void ButtonBlinkAnimation::KillTweens()
{
    if (const auto shiny = _shiny.lock())
        shiny->Stop();
    if (_foregroundTween)
        _foregroundTween->Kill(false);
    _foregroundTween = nullptr;
}

Engine::Routine ButtonBlinkAnimation::Loop(ButtonBlinkAnimation* self)
{
    // The routine is hosted by the view, so it ends before the view does.
    for (;;) {
        // The pieces are locked anew each round and not across the wait, so one destroyed in
        // between is simply skipped.
        if (const auto shiny = self->_shiny.lock())
            shiny->Play(ShineDuration);
        if (const auto foreground = self->_foreground.lock()) {
            Engine::CanvasGroup* group = foreground.get();
            // Each round starts transparent, waits FlashDelay and then fades to full alpha over
            // FlashDuration. If _interval is shorter than the two together, the next round cuts
            // the fade off and begins again at 0.
            group->SetAlpha(0.0f);
            if (self->_foregroundTween)
                self->_foregroundTween->Kill(false);
            self->_foregroundTween = Engine::Tweens::ToTarget(
                *group, [group] { return group->alpha(); }, [group](float alpha) { group->SetAlpha(alpha); }, 1.0f,
                FlashDuration);
            self->_foregroundTween->SetDelay(FlashDelay).SetEase(self->_foregroundAlphaCurve).SetLink(*self);
        }
        co_await Engine::WaitSeconds(self->_interval);
    }
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::ButtonBase, "Platform.UI.ButtonBase")
{
    using B = Platform::UI::ButtonBase;
    t.Base<Engine::Button>().Module("Platform");
    // The registered name is a separate string, so renaming the C++ member does not change it. The
    // same holds for the definitions below.
    t.Field("_showAnimation", &B::_showAnimation);
}

SYS_DEFINE_TYPE(Platform::UI::Switch, "Platform.UI.Switch")
{
    using S = Platform::UI::Switch;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("TextOn", &S::TextOn);
    t.Field("TextOff", &S::TextOff);
    t.Field("BackOn", &S::BackOn);
    t.Field("BackOff", &S::BackOff);
    t.Field("HandleOn", &S::HandleOn);
    t.Field("HandleOff", &S::HandleOff);
}

SYS_DEFINE_TYPE(Platform::UI::SimpleSelectTab, "Platform.UI.SimpleSelectTab")
{
    using T = Platform::UI::SimpleSelectTab;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_text", &T::_text);
    t.Field("_background", &T::_background);
}

SYS_DEFINE_TYPE(Platform::UI::AppearingButton, "Platform.UI.AppearingButton")
{
    using A = Platform::UI::AppearingButton;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("animOffset", &A::animOffset);
    t.Field("animDuration", &A::animDuration);
}

SYS_DEFINE_TYPE(Platform::UI::ButtonBlinkAnimation, "Platform.UI.ButtonBlinkAnimation")
{
    using B = Platform::UI::ButtonBlinkAnimation;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_playOnStart", &B::_playOnStart);
    t.Field("_shiny", &B::_shiny);
    t.Field("_foreground", &B::_foreground);
    t.Field("_interval", &B::_interval);
}
