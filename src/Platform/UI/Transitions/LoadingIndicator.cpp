/*
 * Shows and hides a spinner object by fading its canvas group. Toggle records the wanted state and
 * then either activates the object, which makes OnEnable fade in from 0, or fades it out and
 * deactivates it when the tween completes. The current tween is kept in _anim, and KillAnim ends
 * it before a new fade takes its place.
 */
#include "Platform/UI/Transitions/LoadingIndicator.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tween.h"
#include "Engine/UI/CanvasGroup.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

LoadingIndicator::LoadingIndicator() { SkipPerFrameCallbacks(); }

void LoadingIndicator::Awake()
{
    // A Toggle that came before Awake has already set the wanted state, which the object's active
    // flag must not overwrite.
    if (!_stateKnown) {
        _isActive = sceneObject()->activeSelf();
        _stateKnown = true;
    }
}

Engine::CanvasGroup* LoadingIndicator::Group()
{
    if (Engine::CanvasGroup* group = Engine::Live(_group))
        return group;
    Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
    _group = Engine::WeakOf(group);
    return group;
}

void LoadingIndicator::KillAnim(bool complete)
{
    // _anim is emptied before Kill, so a completion handler that Kill runs finds no tween to end a
    // second time.
    if (auto anim = std::exchange(_anim, nullptr); anim && anim->IsActive())
        anim->Kill(complete);
}

void LoadingIndicator::FadeTo(float alpha, bool hideAtEnd)
{
    Engine::CanvasGroup* group = Group();
    if (!group) {
        // Without a group there is nothing to fade, so the object is hidden at once.
        if (hideAtEnd)
            sceneObject()->SetActive(false);
        return;
    }
    _anim = Engine::Tweens::Fade(*group, alpha, _fadeDuration);
    _anim->SetEase(Engine::Ease::OutCubic);
    if (hideAtEnd) {
        Engine::Ref<LoadingIndicator> self(this);
        _anim->OnComplete([self] {
            if (self && self->sceneObject()->activeSelf())
                self->sceneObject()->SetActive(false);
        });
    }
}

void LoadingIndicator::Toggle(bool active)
{
    // Set before SetActive, because OnEnable reads it to decide whether to fade in.
    _isActive = active;
    _stateKnown = true;
    Engine::SceneObject* object = sceneObject();
    if (active) {
        if (!object->activeSelf()) {
            object->SetActive(true); // OnEnable fades in
        } else if (_anim) {
            // A fade-out still running would hide the spinner that is wanted now: turn it round.
            KillAnim(false);
            FadeTo(1.0f, false);
        }
        return;
    }
    if (object->activeSelf()) {
        KillAnim(false);
        FadeTo(0.0f, true);
    }
}

void LoadingIndicator::OnEnable()
{
    KillAnim(false);
    if (_isActive) {
        if (Engine::CanvasGroup* group = Group()) {
            group->SetAlpha(0.0f);
            FadeTo(1.0f, false);
        }
    }
}

// Completing runs the handler of a pending fade-out, so the object is still marked inactive when
// its fade is cut short.
void LoadingIndicator::OnDisable() { KillAnim(true); }

void LoadingIndicator::OnDestroy() { KillAnim(false); }

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::LoadingIndicator, "Platform.UI.LoadingIndicator")
{
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_fadeDuration", &Platform::UI::LoadingIndicator::_fadeDuration);
}
