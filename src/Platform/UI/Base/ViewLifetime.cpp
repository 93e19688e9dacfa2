/*
 * Ties a cancellation token to a scene object by adding a hidden-away lifetime component on first
 * request. Views on the same object share that component, so its destruction cancels all their
 * waits together.
 */
#include "Platform/UI/Base/ViewLifetime.h"

#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

ViewLifetime::ViewLifetime() { SkipPerFrameCallbacks(); }

Sys::CancellationToken ViewLifetime::TokenOf(Engine::SceneObject& object)
{
    // Tested before the component lookup, so nothing is added to an object that is already on its
    // way out, even if its destruction is only queued.
    if (object.IsDestroyed() || object.IsDestroyQueued() || object.isTemplate())
        return Sys::CancellationToken::Canceled();
    auto* lifetime = object.GetComponent<ViewLifetime>();
    if (!lifetime)
        lifetime = object.AddComponent<ViewLifetime>();
    return lifetime ? lifetime->Token() : Sys::CancellationToken::Canceled();
}

Sys::CancellationToken ViewLifetime::TokenOf(const Engine::Component& view)
{
    Engine::SceneObject* object = view.sceneObject();
    if (!object || view.IsDestroyed())
        return Sys::CancellationToken::Canceled();
    return TokenOf(*object);
}

void ViewLifetime::OnDestroy() { _source.Cancel(); }

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::ViewLifetime, "Platform.UI.ViewLifetime")
{
    t.Base<Engine::Component>().Module("Platform");
}
