#pragma once
// Screen-corner tints of the raid: a flash on damage or healing, an endless pulse at low health.
// The view's children are four corner images, each under a rect of its own that the vignette
// anchors to a corner of the screen.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {
class Image;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Utils::UI {

struct CornerSprites {
    SYS_TYPE(CornerSprites)
    std::shared_ptr<Engine::Sprite> topLeft;
    std::shared_ptr<Engine::Sprite> topRight;
    std::shared_ptr<Engine::Sprite> bottomLeft;
    std::shared_ptr<Engine::Sprite> bottomRight;
};

class Vignette final : public Engine::Component {
    SYS_OBJECT(Vignette)

public:
    Vignette() = default;

    void ShowDamageEventVignette();
    void ShowHealEventVignette();
    void ShowLowHpVignette(std::int32_t healthCurrent, std::int32_t healthMax);
    void HideVignette();

    void SetVignetteSprites(std::int32_t type);
    void SetVignetteColor(const Sys::Color32& color);
    void SetVignetteScale(float scale);
    // Adds the steps to `sequence`: an optional pulse of the scale between 1 and 1.5, then the
    // scale going to `scale` with the colour's alpha going to `alpha` / 255.
    void TweenTo(Engine::Sequence& sequence, float scale, float alpha, bool useLoops, std::int32_t loopsCount);
    static Sys::Color32 ChangedAlpha(Sys::Color32 color, std::uint8_t alpha) noexcept;

    const Engine::SequencePtr& Animation() const noexcept { return _anim; }

    // Settings of the view template.
    std::vector<CornerSprites> cornerTypeSprites;
    std::int32_t mainCornerType = 0;
    float mainScale = 0.4f;
    Sys::Color32 mainColor{255, 0, 0, 255};
    Sys::Color32 damageEventColor{255, 0, 0, 255};
    Sys::Color32 damageQuarterColor{255, 0, 0, 255};
    Sys::Color32 damageLowColor{255, 0, 0, 255};
    Sys::Color32 healColor{255, 0, 0, 255};

protected:
    void Awake() override { FindReferences(); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindReferences();
    void Restart(const Sys::Color32* color);
    void Kill();

    std::vector<Engine::Ref<Engine::Image>> _cornerImages;
    std::vector<Engine::Ref<Engine::RectTransform>> _cornerRects;
    float _mainScale = 0.0f;
    Sys::Color _mainColor{};
    std::int32_t _mainCornerType = 0;
    Engine::SequencePtr _anim;
};

} // namespace Utils::UI
