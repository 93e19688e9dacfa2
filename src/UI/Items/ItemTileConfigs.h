#pragma once
// What the research-building tiles of the village embed beside their glowing item view: the
// animated outline that tells an item can be unlocked or upgraded, the shard progress bar, the
// unlock or upgrade button with its price, and the tile's colours. ItemDecorator<T> names them
// as its nested types; they are compiled once here, for every view type.

#include <functional>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Shared/Base/Sys/Math/AnimationCurve.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "UI/Items/ItemDecorator.h"

namespace Engine {
class Button;
class Image;
class SceneObject;
class Slider;
class Sprite;
} // namespace Engine
namespace Platform::Localization::UI {
class LTextBase;
}
namespace Common::Resources {
struct PriceEntry;
}

namespace UI {

// The upgrade animation of a tile. The engine has no animation clips, so it holds whether it plays;
// the tile's look follows that state.
class UpgradeAnimation final : public Engine::Component {
    SYS_OBJECT(UpgradeAnimation)

public:
    UpgradeAnimation() { SkipPerFrameCallbacks(); }
    void Play() noexcept { _playing = true; }
    void Stop() noexcept { _playing = false; }
    bool isPlaying() const noexcept { return _playing; }

private:
    bool _playing = false;
};

namespace Detail {

struct TileColors {
    Sys::Color DefaultCardColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color NoInventoryItemColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color32 CanUpgradeOutlineColor{255, 255, 255, 255};
    Sys::Color32 CanUnlockOutlineColor{255, 255, 255, 255};
    Sys::Color32 CanUpgradeStripeColor{255, 255, 255, 255};
};

// The outline animation on any glowing view; ShadowConfig<TC> types it on the view class.
class ShadowConfigBase {
public:
    // Set in the template.
    float Size = 0, SizeMin = 0, SpreadMin = 0, SpreadMax = 0, AnimationDuration = 1.0f;
    Sys::AnimationCurve AnimationCurve;

    void StopAnimation();

protected:
    ShadowConfigBase();
    ~ShadowConfigBase();
    ShadowConfigBase(const ShadowConfigBase&) = delete;
    ShadowConfigBase& operator=(const ShadowConfigBase&) = delete;

    // Nothing for a template (not a placed tile); otherwise the previous animation is discarded.
    void Animate(Engine::Component& view, GlowShadow* shadow, const Sys::Color& outlineColor, bool isTemplate,
                 bool isUnlock);

    Engine::Ref<Engine::Component> _view;
    Engine::Ref<GlowShadow> _shadow;
    std::unique_ptr<Platform::Utils::TweenContainer> _animTween;
    Engine::Ref<UpgradeAnimation> cardUpgradeAnimation;

private:
    void AnimateShadow(Engine::LoopType loops);
};

template <class TC>
class ShadowConfigOf final : public ShadowConfigBase {
public:
    void AnimateSpread(ItemDecorator<TC>& itemDecorator, const Sys::Color& outlineColor, bool isTemplate,
                       bool isUnlock)
    {
        Animate(itemDecorator, itemDecorator.ItemGlowBackground(), outlineColor, isTemplate, isUnlock);
    }
};

struct ShardsPanelConfig {
    Engine::Ref<Engine::SceneObject> ShardsPanel;
    Engine::Ref<Engine::Slider> shardsSlider;
    Engine::Ref<Engine::Label> shardsCountLabel;
    Engine::Ref<Engine::Image> sliderFill;
    std::shared_ptr<Engine::Sprite> fullSliderSprite, defaultSliderSprite;

    void Activate(bool activeState) const;
    // "<current>/<max>" in short amounts; at or past the goal the bar shows full.
    void SetShardsValue(std::int32_t currentShardsValue, std::int32_t maxShardsValue, bool enableShardsPanel) const;
};

struct UpPanelConfig {
    Engine::Ref<Engine::SceneObject> ButtonsParent;
    Engine::Ref<Engine::Button> UnlockButton;
    Engine::Ref<Platform::Localization::UI::LTextBase> CostButtonText, UnlockButtonText;
    Engine::Ref<Engine::SceneObject> CoinImage, LockedFullPanel;
    std::shared_ptr<Engine::Sprite> availableButton, hostUpgradeButton, shardsButton;

    void SetButtonHandler(std::function<void()> action) const;
    // With the coin the cost text shows the price; without it the unlock text does.
    void SetButtonText(const Platform::Localization::LStringPtr& price, bool enableCoinImage) const;
    void SetButtonTextColor(const Sys::Color32& color) const;
    void FullLocked(bool cardUnlocked) const;
    // Lacking shards wins over a needed building upgrade; silver and price do not change the look.
    void ActivateButton(bool needBuildingUpgrade, bool notEnoughSilver, bool notEnoughShards,
                        const Common::Resources::PriceEntry& priceEntry) const;
    void DisableButton() const;
};

} // namespace Detail

} // namespace UI
