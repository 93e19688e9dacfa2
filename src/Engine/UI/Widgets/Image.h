#pragma once
// Images: a sprite (an asset with a size in pixels), the UI image that shows one with a colour and
// a fill amount, and the sprite renderer of world-space objects.

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Assets/Asset.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Graphic.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

class Sprite final : public Asset {
    SYS_OBJECT(Sprite)

public:
    Sprite() = default;
    Sprite(std::string name, const Sys::Vector2& size, float pixelsPerUnit = 100.0f)
        : Asset(std::move(name)), _size(size), _pixelsPerUnit(pixelsPerUnit)
    {
    }
    // Pixels.
    const Sys::Vector2& size() const noexcept { return _size; }
    float pixelsPerUnit() const noexcept { return _pixelsPerUnit; }

private:
    Sys::Vector2 _size{};
    float _pixelsPerUnit = 100.0f;
};

enum class ImageType : std::uint8_t { Simple, Sliced, Tiled, Filled };
SYS_TYPE_OF(ImageType);

// Reports its sprite's size in pixels as its preferred size to layouts (zero without a sprite).
class Image final : public Graphic, public ILayoutElement {
    SYS_OBJECT(Image)

public:
    Image() noexcept;
    ~Image() override;

    const std::shared_ptr<Sprite>& sprite() const noexcept { return _sprite; }
    // A new sprite asks the layout around the image for a rebuild.
    void SetSprite(std::shared_ptr<Sprite> sprite);
    ImageType type() const noexcept { return _type; }
    void SetType(ImageType type) noexcept { _type = type; }
    // 0..1 (clamped); how much of a Filled image shows.
    float fillAmount() const noexcept { return _fillAmount; }
    void SetFillAmount(float amount) noexcept;
    bool preserveAspect() const noexcept { return _preserveAspect; }
    void SetPreserveAspect(bool value) noexcept { _preserveAspect = value; }
    // Sizes the rect to the sprite's size in pixels (nothing without a sprite or a rect).
    void SetNativeSize();

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override { return _sprite ? _sprite->size().x : 0.0f; }
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override { return _sprite ? _sprite->size().y : 0.0f; }
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

protected:
    bool AffectsLayout() const noexcept override { return true; }
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

class SpriteRenderer final : public Component {
    SYS_OBJECT(SpriteRenderer)

public:
    SpriteRenderer() noexcept;
    ~SpriteRenderer() override;

    const std::shared_ptr<Sprite>& sprite() const noexcept { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) noexcept { _sprite = std::move(sprite); }
    const Sys::Color& color() const noexcept { return _color; }
    void SetColor(const Sys::Color& color) noexcept { _color = color; }
    bool flipX() const noexcept { return _flipX; }
    void SetFlipX(bool value) noexcept { _flipX = value; }
    bool flipY() const noexcept { return _flipY; }
    void SetFlipY(bool value) noexcept { _flipY = value; }
    std::int32_t sortingOrder() const noexcept { return _sortingOrder; }
    void SetSortingOrder(std::int32_t order) noexcept { _sortingOrder = order; }
    // The sprite's size in world units (pixels / pixelsPerUnit), zero without a sprite.
    Sys::Vector2 size() const noexcept;

protected:
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Sys::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _flipX = false;
    bool _flipY = false;
    std::int32_t _sortingOrder = 0;
};

} // namespace Engine
