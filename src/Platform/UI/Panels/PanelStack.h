#pragma once
// The panels of one scene shell: created from templates at a layer and a slot under the shell's
// canvas, kept sorted by (layer, slot, modify id) in drawing order; in each run of equal non-zero
// slots only the last panel is shown, and the panel set up or shown last is the top panel. Also
// decorators (views inside panels), lookups, closing by filter, and stack fades that tell the
// context while the screen is dark. Main thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/Addressables/AssetHolders.h"
#include "Platform/UI/Panels/PanelController.h"
#include "Platform/UI/Panels/PanelInterfaces.h"

namespace Engine {
class Canvas;
}

namespace Platform::UI {

// Destroys the decorator's template load with the decorator.
class AssetHolderComponent final : public Engine::Component {
    SYS_OBJECT(AssetHolderComponent)
public:
    AssetHolderComponent() { SkipPerFrameCallbacks(); }
    Addressables::AssetHandler _value;

protected:
    void OnDestroy() override { _value.SetValue({}); }
};

class PanelStack {
public:
    // One per stack fade: the context holds world updates back while it reports active, that is
    // until the fade's callback has ended (or from the start, for a fade without a fade-out).
    class FadeDecorator {
    public:
        bool IsActive() const noexcept { return _isActive; }
        void OnComplete() noexcept { _isActive = false; }

    private:
        bool _isActive = true;
    };

    struct PanelEntry {
        Engine::Ref<PanelController> Controller;
        Engine::Ref<Engine::SceneObject> Object;
        Engine::Ref<IPanelItem> Panel;
        bool IsActive() const { return Controller && Controller->IsActive(); }
        void SetActive(bool value) const
        {
            if (Controller)
                Controller->SetActive(value);
        }
    };
    using Callback = IPanelController::Callback;
    using AsyncCallback = IPanelController::AsyncCallback;
    using Filter = std::function<bool(IPanelItem*)>;
    using SetupCallback = std::function<Sys::Task<>(Engine::Component*)>;

    PanelStack(Engine::Canvas& canvas, std::shared_ptr<const Engine::SceneObject> rootPrefab);
    ~PanelStack();
    PanelStack(const PanelStack&) = delete;
    PanelStack& operator=(const PanelStack&) = delete;

    Engine::Canvas* Canvas() const { return _canvas.get(); }
    IPanelContext* ContextRaw() const noexcept { return _context; }
    void SetContextRaw(IPanelContext* context) noexcept { _context = context; }
    template <class T>
    T* Context() const
    {
        return dynamic_cast<T*>(_context);
    }
    bool SomePanelIsOpening() const noexcept { return _pendingOpen.load() > 0; }
    const std::vector<PanelEntry>& Entries() const noexcept { return _panels; }

    const PanelEntry* PanelEntryLast() const;
    PanelController* ControllerLast() const;
    IPanelItem* PanelItemLast() const;
    template <class T>
    T* GetPanel() const
    {
        for (const auto& entry : _panels) {
            if (T* panel = dynamic_cast<T*>(entry.Panel.get()))
                return panel;
        }
        return nullptr;
    }
    void ClosePanels(const Filter& filter);

    // The panel of type T on the template's top view object, or null on any failure.
    template <class T>
    Sys::Task<Engine::Ref<T>> CreatePanel(Addressables::AssetReferencePtr reference, std::int32_t layer,
                                          std::int32_t slot);
    template <class T>
    Sys::Task<Engine::Ref<T>> CreatePanelFromPrefab(std::shared_ptr<const Engine::SceneObject> prefab,
                                                    std::int32_t layer, std::int32_t slot);
    // Created, then set up (its view hidden meanwhile with `inactiveBeforeSetup`).
    Sys::Task<Engine::Ref<Engine::Component>> CreateAndSetupPanel(Addressables::AssetReferencePtr reference,
                                                                  const Sys::TypeInfo& type, std::int32_t layer,
                                                                  std::int32_t slot, SetupCallback setup,
                                                                  bool inactiveBeforeSetup);
    Sys::Task<Engine::Ref<Engine::Component>> CreateAndSetupPanelFromPrefab(
        std::shared_ptr<const Engine::SceneObject> prefab, const Sys::TypeInfo& type, std::int32_t layer,
        std::int32_t slot, SetupCallback setup, bool inactiveBeforeSetup);
    static Sys::Task<> SetupPanel(Engine::Ref<Engine::Component> panel, SetupCallback setup);
    static Sys::Task<bool> LoadPanel(const Addressables::AssetReferencePtr& reference);

    // The core creation: the component of `type` (a registered component type or an interface
    // one implements, matched by `matches`) on the template's top view object.
    Sys::Task<Engine::Ref<Engine::Component>> CreatePanel(std::shared_ptr<const Engine::SceneObject> prefab,
                                                          std::function<Engine::Component*(Engine::SceneObject&)> find,
                                                          std::int32_t layer, std::int32_t slot,
                                                          Addressables::AssetReferencePtr reference);

    static Engine::SceneObject* CreateDecorator(const Engine::SceneObject& prefab, Engine::Transform* parent,
                                                const std::string& name = {}, bool worldPositionStays = false);
    template <class T>
    static T* CreateDecorator(const Engine::SceneObject* prefab, Engine::Transform* parent, const std::string& name = {});
    // Loads the template; the decorator then owns the load. A failed load faults the task.
    template <class T>
    static Sys::Task<Engine::Ref<T>> CreateDecorator(Addressables::AssetReferencePtr reference,
                                                     Engine::Ref<Engine::Transform> parent, std::string name = {});

    void OnDestroy(PanelController* controller);
    void Resort();
    Engine::Event<> OnResort;

    static float GetFadeOutTime(bool immediate);
    void Fade(Callback callback, bool immediate);
    void Fade(AsyncCallback callback, bool immediate);
    void Fade(float fadeOutTime, float fadeInTime, Callback callback);
    void Fade(float fadeOutTime, float fadeInTime, AsyncCallback callback);

private:
    static void BindDecorator(Engine::Component* found);
    static Sys::Task<> SetupHidden(Engine::Ref<Engine::Component> panel, SetupCallback setup, bool hidden);
    Sys::Task<> Invoke(AsyncCallback callback, std::shared_ptr<FadeDecorator> decorator);
    PanelEntry* CreatePanelInternal(const Engine::SceneObject& prefab, std::int32_t layer, std::int32_t slot);

    Engine::Ref<Engine::Canvas> _canvas;
    std::shared_ptr<const Engine::SceneObject> _rootPrefab;
    std::vector<PanelEntry> _panels;
    std::vector<PanelEntry> _creating;
    IPanelContext* _context = nullptr;
    std::atomic<int> _pendingOpen{0};
    // Controllers and running creations hold this weakly: they outlive the stack harmlessly.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

template <class T>
Sys::Task<Engine::Ref<T>> PanelStack::CreatePanel(Addressables::AssetReferencePtr reference, std::int32_t layer,
                                                  std::int32_t slot)
{
    std::weak_ptr<bool> alive = _alive;
    ++_pendingOpen;
    // Every operand of a co_await is a named value: g++ 12 may destroy temporaries in them twice.
    bool loaded = false;
    if (reference && reference->RuntimeKeyIsValid()) {
        Sys::Task<bool> load = LoadPanel(reference);
        loaded = co_await load;
    }
    if (alive.expired())
        co_return nullptr;
    std::shared_ptr<const Engine::SceneObject> original =
        loaded ? std::dynamic_pointer_cast<const Engine::SceneObject>(reference->Asset()) : nullptr;
    Addressables::AssetReferencePtr given = original ? reference : nullptr;
    std::function<Engine::Component*(Engine::SceneObject&)> find = [](Engine::SceneObject& object) -> Engine::Component* {
        return object.GetComponent<T>();
    };
    Sys::Task<Engine::Ref<Engine::Component>> creation = CreatePanel(original, find, layer, slot, given);
    Engine::Ref<Engine::Component> created = co_await creation;
    if (!alive.expired())
        --_pendingOpen;
    co_return Engine::Ref<T>(dynamic_cast<T*>(created.get()));
}

template <class T>
Sys::Task<Engine::Ref<T>> PanelStack::CreatePanelFromPrefab(std::shared_ptr<const Engine::SceneObject> prefab,
                                                            std::int32_t layer, std::int32_t slot)
{
    std::weak_ptr<bool> alive = _alive;
    ++_pendingOpen;
    std::function<Engine::Component*(Engine::SceneObject&)> find = [](Engine::SceneObject& object) -> Engine::Component* {
        return object.GetComponent<T>();
    };
    Sys::Task<Engine::Ref<Engine::Component>> creation = CreatePanel(std::move(prefab), find, layer, slot, nullptr);
    Engine::Ref<Engine::Component> created = co_await creation;
    if (!alive.expired())
        --_pendingOpen;
    co_return Engine::Ref<T>(dynamic_cast<T*>(created.get()));
}

template <class T>
T* PanelStack::CreateDecorator(const Engine::SceneObject* prefab, Engine::Transform* parent, const std::string& name)
{
    if (!prefab)
        return nullptr;
    Engine::SceneObject* instance = CreateDecorator(*prefab, parent, name, false);
    T* found = instance->GetComponent<T>();
    if (!found)
        found = instance->GetComponentInChildren<T>(true);
    if constexpr (std::is_base_of_v<Engine::Component, T>)
        BindDecorator(found);
    else
        BindDecorator(dynamic_cast<Engine::Component*>(found));
    return found;
}

template <class T>
Sys::Task<Engine::Ref<T>> PanelStack::CreateDecorator(Addressables::AssetReferencePtr reference,
                                                      Engine::Ref<Engine::Transform> parent, std::string name)
{
    Sys::Task<Addressables::OpHandle> load = Addressables::AssetHolder::LoadT(reference);
    Addressables::OpHandle handle = co_await load;
    if (!handle.IsValid() || handle.Status() != Engine::AsyncOperationStatus::Succeeded)
        co_return nullptr;
    auto prefab = handle.Result<Engine::SceneObject>();
    if (!prefab || !parent) {
        handle.Release();
        co_return nullptr;
    }
    T* decorator = CreateDecorator<T>(prefab.get(), parent.get(), name);
    Engine::Component* view = dynamic_cast<Engine::Component*>(decorator);
    if (!view) {
        handle.Release();
        co_return nullptr;
    }
    view->sceneObject()->AddComponent<AssetHolderComponent>()->_value.SetValue(handle);
    co_return Engine::Ref<T>(decorator);
}

} // namespace Platform::UI
