/*
 * Holds a panel's place, input flags and activation stamp, and passes fades on to the stack that
 * owns the panel. Setup binds the controller to its stack; later moves and destruction are
 * reported through the one callback given there. The flags live in fields and are copied to the
 * canvas group by RefreshFlags.
 */
#include "Platform/UI/Panels/PanelController.h"

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

PanelController::PanelController() { SkipPerFrameCallbacks(); }

void PanelController::Awake()
{
    // Starts from the template's own flags; without a living group both stay true.
    if (Engine::CanvasGroup* group = Engine::Live(Group)) {
        _interactable = group->interactable();
        _blockRaycasts = group->blocksRaycasts();
    }
}

void PanelController::Setup(PanelStack* stack, std::int32_t layer, std::int32_t slot, OnDestroyFunc onDestroy,
                            std::weak_ptr<void> stackAlive)
{
    _stack = stack;
    _stackAlive = std::move(stackAlive);
    _layer = layer;
    _slot = slot;
    _onDestroyFunc = std::move(onDestroy);
    ++ModifyIdLast;
    _modifyId = ModifyIdLast;
    _activationCounter = ModifyIdLast;
}

void PanelController::SetLayerAndSlot(std::int32_t layer, std::int32_t slot)
{
    if (layer == _layer && slot == _slot)
        return;
    _layer = layer;
    _slot = slot;
    _modifyId = ModifyIdLast++;
    // Null means the panel has moved; Destroy passes the controller itself, so the receiver can
    // tell the two apart.
    if (_onDestroyFunc)
        _onDestroyFunc(nullptr);
}

void PanelController::SetInteractable(bool value)
{
    _interactable = value;
    RefreshFlags();
}

void PanelController::SetBlockRaycasts(bool value)
{
    _blockRaycasts = value;
    RefreshFlags();
}

void PanelController::RefreshFlags()
{
    Engine::CanvasGroup* group = Engine::Live(Group);
    // The wanted flags are already stored in the fields, so only the copy to the group is skipped.
    if (!group) {
        Core::Log::Error("Panel destroyed");
        return;
    }
    group->SetInteractable(_interactable);
    group->SetBlocksRaycasts(_blockRaycasts);
}

void PanelController::Destroy()
{
    // Repeated calls end here, so the callback does not run again once destruction is queued.
    if (IsDestroyed() || IsDestroyQueued() || sceneObject()->IsDestroyQueued())
        return;
    // Runs before the root is queued for destruction, while the panel can still be used.
    if (_onDestroyFunc)
        _onDestroyFunc(this);
    Engine::Destroy(sceneObject());
}

bool PanelController::IsActive() const { return sceneObject() && sceneObject()->activeSelf(); }

void PanelController::SetActive(bool value)
{
    // Activating an already active panel does not renew its stamp; neither does deactivating one.
    if (value == IsActive())
        return;
    sceneObject()->SetActive(value);
    if (value) {
        RefreshFlags();
        _activationCounter = ModifyIdLast++;
    }
}

// The weak pointer guards the raw one: null before Setup and again once the stack's token has
// expired.
PanelStack* PanelController::Stack() const { return _stackAlive.expired() ? nullptr : _stack; }

IPanelContext* IPanelController::ContextRaw() const
{
    const PanelStack* stack = Stack();
    return stack ? stack->ContextRaw() : nullptr;
}

void IPanelController::Fade(Callback callback)
{
    // Input is cut off before the fade begins, and these fade methods do not turn it back on.
    // Without a living stack the callback is not run.
    SetInteractable(false);
    if (PanelStack* stack = Stack())
        stack->Fade(std::move(callback), false);
}

void IPanelController::FadeAsync(AsyncCallback callback)
{
    SetInteractable(false);
    if (PanelStack* stack = Stack())
        stack->Fade(std::move(callback), false);
}

void IPanelController::Fade(float fadeOutTime, float fadeInTime, Callback callback)
{
    SetInteractable(false);
    if (PanelStack* stack = Stack())
        stack->Fade(fadeOutTime, fadeInTime, std::move(callback));
}

void IPanelController::FadeAsync(float fadeOutTime, float fadeInTime, AsyncCallback callback)
{
    SetInteractable(false);
    if (PanelStack* stack = Stack())
        stack->Fade(fadeOutTime, fadeInTime, std::move(callback));
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::PanelController, "Platform.UI.PanelController")
{
    t.Base<Engine::Component>().Module("Platform");
    t.Field("Group", &Platform::UI::PanelController::Group);
}
