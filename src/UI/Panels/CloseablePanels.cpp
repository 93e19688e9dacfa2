/*
 * Wires the buttons of self-closing panels and carries a press through to the panel's removal.
 * Awake attaches the handlers, a press runs CloseHandler or BackHandler, and these run Cleanup or
 * DoBack at once or behind a fade; unless overridden, those two ask the controller to destroy the
 * panel. Update turns the back key into a click on the close or X button, so the key follows
 * whatever listeners that button has at the time. A subclass that overrides Awake or Update has to
 * call the base version, or the buttons or the back key stop working.
 */
#include "UI/Panels/CloseablePanels.h"

#include "Engine/Input/InputSystem.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Platform/UI/Utils/InputUtils.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace UI {

namespace {

using Platform::UI::Constants;

// Runs `action` behind the fades the flags ask for, or at once without any. The action is given
// the panel through a handle: the panel may be gone by the time the screen is black.
template <class P>
void CloseBehindFade(P& panel, bool fadeOut, bool fadeIn, void (P::*action)())
{
    // Without a fade the action runs inside the click itself and no controller is needed here.
    if (!fadeOut && !fadeIn) {
        (panel.*action)();
        return;
    }
    Platform::UI::IPanelController* controller = panel.Controller();
    if (!controller)
        return;
    Engine::Ref<P> self(&panel);
    // A side that was not asked for gets Skip as its time, so fading out without fading in still
    // goes through the same call. The callback tests the handle before use, and calling through
    // the member pointer keeps virtual dispatch, so a subclass's Cleanup or DoBack is what runs.
    controller->Fade(fadeOut ? Constants::FadeTime : Constants::Skip, fadeIn ? Constants::FadeTime : Constants::Skip,
                     [self, action] {
                         if (self)
                             (self.get()->*action)();
                     });
}

// The back key was pressed in this frame and the panel is the stack's top panel. A scene without
// an input system has no back key.
bool BackKeyReaches(const Platform::UI::Panel& panel)
{
    // The input system is tested first because the escape query is reached only when one exists.
    if (!Engine::InputSystem::Current() || !Platform::Utils::InputUtils::WasEscape())
        return false;
    Platform::UI::IPanelController* controller = panel.Controller();
    const Platform::UI::PanelStack* stack = controller ? controller->Stack() : nullptr;
    // Comparing controllers keeps one key press from closing the panels below the top one. A panel
    // with no controller or no stack never gets the key.
    return stack && stack->ControllerLast() == controller;
}

// Clearing comes before adding, so `onClose` ends up as the only listener. It has to run after
// Awake: a listener that Awake adds later would stand beside `onClose` and both would run.
void Override(const std::weak_ptr<Engine::Button>& button, std::function<void()> onClose)
{
    if (const auto target = button.lock()) {
        target->onClick.RemoveAllListeners();
        target->onClick.AddListener(std::move(onClose));
    }
}

template <class P>
void Listen(const std::weak_ptr<Engine::Button>& button, P& panel, void (P::*handler)())
{
    // A button that is not set in the view is skipped, so a panel may lack any of its buttons.
    if (const auto target = button.lock()) {
        // The listener belongs to the button and holds only a handle to the panel, so a click that
        // comes after the panel is gone does nothing.
        Engine::Ref<P> self(&panel);
        target->onClick.AddListener([self, handler] {
            if (self)
                (self.get()->*handler)();
        });
    }
}

void DestroyThroughController(const Platform::UI::Panel& panel)
{
    if (Platform::UI::IPanelController* controller = panel.Controller())
        controller->Destroy();
}

BasePanelContext* ContextOf(const Platform::UI::Panel& panel)
{
    const Platform::UI::IPanelController* controller = panel.Controller();
    return controller ? controller->Context<BasePanelContext>() : nullptr;
}

} // namespace

BasePanelContext* CloseablePanel::BaseContext() const { return ContextOf(*this); }

void CloseablePanel::CloseHandler()
{
    CloseBehindFade<CloseablePanel>(*this, _fadeOutOnBack, _fadeInOnBack, &CloseablePanel::Cleanup);
}

void CloseablePanel::Cleanup() { DestroyThroughController(*this); }

void CloseablePanel::OverrideCloseEvent(std::function<void()> onClose) { Override(_btnClose, std::move(onClose)); }

void CloseablePanel::Awake()
{
    Panel::Awake();
    // CloseHandler is virtual and called through a member pointer, so a subclass's override is
    // reached from here without wiring the button again.
    Listen<CloseablePanel>(_btnClose, *this, &CloseablePanel::CloseHandler);
}

void CloseablePanel::Update()
{
    // No interactivity check: a panel that is fading out and still on top closes again.
    const auto button = _btnClose.lock();
    // Going through the button's onClick rather than CloseHandler lets a listener set by
    // OverrideCloseEvent answer the key as well.
    if (button && BackButtonEnabled && BackKeyReaches(*this))
        button->onClick.Invoke();
}

void BackablePanel::BackHandler()
{
    CloseBehindFade<BackablePanel>(*this, _fadeOutOnBack, _fadeInOnBack, &BackablePanel::DoBack);
}

void BackablePanel::DoBack() { DestroyThroughController(*this); }

// Only the X button is redirected; btnBack keeps its listeners and still runs BackHandler.
void BackablePanel::OverrideCloseEvent(std::function<void()> onClose) { Override(XButton, std::move(onClose)); }

void BackablePanel::Awake()
{
    Panel::Awake();
    Listen<BackablePanel>(btnBack, *this, &BackablePanel::BackHandler);
    Listen<BackablePanel>(XButton, *this, &BackablePanel::BackHandler);
}

void BackablePanel::Update()
{
    const auto button = XButton.lock();
    if (!button || !BackButtonEnabled)
        return;
    const Platform::UI::IPanelController* controller = Controller();
    // Unlike CloseablePanel, the key counts here only while the controller reports the panel as
    // interactable.
    if (controller && controller->IsInteractable() && BackKeyReaches(*this))
        button->onClick.Invoke();
}

BasePanelContext* CommonBackablePanel::Context() const { return ContextOf(*this); }

} // namespace UI

SYS_DEFINE_TYPE(UI::CloseablePanel, "Vorlenmark.UI.CloseablePanel")
{
    using P = UI::CloseablePanel;
    t.Base<Platform::UI::Panel>().Module("Vorlenmark");
    t.Field("_btnClose", &P::_btnClose);
    t.Field("_fadeOutOnBack", &P::_fadeOutOnBack);
    t.Field("_fadeInOnBack", &P::_fadeInOnBack);
    t.Field("BackButtonEnabled", &P::BackButtonEnabled);
}

SYS_DEFINE_TYPE(UI::BackablePanel, "Vorlenmark.UI.BackablePanel")
{
    using P = UI::BackablePanel;
    t.Base<Platform::UI::Panel>().Module("Vorlenmark");
    t.Field("btnBack", &P::btnBack);
    t.Field("XButton", &P::XButton);
    t.Field("_fadeOutOnBack", &P::_fadeOutOnBack);
    t.Field("_fadeInOnBack", &P::_fadeInOnBack);
    t.Field("BackButtonEnabled", &P::BackButtonEnabled);
}

SYS_DEFINE_TYPE(UI::CommonBackablePanel, "Vorlenmark.UI.CommonBackablePanel")
{
    t.Base<UI::BackablePanel>().Module("Vorlenmark");
}
