/*
 * Turns changes of a tile's selection bits into a scale tween on its host object. Setup has to
 * come first, because it supplies the host and the rest scale that each target is multiplied from;
 * without a host no tween starts. ToggleSelection picks the target, AnimateScale replaces the
 * running tween, and SetScale applies each step and rebuilds the layout.
 */
#include "UI/Items/AnimatedItemDecorator.h"

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Layout.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

void BuildingUpgradeRequired::EnableBuildingRequired(bool enabled) const
{
    for (const auto& marker : markers) {
        if (marker)
            marker->SetActive(enabled);
    }
}

AnimatedItemDecorator::~AnimatedItemDecorator()
{
    // The tween's setter holds a plain this pointer, so the tween must stop before the object
    // goes. After OnDestroy the pointer is already null and nothing is left to do here.
    if (_animsScale)
        _animsScale->Kill(false);
}

void AnimatedItemDecorator::Setup(Engine::SceneObject& host, const Sys::Vector3& scale)
{
    _host = &host;
    const float lengthSquared = scale.x * scale.x + scale.y * scale.y + scale.z * scale.z;
    // A length below 0.00001 counts as zero, which avoids an exact float comparison.
    _scaleOrg = lengthSquared < 1e-10f ? host.transform().localScale() : scale;
    _rootTransform = rectTransform();
}

void AnimatedItemDecorator::ToggleSelection(EItemSelection mode)
{
    // A repeated pointer event leaves the running tween alone instead of restarting it.
    if (mode == _mode)
        return;
    // The mode is stored before the handler runs, so a subclass that asks Mode() there sees the
    // new bits.
    const EItemSelection previous = std::exchange(_mode, mode);
    ToggleSelectionHandler(previous, mode);
    // Selected is tested first: a rest scale of 1 goes to 1.15 when both bits are set, and to 1.1
    // when only hovered.
    if (EnumExtension::IsAnySet(mode, EItemSelection::Selected))
        AnimateScale(_scaleOrg * _scaleFactorSelected, _scaleDuration.first);
    else if (EnumExtension::IsAnySet(mode, EItemSelection::Hovered))
        AnimateScale(_scaleOrg * _scaleFactor, _scaleDuration.second);
    else
        AnimateScale(_scaleOrg, _scaleDuration.second);
}

void AnimatedItemDecorator::SetScale(const Sys::Vector3& scale)
{
    if (Engine::SceneObject* host = _host.get())
        host->transform().SetLocalScale(scale);
    if (Engine::RectTransform* root = _rootTransform.get())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
}

void AnimatedItemDecorator::AnimateScale(const Sys::Vector3& scale, float duration)
{
    if (_animsScale)
        _animsScale->Kill(false);
    _animsScale = nullptr;
    Engine::SceneObject* host = _host.get();
    if (!host)
        return;
    // The getter holds a reference it can test, so a host destroyed in mid-tween yields a scale of
    // one.
    const Engine::Ref<Engine::SceneObject> held = host;
    _animsScale = Engine::Tweens::To(
        [held] { return held ? held->transform().localScale() : Sys::Vector3::one; },
        [this](const Sys::Vector3& value) { SetScale(value); }, scale, duration);
    _animsScale->SetEase(Engine::Ease::Linear).SetLink(*this);
}

void AnimatedItemDecorator::OnDestroy()
{
    if (_animsScale)
        _animsScale->Kill(false);
    _animsScale = nullptr;
}

} // namespace UI

SYS_DEFINE_TYPE(UI::AnimatedItemDecorator, "UI.AnimatedItemDecorator")
{
    using A = UI::AnimatedItemDecorator;
    t.Base<Engine::Component>().Module("UI");
    t.Field("_scaleFactor", &A::_scaleFactor);
    t.Field("_scaleFactorSelected", &A::_scaleFactorSelected);
}
