/*
 * Links a panel view to its controller and handles the end of the view's life.
 */
#include "Platform/UI/Panels/Panel.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

IPanelController* Panel::Controller() const { return _controller.get(); }

void Panel::SetController(IPanelController* controller) { _controller = controller; }

void Panel::OnDestroy()
{
    if (OnDestroyEvt.ListenerCount() > 0)
        OnDestroyEvt.Invoke();
    // Comes after the event, so listeners can still read the asset.
    _assetPanel.SetValue(nullptr);
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::Panel, "Platform.UI.Panel")
{
    t.Base<Engine::Component>().Module("Platform");
}
