#pragma once
// Panels that close themselves: a close button (CloseablePanel) or a back and an X button
// (BackablePanel) take the panel away, by default behind a black fade out and in; the device's
// back key presses the close (X) button of the top panel only. Subclasses override Cleanup or
// DoBack to do more than destroy the panel; the override runs while the screen is black.

#include <functional>
#include <memory>

#include "Platform/UI/Panels/Panel.h"
#include "UI/Panels/BasePanelContext.h"

namespace Engine {
class Button;
}

namespace UI {

class CloseablePanel : public Platform::UI::Panel {
    SYS_OBJECT(CloseablePanel)

public:
    bool FadeOnBack() const noexcept { return _fadeOutOnBack || _fadeInOnBack; }
    void SetFadeOnBack(bool value) noexcept { _fadeOutOnBack = _fadeInOnBack = value; }
    // Read from the controller on each call, not kept: a context may end before its panels.
    BasePanelContext* BaseContext() const;
    void ForceClose() { CloseHandler(); }
    virtual void CloseHandler();
    // Destroys the panel through its controller.
    virtual void Cleanup();
    // The close button (and so the back key) runs `onClose` in place of every listener it had.
    void OverrideCloseEvent(std::function<void()> onClose);

    // Settings of the view template.
    std::weak_ptr<Engine::Button> _btnClose;
    bool _fadeOutOnBack = true;
    bool _fadeInOnBack = true;
    bool BackButtonEnabled = true;

protected:
    CloseablePanel() = default;
    void Awake() override;
    void Update() override;
};

class BackablePanel : public Platform::UI::Panel {
    SYS_OBJECT(BackablePanel)

public:
    bool FadeOnBack() const noexcept { return _fadeOutOnBack || _fadeInOnBack; }
    void SetFadeOnBack(bool value) noexcept { _fadeOutOnBack = _fadeInOnBack = value; }
    Engine::Button* BackButton() const { return btnBack.lock().get(); }
    Engine::Button* CloseButton() const { return XButton.lock().get(); }
    void ForceBack() { BackHandler(); }
    virtual void BackHandler();
    // Destroys the panel through its controller.
    virtual void DoBack();
    // The X button (and so the back key) runs `onClose` in place of every listener it had.
    void OverrideCloseEvent(std::function<void()> onClose);

    // Settings of the view template.
    std::weak_ptr<Engine::Button> btnBack;
    std::weak_ptr<Engine::Button> XButton;
    bool _fadeOutOnBack = true;
    bool _fadeInOnBack = true;
    bool BackButtonEnabled = true;

protected:
    BackablePanel() = default;
    void Awake() override;
    void Update() override;
};

class CommonBackablePanel : public BackablePanel {
    SYS_OBJECT(CommonBackablePanel)

public:
    BasePanelContext* Context() const;

protected:
    CommonBackablePanel() = default;
};

} // namespace UI
