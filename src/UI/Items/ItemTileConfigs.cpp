/*
 * Drives the looks of a tile: a looping glow that marks an item as ready to unlock or upgrade, a
 * shard progress bar, and the unlock or upgrade button. Animate and StopAnimation share one tween
 * container, so a new animation first ends the previous one. The panel configs keep no state of
 * their own; they write straight to the widgets, so where two calls touch the same widget the
 * later one wins. Widgets that are not set are skipped.
 */
#include "UI/Items/ItemTileConfigs.h"

#include <utility>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/UI/LText.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Prices/PriceUtils.h"

namespace UI::Detail {

namespace {

void SetShown(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// Switches the whole scene object, so whatever else sits on the component's object is shown or
// hidden with it.
template <class C>
void SetShown(const Engine::Ref<C>& component, bool shown)
{
    if (component)
        component->sceneObject()->SetActive(shown);
}

Engine::Image* ButtonImage(const Engine::Ref<Engine::Button>& button)
{
    return button ? button->GetComponent<Engine::Image>() : nullptr;
}

} // namespace

ShadowConfigBase::ShadowConfigBase() : _animTween(std::make_unique<Platform::Utils::TweenContainer>()) {}

// The tweens loop without end (-1), so they have to be killed when their owner goes.
ShadowConfigBase::~ShadowConfigBase()
{
    _animTween->Kill();
}

void ShadowConfigBase::Animate(Engine::Component& view, GlowShadow* shadow, const Sys::Color& outlineColor,
                               bool isTemplate, bool isUnlock)
{
    if (isTemplate)
        return;
    _animTween->Kill();
    _animTween = std::make_unique<Platform::Utils::TweenContainer>();
    _view = Engine::Ref<Engine::Component>(&view);
    _shadow = Engine::Ref<GlowShadow>(shadow);
    // The tweens read their start from the current field values, so the minimums must be in place
    // before AnimateShadow runs. A null shadow just leaves out the glow.
    if (shadow) {
        shadow->size = SizeMin;
        shadow->spread = SpreadMin;
        shadow->color = outlineColor;
        shadow->transform()->SetLocalScale(Sys::Vector3::one);
    }
    cardUpgradeAnimation = Engine::Ref<UpgradeAnimation>(view.GetComponent<UpgradeAnimation>());
    // Unlocking grows the tile to 1.1 of its size and snaps back, in step with a restarting glow.
    // Upgrading leaves the tile's scale alone, lets the glow swing back and forth, and plays the
    // upgrade animation if the view has one. Unscaled time keeps both moving while game time is
    // stopped.
    if (isUnlock) {
        AnimateShadow(Engine::LoopType::Restart);
        Engine::TweenPtr grow = Engine::Tweens::Scale(*view.transform(), Sys::Vector3(1.1f, 1.1f, 1.1f),
                                                      AnimationDuration);
        grow->SetUpdate(Engine::TimeMode::Unscaled).SetEase(AnimationCurve).SetLoops(-1, Engine::LoopType::Restart);
        grow->SetLink(view);
        _animTween->Add(std::move(grow));
    } else {
        AnimateShadow(Engine::LoopType::Yoyo);
        if (cardUpgradeAnimation)
            cardUpgradeAnimation->Play();
    }
}

void ShadowConfigBase::AnimateShadow(Engine::LoopType loops)
{
    // The tween callbacks copy this reference and never touch the config itself; each checks it
    // again because the shadow may be gone by a later frame.
    const Engine::Ref<GlowShadow> shadow = _shadow;
    if (!shadow)
        return;
    shadow->transform()->SetLocalScale(Sys::Vector3::one);
    // The member pointer picks the field, so spread and size get identical timing. With SizeMin 2
    // and Size 10, Yoyo runs 2 to 10 and back to 2, while Restart jumps from 10 to 2.
    const auto animate = [&](float GlowShadow::*field, float end) {
        Engine::TweenPtr tween = Engine::Tweens::To(
            [shadow, field] { return shadow ? (*shadow).*field : 0.0f; },
            [shadow, field](float value) {
                if (shadow)
                    (*shadow).*field = value;
            },
            end, AnimationDuration);
        tween->SetUpdate(Engine::TimeMode::Unscaled).SetEase(AnimationCurve).SetLoops(-1, loops);
        tween->SetLink(*shadow);
        _animTween->Add(std::move(tween));
    };
    animate(&GlowShadow::spread, SpreadMax);
    animate(&GlowShadow::size, Size);
}

void ShadowConfigBase::StopAnimation()
{
    _animTween->Kill();
    if (!_shadow)
        return;
    // Zero scale hides the glow without deactivating its object; Animate sets it back to one.
    _shadow->transform()->SetLocalScale(Sys::Vector3::zero);
    if (cardUpgradeAnimation)
        cardUpgradeAnimation->Stop();
    if (_view) {
        _view->transform()->SetLocalRotation(Sys::Quaternion::identity);
        _view->transform()->SetLocalScale(Sys::Vector3::one);
    }
}

void ShardsPanelConfig::Activate(bool activeState) const
{
    SetShown(ShardsPanel, activeState);
}

void ShardsPanelConfig::SetShardsValue(std::int32_t current, std::int32_t max, bool enableShardsPanel) const
{
    SetShown(ShardsPanel, enableShardsPanel);
    // With 5 of 10 the bar uses the default sprite and the slider's own image stays on; with 10 or
    // 12 of 10 that image is turned off and the fill gets the full sprite.
    const bool below = current < max;
    if (Engine::Slider* slider = shardsSlider.get()) {
        // The range goes first so that the value is set against this item's maximum, not the
        // previous one's.
        slider->SetRange(slider->minValue(), static_cast<float>(max));
        slider->SetValue(static_cast<float>(current));
        if (auto* own = slider->GetComponent<Engine::Image>())
            own->SetEnabled(below);
    }
    if (sliderFill)
        sliderFill->SetSprite(below ? defaultSliderSprite : fullSliderSprite);
    if (shardsCountLabel)
        shardsCountLabel->SetText(PriceUtils::PreparePrice(current)->ToString() + "/" +
                                  PriceUtils::PreparePrice(max)->ToString());
}

void UpPanelConfig::SetButtonHandler(std::function<void()> action) const
{
    if (UnlockButton) {
        // Handlers would otherwise pile up when a tile is set up again, and one click would run
        // them all.
        UnlockButton->onClick.RemoveAllListeners();
        UnlockButton->onClick.AddListener(std::move(action));
    }
    SetShown(LockedFullPanel, false);
}

void UpPanelConfig::SetButtonText(const Platform::Localization::LStringPtr& price, bool enableCoinImage) const
{
    if (CostButtonText)
        CostButtonText->Value(price);
    SetShown(CoinImage, enableCoinImage);
    SetShown(CostButtonText, enableCoinImage);
    SetShown(UnlockButtonText, !enableCoinImage);
    if (enableCoinImage)
        return;
    if (UnlockButtonText)
        UnlockButtonText->Value(price);
    // This replaces a sprite chosen by ActivateButton, so call that afterwards if the button must
    // show missing shards or a needed building upgrade.
    if (Engine::Image* image = ButtonImage(UnlockButton))
        image->SetSprite(availableButton);
}

void UpPanelConfig::SetButtonTextColor(const Sys::Color32& color) const
{
    if (Engine::Label* label = CostButtonText ? CostButtonText->GetComponent<Engine::Label>() : nullptr)
        label->SetColor(color);
}

void UpPanelConfig::FullLocked(bool cardUnlocked) const
{
    SetShown(UnlockButton, cardUnlocked);
    SetShown(LockedFullPanel, !cardUnlocked);
}

// The button stays clickable in all three looks, so its handler has to cope with missing shards or
// a needed building upgrade. The cost text goes back to white, so another colour must be set after
// this call.
void UpPanelConfig::ActivateButton(bool needBuildingUpgrade, bool, bool notEnoughShards,
                                   const Common::Resources::PriceEntry&) const
{
    SetShown(LockedFullPanel, false);
    SetShown(ButtonsParent, true);
    SetShown(UnlockButton, true);
    if (UnlockButton)
        UnlockButton->SetInteractable(true);
    if (Engine::Image* image = ButtonImage(UnlockButton))
        image->SetSprite(notEnoughShards ? shardsButton : needBuildingUpgrade ? hostUpgradeButton : availableButton);
    SetButtonTextColor(Sys::Color32(255, 255, 255, 255));
}

// FullLocked(true) shows the button again but leaves it not interactable; ActivateButton undoes
// both.
void UpPanelConfig::DisableButton() const
{
    SetShown(UnlockButton, false);
    if (UnlockButton)
        UnlockButton->SetInteractable(false);
}

} // namespace UI::Detail

SYS_DEFINE_TYPE(UI::UpgradeAnimation, "UI.UpgradeAnimation")
{
    t.Base<Engine::Component>().Module("UI");
}
