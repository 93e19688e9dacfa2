#pragma once
// Tween shortcuts of the widgets. Like the engine's own factories they are tied to the widget:
// found by it (Tweens::Kill, IsTweening) and killed, without writing, once it is destroyed.

#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Graphic;
class Image;
} // namespace Engine

namespace Engine::Tweens {

// The graphic's alpha.
TweenPtr Fade(Graphic& graphic, float endAlpha, float duration);
// All four channels of the graphic's colour.
TweenPtr ToColor(Graphic& graphic, const Sys::Color& end, float duration);
TweenPtr FillAmount(Image& image, float end, float duration);

} // namespace Engine::Tweens
