/*
 * Builds tweens that read and write one widget property through lambdas holding a raw pointer,
 * which does not keep the widget alive; the widget is handed to ToTarget as well, so that the
 * tween ends with it.
 */
#include "Engine/UI/Widgets/WidgetTweens.h"

#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Graphic.h"
#include "Engine/UI/Widgets/Image.h"

namespace Engine::Tweens {

TweenPtr Fade(Graphic& graphic, float endAlpha, float duration)
{
    Graphic* g = &graphic;
    return ToTarget<float>(
        graphic, [g] { return g->alpha(); }, [g](const float& a) { g->SetAlpha(a); }, endAlpha, duration);
}

TweenPtr ToColor(Graphic& graphic, const Sys::Color& end, float duration)
{
    // Colours travel as Vector4, so the four channels are tweened together.
    Graphic* g = &graphic;
    return ToTarget<Sys::Vector4>(
        graphic, [g] { return static_cast<Sys::Vector4>(g->color()); },
        [g](const Sys::Vector4& c) { g->SetColor(Sys::Color(c)); }, static_cast<Sys::Vector4>(end), duration);
}

TweenPtr FillAmount(Image& image, float end, float duration)
{
    Image* i = &image;
    return ToTarget<float>(
        image, [i] { return i->fillAmount(); }, [i](const float& f) { i->SetFillAmount(f); }, end, duration);
}

} // namespace Engine::Tweens
