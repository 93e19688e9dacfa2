#pragma once
// What the panel stack knows of panels, their controllers and the scene's panel context.

#include <cstdint>
#include <functional>

#include "Platform/UI/Addressables/AssetReference.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::UI {

class PanelStack;

// The scene's panel context: the game's side of the panels of one stack.
class IPanelContext {
public:
    virtual ~IPanelContext() = default;
    virtual void Update() {}
    // A stack fade began (`fader` reports true while the screen is dark) or ended (empty).
    virtual void OnFade(std::function<bool()> fader) = 0;
};

class IPanelController {
public:
    using Callback = std::function<void()>;
    using AsyncCallback = std::function<Sys::Task<>()>;

    virtual ~IPanelController() = default;
    virtual std::int32_t Slot() const = 0;
    virtual void SetSlot(std::int32_t slot) = 0;
    virtual std::int32_t Layer() const = 0;
    virtual void SetLayer(std::int32_t layer) = 0;
    virtual void SetLayerAndSlot(std::int32_t layer, std::int32_t slot) = 0;
    virtual bool IsInteractable() const = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual bool BlockRaycasts() const = 0;
    virtual void SetBlockRaycasts(bool value) = 0;
    virtual void Destroy() = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool value) = 0;
    // Null once the stack is gone.
    virtual PanelStack* Stack() const = 0;
    virtual std::uint32_t ActivationCounter() const = 0;
    virtual void SetActivationCounter(std::uint32_t value) = 0;

    // Interactivity goes off and the stack fades around the callback (which usually destroys the
    // panel, so nothing switches it back on).
    // The context of the panel's stack as a T: null without a stack, a context or one of that kind.
    template <class T>
    T* Context() const
    {
        return dynamic_cast<T*>(ContextRaw());
    }
    IPanelContext* ContextRaw() const;

    void Fade(Callback callback);
    void FadeAsync(AsyncCallback callback);
    void Fade(float fadeOutTime, float fadeInTime, Callback callback);
    void FadeAsync(float fadeOutTime, float fadeInTime, AsyncCallback callback);
};

class IPanelItem {
public:
    virtual ~IPanelItem() = default;
    virtual IPanelController* Controller() const = 0;
    virtual const Addressables::AssetReferencePtr& Asset() const = 0;
    virtual void SetAsset(Addressables::AssetReferencePtr asset) = 0;
    virtual void SetController(IPanelController* controller) = 0;
    virtual Sys::Task<> Construct() = 0;
};

} // namespace Platform::UI
