/*
 * Shows or hides the focus view and tweens the label's scale to match. One tween is kept at a
 * time, and the previous one is killed before the next starts, so two never pull on the scale
 * together.
 */
#include "Platform/UI/Utils/ButtonHighlighter.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Utils {

void ButtonHighlighter::Toggle(bool active, bool force)
{
    // After a pointer enter the focus view is already active, so the press that follows returns
    // here and does not restart the tween. Without a focus view nothing is skipped.
    const auto focus = Focus.lock();
    if (!force && focus && focus->activeSelf() == active)
        return;
    if (focus)
        focus->SetActive(active);
    if (anim_)
        anim_->Kill(false);
    anim_ = nullptr;
    if (const auto text = Text.lock())
        anim_ = Engine::Tweens::Scale(*text->transform(), active ? ScaleCoeff : 1.0f, TextAnimationDuration);
}

void ButtonHighlighter::OnDestroy()
{
    if (anim_)
        anim_->Kill(false);
    anim_ = nullptr;
}

} // namespace Platform::Utils

SYS_DEFINE_TYPE(Platform::Utils::ButtonHighlighter, "Platform.Utils.ButtonHighlighter")
{
    using B = Platform::Utils::ButtonHighlighter;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("Focus", &B::Focus);
    t.Field("Text", &B::Text);
    t.Field("ScaleCoeff", &B::ScaleCoeff);
}
