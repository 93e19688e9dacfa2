/*
 * Implements the UI image and the world-space sprite renderer, two separate components that each
 * hold a shared sprite. The image works in pixels and asks for a layout rebuild when its sprite
 * changes; the renderer divides by the sprite's pixels per unit and takes no part in layout.
 */
#include "Engine/UI/Widgets/Image.h"

#include <algorithm>

#include "Engine/Scene/RectTransform.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

Image::Image() noexcept = default;
Image::~Image() = default;

void Image::SetSprite(std::shared_ptr<Sprite> sprite)
{
    // Compares pointers, not contents: setting the same sprite object again costs no rebuild,
    // while another object of equal size still does.
    if (sprite == _sprite)
        return;
    _sprite = std::move(sprite);
    // The sprite must be stored first, because the preferred width and height are read from it.
    // Without a rect there is nothing to mark.
    if (RectTransform* rect = rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void Image::SetFillAmount(float amount) noexcept { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize()
{
    RectTransform* rect = rectTransform();
    if (!_sprite || !rect)
        return;
    // Takes pixels as they are, without pixelsPerUnit: a 64 x 32 sprite gives a 64 x 32 rect.
    rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, _sprite->size().x);
    rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, _sprite->size().y);
}

void Image::OnCloneFrom(const Component& source, CloneContext& context)
{
    Graphic::OnCloneFrom(source, context);
    const auto& other = static_cast<const Image&>(source);
    // Clone and source share one sprite asset; only the pointer is copied.
    _sprite = other._sprite;
    _type = other._type;
    _fillAmount = other._fillAmount;
    _preserveAspect = other._preserveAspect;
}

SpriteRenderer::SpriteRenderer() noexcept { SkipPerFrameCallbacks(); }
SpriteRenderer::~SpriteRenderer() = default;

Sys::Vector2 SpriteRenderer::size() const noexcept
{
    // Keeps a zero or negative scale out of the division. With 100 pixels per unit, a 64 x 32
    // sprite measures 0.64 x 0.32.
    if (!_sprite || _sprite->pixelsPerUnit() <= 0.0f)
        return {};
    return _sprite->size() / _sprite->pixelsPerUnit();
}

void SpriteRenderer::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const SpriteRenderer&>(source);
    _sprite = other._sprite;
    _color = other._color;
    _flipX = other._flipX;
    _flipY = other._flipY;
    _sortingOrder = other._sortingOrder;
}

SYS_DEFINE_TYPE_OF(ImageType, "Engine.ImageType")
{
    t.Module("Engine");
    t.Member("Simple", ImageType::Simple).Member("Sliced", ImageType::Sliced);
    t.Member("Tiled", ImageType::Tiled).Member("Filled", ImageType::Filled);
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Sprite, "Engine.Sprite")
{
    t.Base<Engine::Asset>().Module("Engine");
}

SYS_DEFINE_TYPE(Engine::Image, "Engine.Image")
{
    using I = Engine::Image;
    t.Base<Engine::Graphic>().Module("Engine");
    t.Property("sprite", &I::sprite).Setter(&I::SetSprite);
    t.Property("type", &I::type).Setter(&I::SetType);
    t.Property("fillAmount", &I::fillAmount).Setter(&I::SetFillAmount);
    t.Property("preserveAspect", &I::preserveAspect).Setter(&I::SetPreserveAspect);
}

SYS_DEFINE_TYPE(Engine::SpriteRenderer, "Engine.SpriteRenderer")
{
    using S = Engine::SpriteRenderer;
    t.Base<Engine::Component>().Module("Engine");
    t.Property("sprite", &S::sprite).Setter(&S::SetSprite);
    t.Property("color", &S::color).Setter(&S::SetColor);
    t.Property("flipX", &S::flipX).Setter(&S::SetFlipX);
    t.Property("flipY", &S::flipY).Setter(&S::SetFlipY);
    t.Property("sortingOrder", &S::sortingOrder).Setter(&S::SetSortingOrder);
}
