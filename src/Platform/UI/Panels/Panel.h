#pragma once
// The base of every panel view: bound to its controller by the stack, owner of one reference on
// the template asset it was made from (given back when the panel is destroyed).

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Platform/UI/Panels/PanelInterfaces.h"

namespace Platform::UI {

class Panel : public Engine::Component, public IPanelItem {
    SYS_OBJECT(Panel)

public:
    IPanelController* Controller() const override;
    const Addressables::AssetReferencePtr& Asset() const override { return _assetPanel.Value(); }
    void SetAsset(Addressables::AssetReferencePtr asset) override { _assetPanel.SetValue(std::move(asset)); }
    void SetController(IPanelController* controller) override;
    Sys::Task<> Construct() override { return Sys::Task<>::CompletedTask(); }
    virtual bool IsReady() const { return _isReady; }
    virtual void SetReady(bool ready) { _isReady = ready; }

    Engine::Event<> OnDestroyEvt;

protected:
    Panel() = default;
    void OnDestroy() override;

private:
    // The controller is an engine object: the handle tells when it is gone.
    Engine::Ref<IPanelController> _controller;
    Addressables::AssetHolder _assetPanel;
    bool _isReady = true;
};

} // namespace Platform::UI
