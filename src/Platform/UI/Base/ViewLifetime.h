#pragma once
// A view's destruction as a cancellation token: waits that a view starts (asset loads, delays)
// take the token so that they end when the view goes away instead of resuming on nothing.

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"

namespace Platform::UI {

class ViewLifetime final : public Engine::Component {
    SYS_OBJECT(ViewLifetime)

public:
    ViewLifetime();
    // The token of `view`'s object, cancelled when the object is destroyed. A destroyed view (or
    // a template, whose lifetime never starts) gives a token that is already cancelled.
    static Sys::CancellationToken TokenOf(const Engine::Component& view);
    static Sys::CancellationToken TokenOf(Engine::SceneObject& object);

    Sys::CancellationToken Token() const { return _source.Token(); }

protected:
    void OnDestroy() override;

private:
    Sys::CancellationTokenSource _source;
};

} // namespace Platform::UI
