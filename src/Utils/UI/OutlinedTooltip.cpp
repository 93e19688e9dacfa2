/*
 * Animates a hint bubble and the outline of a pickable figure that controls it. The figure's mode
 * switch makes sure the bubble is set up, then either schedules it or hides it, while one tween
 * drives the outline width. A bubble goes from hidden through a fade and scale-in to visible; a
 * touch fades it out, notifies listeners and may schedule it again. Setup has to come before Show,
 * since it caches the canvas group and button that the animations and touches need.
 */
#include "Utils/UI/OutlinedTooltip.h"

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Utils::UI {

using Platform::Localization::LKey;
using Platform::Localization::LKeyPtr;
using Platform::Localization::LStringPtr;

// ---- OutlinedTooltip ----

void OutlinedTooltip::Setup(float restartTime)
{
    Engine::SceneObject* root = Engine::Live(Root);
    if (!root)
        return;
    _canvasGroup = root->GetComponent<Engine::CanvasGroup>();
    _rect = root->GetComponent<Engine::RectTransform>();
    _restartTime = restartTime;
    // Setup can run more than once; dropping the earlier listener keeps one press from calling
    // OnTouch twice.
    if (_button && _buttonListener)
        _button->onClick.RemoveListener(_buttonListener);
    _button = root->GetComponentInChildren<Engine::Button>(true);
    if (_button) {
        Engine::Ref<OutlinedTooltip> self(this);
        _buttonListener = _button->onClick.AddListener([self] {
            if (self)
                self->OnTouch();
        });
    }
    if (_canvasGroup)
        _canvasGroup->SetAlpha(0.0f);
    root->SetActive(false);
}

void OutlinedTooltip::SetButtonAdditional(Engine::Button* button)
{
    if (_buttonAdditional && _additionalListener)
        _buttonAdditional->onClick.RemoveListener(_additionalListener);
    _additionalListener = 0;
    _buttonAdditional = button;
    if (button) {
        Engine::Ref<OutlinedTooltip> self(this);
        _additionalListener = button->onClick.AddListener([self] {
            if (self)
                self->OnTouch();
        });
    }
}

void OutlinedTooltip::Show(Engine::Button* additional)
{
    Engine::SceneObject* root = Engine::Live(Root);
    if (!root)
        return;
    root->SetActive(true);
    // A fade-out still under way would end by switching the root off, so running animations are
    // killed before new ones start.
    _anims.Kill();
    SetButtonAdditional(additional);
    // A fully visible bubble keeps its look and just takes over the new additional button. Without
    // a canvas group the bubble simply appears, with no fade and no automatic hiding.
    if (!_canvasGroup || _canvasGroup->alpha() >= 1.0f)
        return;
    Engine::Ref<OutlinedTooltip> self(this);
    auto fade = Engine::Tweens::Fade(*_canvasGroup, 1.0f, OpacityToggleDuration);
    fade->SetEase(Engine::Ease::OutQuart).OnComplete([self] {
        if (!self)
            return;
        // The button is enabled once the fade is done. A bubble without one hides itself about 3.3
        // seconds after Show: 0.3 for the fade plus the delay of 3.
        if (self->_button)
            self->_button->SetInteractable(true);
        else
            self->InvokeDelayed("Hide", [self] {
                if (self)
                    self->Hide();
            }, AutoHideDelay);
    });
    root->transform().SetLocalScale(Sys::Vector3::zero);
    auto scale = Engine::Tweens::Scale(root->transform(), 1.0f, ScaleAppearDuration);
    scale->SetEase(Engine::Ease::OutBounce);
    _anims.Add(fade);
    _anims.Add(scale);
}

void OutlinedTooltip::Hide()
{
    HideInternal();
    // HideInternal returns early for a hidden bubble and leaves a scheduled show pending; stopping
    // the routines cancels that too, so the bubble does not pop up after Hide.
    StopAllRoutines();
}

void OutlinedTooltip::HideInternal()
{
    // Following ends here even if the bubble was already hidden; SetPosition has to turn it on
    // again.
    IsFloating = false;
    Engine::SceneObject* root = Engine::Live(Root);
    if (!root || !root->activeSelf())
        return;
    CleanupInternal();
    if (_button)
        _button->SetInteractable(false);
    if (!_canvasGroup) {
        root->SetActive(false);
        return;
    }
    Engine::Ref<Engine::SceneObject> bubble(root);
    auto fade = Engine::Tweens::Fade(*_canvasGroup, 0.0f, OpacityToggleDuration);
    fade->SetEase(Engine::Ease::OutQuart).OnComplete([bubble] {
        if (bubble)
            bubble->SetActive(false);
    });
    _anims.Add(fade);
}

// The main button keeps its listener here, because a hidden bubble may be shown again; Cleanup
// removes it.
void OutlinedTooltip::CleanupInternal()
{
    _anims.Kill();
    if (_showRoutine)
        StopRoutine(_showRoutine);
    _showRoutine = {};
    SetButtonAdditional(nullptr);
}

void OutlinedTooltip::Cleanup()
{
    CleanupInternal();
    if (_button && _buttonListener)
        _button->onClick.RemoveListener(_buttonListener);
    _buttonListener = 0;
}

void OutlinedTooltip::OnTouch()
{
    // Hiding comes first because it cancels a pending show and would undo a Show made by an
    // OnClick listener. The restart time is read after the listeners ran, so they can still change
    // it; with zero or less no new show is scheduled.
    HideInternal();
    OnClick.Invoke();
    if (_restartTime > 0.0f)
        Restart(_restartTime);
}

void OutlinedTooltip::Restart(float delay)
{
    if (_showRoutine)
        StopRoutine(_showRoutine);
    _showRoutine = StartRoutine(RestartRoutine(delay), "Restart");
}

Engine::Routine OutlinedTooltip::RestartRoutine(float delay)
{
    co_await Engine::WaitSeconds(delay);
    Show(nullptr);
}

void OutlinedTooltip::SetPosition(const Engine::Transform* target, const Sys::Vector2& offset, bool isFloating)
{
    _target = target;
    Offset = offset;
    IsFloating = isFloating;
    PlaceAtTarget();
}

// The world position is taken afresh each time and Offset is then added in anchored units, so
// following a target does not accumulate it: a target at anchored (100, 50) with offset (0, 20)
// gives (100, 70) on every frame.
void OutlinedTooltip::PlaceAtTarget()
{
    Engine::SceneObject* root = Engine::Live(Root);
    if (!root || !_target)
        return;
    root->transform().SetPosition(_target->position());
    if (auto* rect = root->GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(rect->anchoredPosition() + Offset);
}

void OutlinedTooltip::Update()
{
    if (IsFloating && _target)
        PlaceAtTarget();
}

LKeyPtr OutlinedTooltip::Text() const
{
    auto* content = Engine::Live(Content);
    const std::string text = content ? content->TextAsString() : std::string();
    return std::make_shared<LKey>(text, text);
}

void OutlinedTooltip::SetText(const LStringPtr& text)
{
    auto* content = Engine::Live(Content);
    if (!content)
        return;
    content->Value(text);
    if (useOneLineFix && isActiveAndEnabled())
        StartRoutine(OneLineFixRoutine(), "OneLineFix");
}

Engine::Routine OutlinedTooltip::OneLineFixRoutine()
{
    // The bubble sizes itself from the label: lay the text out now, then let the bubble's layout
    // group see it in the next frame.
    if (auto* content = Engine::Live(Content)) {
        if (auto* rect = content->sceneObject()->GetComponent<Engine::RectTransform>())
            Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    co_await Engine::NextFrame();
    Engine::SceneObject* root = Engine::Live(Root);
    if (!Engine::Live(VerticalLayout) && root)
        VerticalLayout = Engine::WeakOf(root->GetComponent<Engine::VerticalLayoutGroup>());
}

// ---- OutlinedSelectable ----

void OutlinedSelectable::SetupOutline()
{
    // Awake or the first mode change gets here first; later calls must not run the tooltip's Setup
    // again, which would hide a visible bubble.
    if (_setUp)
        return;
    _setUp = true;
    _graphic = sceneObject()->GetComponentInChildren<IOutlinedGraphic>(true);
    if (IOutlinedGraphic* graphic = _graphic.get()) {
        graphic->UseOwnMaterial();
        graphic->SetMaterialFloat(OutlineWidthProperty, 0.0f);
        graphic->SetMaterialColor(OutlineColorProperty, OutlineColor);
    }
    if (OutlinedTooltip* tooltip = Engine::Live(Tooltip))
        tooltip->Setup(HintShowTime);
}

void OutlinedSelectable::ToggleSelection(bool isSelected)
{
    ToggleSelectionInternal(isSelected ? ESelectionMode::Selected : ESelectionMode::Idle);
}

void OutlinedSelectable::DisableSelection()
{
    ToggleSelectionInternal(ESelectionMode::None);
}

// The tween starts from the width the material has now, so a mode change continues from the
// current outline unless the caller resets it.
Engine::TweenPtr OutlinedSelectable::TweenWidth(float end, float duration)
{
    Engine::Ref<IOutlinedGraphic> graphic = _graphic;
    auto tween = Engine::Tweens::To(
        [graphic] { return graphic ? graphic->GetMaterialFloat(OutlineWidthProperty) : 0.0f; },
        [graphic](float v) {
            if (graphic)
                graphic->SetMaterialFloat(OutlineWidthProperty, v);
        },
        end, duration);
    tween->SetLink(*this);
    return tween;
}

void OutlinedSelectable::ToggleSelectionInternal(ESelectionMode mode)
{
    SetupOutline();
    // The idle pulse loops without end and would keep writing the same width as the new tween.
    if (_tween)
        _tween->Kill();
    _tween.reset();
    _mode = mode;
    OutlinedTooltip* tooltip = Engine::Live(Tooltip);
    switch (mode) {
    case ESelectionMode::Selected:
        // With the default settings the outline grows to 4.5 in 0.45 seconds, twice the peak of
        // the idle pulse.
        _tween = TweenWidth(OutlineWidthMax * 2.0f, OutlineAnimTime * 0.5f);
        _tween->SetEase(Engine::Ease::OutCubic);
        if (tooltip)
            tooltip->Hide();
        break;
    case ESelectionMode::Idle:
        // The pulse swings between its start and OutlineWidthMax, so it has to start at 0; coming
        // from a selection it would otherwise swing between 4.5 and 2.25.
        if (IOutlinedGraphic* graphic = _graphic.get())
            graphic->SetMaterialFloat(OutlineWidthProperty, 0.0f);
        _tween = TweenWidth(OutlineWidthMax, OutlineAnimTime);
        _tween->SetEase(EaseType).SetLoops(-1, Engine::LoopType::Yoyo);
        if (tooltip)
            tooltip->Restart(HintShowTimeInitial);
        break;
    case ESelectionMode::None:
        _tween = TweenWidth(0.0f, OutlineAnimTime * 0.5f);
        _tween->SetEase(Engine::Ease::OutSine);
        if (tooltip)
            tooltip->Hide();
        break;
    }
}

void OutlinedSelectable::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    EaseType = static_cast<const OutlinedSelectable&>(source).EaseType;
}

void OutlinedSelectable::OnDestroy()
{
    if (_tween)
        _tween->Kill();
    _tween.reset();
    // The bubble is a separate component that can outlive the figure, so its animations, pending
    // show and listeners are dropped here.
    if (OutlinedTooltip* tooltip = Engine::Live(Tooltip))
        tooltip->Cleanup();
}

} // namespace Utils::UI

SYS_DEFINE_TYPE(Utils::UI::OutlinedTooltip, "Utils.UI.OutlinedTooltip")
{
    using T = Utils::UI::OutlinedTooltip;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("Root", &T::Root);
    t.Field("Content", &T::Content);
    t.Field("IsFloating", &T::IsFloating);
    t.Field("Offset", &T::Offset);
    t.Field("VerticalLayout", &T::VerticalLayout);
    t.Field("useOneLineFix", &T::useOneLineFix);
}

// The graphic is not listed; SetupOutline looks it up in the figure's own hierarchy.
SYS_DEFINE_TYPE(Utils::UI::OutlinedSelectable, "Utils.UI.OutlinedSelectable")
{
    using S = Utils::UI::OutlinedSelectable;
    t.Base<Engine::Component>().Module("Utils");
    t.Field("OutlineWidthMax", &S::OutlineWidthMax);
    t.Field("OutlineAnimTime", &S::OutlineAnimTime);
    t.Field("OutlineColor", &S::OutlineColor);
    t.Field("Tooltip", &S::Tooltip);
    t.Field("HintShowTime", &S::HintShowTime);
    t.Field("HintShowTimeInitial", &S::HintShowTimeInitial);
}
