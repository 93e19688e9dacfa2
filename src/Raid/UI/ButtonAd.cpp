/*
 * Decides at each Setup what a click on the bonus button does: for an owner of the advanced pass
 * it calls the premium reward callback directly, for others it starts a rewarded ad, and when no
 * ad can be shown it does nothing. Old listeners go first and at most one new one is added, so a
 * repeated Setup never makes one click act twice.
 */
#include "Raid/UI/ButtonAd.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Ads/AdVideo.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::UI {

namespace {
void Show(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}
} // namespace

void ButtonAd::Setup(Platform::Ads::AdVideo& ads, const IPremiumPass& premium,
                     std::function<void(bool)> onCompleteAdVideo, std::function<void()> onGivePremiumReward,
                     const std::string& location, bool& isActive, const std::optional<std::string>& showLocation)
{
    isActive = true;
    const bool advanced = premium.IsPurchasedAdvanced();
    Show(_iconAd, !advanced);
    Show(_txtFree, !advanced);
    Show(_iconPremium, advanced);
    Show(_txtBuyPremium, !advanced && premium.IsActive());
    Engine::Button* button = _button.get();
    if (button)
        button->onClick.RemoveAllListeners();
    if (advanced) {
        if (button)
            button->onClick.AddListener([reward = std::move(onGivePremiumReward)] {
                if (reward)
                    reward();
            });
        return;
    }
    // Asked only after the pass check, so an owner's button stays active even when no ad is
    // available.
    if (!ads.CanShowAd(location)) {
        isActive = false;
        return;
    }
    // Without a button in the template the icons and `isActive` are still set.
    if (!button)
        return;
    // The ad service outlives the panels that show this button.
    button->onClick.AddListener([&ads, done = std::move(onCompleteAdVideo), placement = showLocation.value_or(location)] {
        Core::TaskExtensions::FireAndForget(ads.ShowRewardedAd(done, placement));
    });
}

void ButtonAd::SetInteractable(bool interactable)
{
    if (Engine::Button* button = _button.get())
        button->SetInteractable(interactable);
}

} // namespace Raid::UI

SYS_DEFINE_TYPE(Raid::UI::ButtonAd, "Raid.UI.ButtonAd")
{
    t.Base<Engine::Component>().Module("Raid");
}
