/*
 * Puts the store-review prompt behind two buttons of a panel and gives it callbacks for opening
 * links and closing. Setup stores the services, builds the prompt, wires the buttons and only then
 * starts the prompt. Every callback holds a reference to the panel and looks it up again when it
 * runs.
 */
#include "Meta/UI/RateUs/RateUsPanel.h"

#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Effects/ViewEffects.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Meta::UI {

void RateUsPanel::Setup(std::unique_ptr<Platform::Client::StoreReview::IRateUsWindow> rateUs, Services services)
{
    // Checked before any member changes, so a refused set-up leaves the panel as it was.
    if (!services.Prefs)
        throw Sys::ArgumentNullException("Prefs");
    _services = std::move(services);
    // A review flow may end after the panel went (closed by the back key meanwhile).
    const Engine::Ref<RateUsPanel> self(this);
    const auto close = [self] {
        if (RateUsPanel* panel = self.get())
            panel->DoBack();
    };
    // With no OpenUrl service the link is dropped without an error.
    const auto openUrl = [self](const std::string& url) {
        if (RateUsPanel* panel = self.get(); panel && panel->_services.OpenUrl)
            panel->_services.OpenUrl(url);
    };
    // Built before the listeners are added, since they use _prompt without checking it.
    _prompt = std::make_unique<Platform::Client::StoreReview::RateUsPanel>(*_services.Prefs, openUrl, close);
    if (const auto ok = _buttonOk.lock())
        ok->onClick.AddListener([self] {
            if (RateUsPanel* panel = self.get())
                panel->_prompt->Yes();
        });
    if (const auto notOk = _buttonNotOk.lock())
        notOk->onClick.AddListener([self] {
            // The address, user id and versions are read at the click, from the panel's stored
            // services.
            if (RateUsPanel* panel = self.get())
                panel->_prompt->No(panel->_services.SupportAddress, panel->_services.UserId, panel->_services.Versions);
        });
    SetFadeOnBack(false);
    std::vector<Platform::UI::RefreshTarget*> targets;
    sceneObject()->GetComponentsInChildren(targets, true);
    for (Platform::UI::RefreshTarget* target : targets)
        target->Refresh();
    _prompt->Setup(std::move(rateUs));
}

} // namespace Meta::UI

SYS_DEFINE_TYPE(Meta::UI::RateUsPanel, "Vorlenmark.Meta.UI.RateUsPanel")
{
    using P = Meta::UI::RateUsPanel;
    t.Base<::UI::BackablePanel>().Module("Vorlenmark");
    t.Field("_buttonOk", &P::_buttonOk);
    t.Field("_buttonNotOk", &P::_buttonNotOk);
}
