/*
 * Builds a scale pulse for an element and scrolls a view until an item sits at the centre of a
 * mask. The pulse is a sequence of grow, optional callback and shrink. The centring turns both
 * centres into world points, brings them into the view's local space, and converts their distance
 * into a change of the view's normalized position.
 */
#include "Platform/UI/Utils/UiExtensions.h"

#include <algorithm>

#include "Engine/Scene/RectTransform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/ScrollRect.h"

namespace Platform::Utils {

std::shared_ptr<Engine::Sequence> RectTransformExtensions::MakeShake(Engine::RectTransform& element, float coeff,
                                                                     float durationIn, float durationOut,
                                                                     Sys::Vector3 startScale,
                                                                     std::function<void()> callback)
{
    // The comparison uses the squared length, so a vector shorter than about 0.00001 counts as
    // zero. The current scale is read now, when the sequence is built, not when it starts to play.
    if (startScale.sqrMagnitude() < 1e-10f)
        startScale = element.localScale();
    auto sequence = Engine::Tweens::NewSequence();
    Engine::TweenPtr grow = Engine::Tweens::Scale(element, startScale * coeff, durationIn);
    grow->SetEase(Engine::Ease::InCubic);
    sequence->Append(grow);
    // Appended between the two tweens, so it runs at the peak: with startScale 1 and coeff 1.2,
    // once the scale has reached 1.2.
    if (callback)
        sequence->AppendCallback(std::move(callback));
    Engine::TweenPtr shrink = Engine::Tweens::Scale(element, startScale, durationOut);
    shrink->SetEase(Engine::Ease::OutCubic);
    sequence->Append(shrink);
    // The completion handler tests this reference before use, since the element may be gone by
    // then.
    Engine::Ref<Engine::RectTransform> target(&element);
    sequence->SetLink(element);
    sequence->OnComplete([target, startScale] {
        if (target)
            target->SetLocalScale(startScale);
    });
    return sequence;
}

Sys::Vector3 ScrollRectExtensions::GetWidgetWorldPoint(const Engine::RectTransform& element)
{
    const Sys::Rect rect = element.rect();
    const Sys::Vector2 pivot = element.pivot();
    // The local position is that of the pivot, so this adds the way from pivot to centre. With
    // pivot (0, 0) and a size of 100 by 40 that is (50, 20); a centred pivot adds nothing.
    const Sys::Vector3 centre = element.localPosition() + Sys::Vector3{(0.5f - pivot.x) * rect.width,
                                                                        (0.5f - pivot.y) * rect.height, 0.0f};
    const Engine::Transform* parent = element.parent();
    // The centre is expressed in the parent's space, so the parent converts it; without a parent
    // it is already a world point.
    return parent ? parent->TransformPoint(centre) : centre;
}

Sys::Vector3 ScrollRectExtensions::GetWorldPointInWidget(const Engine::RectTransform& element,
                                                         const Sys::Vector3& worldPoint)
{
    return element.InverseTransformPoint(worldPoint);
}

void ScrollRectExtensions::CenterOnItem(Engine::ScrollRect& scrollView, const Engine::RectTransform& target,
                                        const Engine::RectTransform& mask)
{
    const auto* view = dynamic_cast<const Engine::RectTransform*>(scrollView.transform());
    const Engine::RectTransform* content = scrollView.content();
    if (!view || !content)
        return;
    // Both centres must be in the same space as the view's rect, so that their distance can be
    // divided by the lengths below.
    const Sys::Vector3 itemCentre = GetWorldPointInWidget(*view, GetWidgetWorldPoint(target));
    const Sys::Vector3 maskCentre = GetWorldPointInWidget(*view, GetWidgetWorldPoint(mask));
    // An axis the view does not scroll gets offset 0 and so keeps its position.
    const float dx = scrollView.horizontal() ? maskCentre.x - itemCentre.x : 0.0f;
    const float dy = scrollView.vertical() ? maskCentre.y - itemCentre.y : 0.0f;
    const Sys::Rect viewRect = view->rect();
    const Sys::Rect contentRect = content->rect();
    const Sys::Vector3 contentScale = content->localScale();
    Sys::Vector2 position = scrollView.normalizedPosition();
    // An axis without an offset, or whose content is exactly as long as the view (nothing to
    // scroll), keeps its position rather than turning infinite or NaN.
    const float spanX = contentRect.width * contentScale.x - viewRect.width;
    const float spanY = contentRect.height * contentScale.y - viewRect.height;
    // With that span of 600, an item 150 to the right of the mask's centre has dx = -150, so the
    // position rises by 0.25, say from 0.5 to 0.75.
    if (dx != 0.0f && spanX != 0.0f)
        position.x -= dx / spanX;
    if (dy != 0.0f && spanY != 0.0f)
        position.y -= dy / spanY;
    if (scrollView.movementType() != Engine::MovementType::Unrestricted) {
        position.x = std::clamp(position.x, 0.0f, 1.0f);
        position.y = std::clamp(position.y, 0.0f, 1.0f);
    }
    scrollView.SetNormalizedPosition(position);
}

} // namespace Platform::Utils
