/*
 * Builds panels as a root with a controller under the canvas and a view inside that root, and
 * keeps the finished ones in one sorted list. Opening runs as a coroutine: load the template,
 * create root and view, find the component, await its Construct, add the entry, resort, then run
 * the setup. Until its entry is added, a panel takes no input and is missing from lookups and
 * closing. Code that resumes after a wait, or is called back later, tests a weak copy of _alive
 * before touching the stack, which may have gone meanwhile. Fades go through ScreenFader, with the
 * panel context told at the start and after the callback.
 */
#include "Platform/UI/Panels/PanelStack.h"

#include <algorithm>

#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Canvas.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

using Engine::AsyncOperationStatus;

namespace {
std::function<Engine::Component*(Engine::SceneObject&)> FinderOf(const Sys::TypeInfo& type)
{
    // Only the address is captured, so the type description must outlive the returned finder,
    // which may run after a load has been awaited.
    const Sys::TypeInfo* wanted = &type;
    return [wanted](Engine::SceneObject& object) -> Engine::Component* {
        for (const auto& component : object.components()) {
            // Matches by assignability, so an interface or a base type finds its implementer. The
            // first match in component order wins.
            if (component->GetType().IsAssignableTo(*wanted))
                return component.get();
        }
        return nullptr;
    };
}

// Strict weak order for std::sort: live controllers come before null ones, and two nulls compare
// as equal. ModifyId breaks ties, so at the same layer and slot the panel with the larger id sorts
// later and is the one Resort shows.
bool CompareByLayers(const PanelStack::PanelEntry& a, const PanelStack::PanelEntry& b)
{
    const PanelController* x = a.Controller.get();
    const PanelController* y = b.Controller.get();
    if (!x || !y)
        return x != nullptr && y == nullptr;
    if (x->Layer() != y->Layer())
        return x->Layer() < y->Layer();
    if (x->Slot() != y->Slot())
        return x->Slot() < y->Slot();
    return x->ModifyId() < y->ModifyId();
}
} // namespace

PanelStack::PanelStack(Engine::Canvas& canvas, std::shared_ptr<const Engine::SceneObject> rootPrefab)
    : _canvas(&canvas), _rootPrefab(std::move(rootPrefab))
{
}

PanelStack::~PanelStack() = default;

// Picks the active entry with the highest activation stamp, whatever its place in the drawing
// order. A stamp of 0 never qualifies: with stamps 3, 0 and 5 the third entry is returned. The
// pointer leads into _panels and is valid only until that list changes.
const PanelStack::PanelEntry* PanelStack::PanelEntryLast() const
{
    const PanelEntry* best = nullptr;
    for (const auto& entry : _panels) {
        if (!entry.Panel || !entry.IsActive())
            continue;
        const std::uint32_t stamp = entry.Controller->ActivationCounter();
        if (stamp > 0 && (!best || stamp > best->Controller->ActivationCounter()))
            best = &entry;
    }
    return best;
}

PanelController* PanelStack::ControllerLast() const
{
    const PanelEntry* entry = PanelEntryLast();
    return entry ? entry->Controller.get() : nullptr;
}

IPanelItem* PanelStack::PanelItemLast() const
{
    const PanelEntry* entry = PanelEntryLast();
    return entry ? entry->Panel.get() : nullptr;
}

void PanelStack::ClosePanels(const Filter& filter)
{
    // Matches are collected first because the callback given to Setup erases from _panels, which
    // would invalidate a loop over it. The filter also sees entries whose component is no
    // IPanelItem and gets null for them.
    std::vector<Engine::Ref<PanelController>> matching;
    for (const auto& entry : _panels) {
        if (filter(entry.Panel.get()))
            matching.push_back(entry.Controller);
    }
    for (const auto& controller : matching) {
        // Tested again here, since closing one panel may have taken a later match with it.
        if (controller)
            controller->Destroy();
    }
}

Sys::Task<bool> PanelStack::LoadPanel(const Addressables::AssetReferencePtr& reference)
{
    Addressables::OpHandle handle;
    // With nothing to load, the answer is true at once. That alone does not promise a usable
    // template, so callers still cast the asset and check for null.
    if (!Addressables::AddressableUtils::CheckAssetNeedLoad(reference, handle))
        co_return true;
    Sys::TaskCompletionSource<bool> source;
    // Turns the completion callback into an awaitable result. A failed load yields false and does
    // not throw.
    handle.OnCompleted(
        [source](const Addressables::OpHandle& done) { source.TrySetResult(done.Status() == AsyncOperationStatus::Succeeded); });
    Sys::Task<bool> done = source.Task();
    co_return co_await done;
}

// Returns null without a canvas, a root template or a controller on the root. The returned pointer
// leads into _creating, so the caller has to copy the entry before that list changes.
PanelStack::PanelEntry* PanelStack::CreatePanelInternal(const Engine::SceneObject& prefab, std::int32_t layer,
                                                        std::int32_t slot)
{
    Engine::Canvas* canvas = _canvas.get();
    if (!canvas || !_rootPrefab)
        return nullptr;
    Engine::SceneObject* root = Engine::Instantiate(*_rootPrefab, canvas->transform());
    root->SetName("Root_" + prefab.name());
    auto* controller = root->GetComponent<PanelController>();
    if (!controller) {
        Engine::DestroyImmediate(root);
        return nullptr;
    }
    // The controller can outlive the stack. The weak copy lets its destroy callback do nothing
    // then, instead of calling through a dangling this.
    std::weak_ptr<bool> alive = _alive;
    controller->Setup(
        this, layer, slot,
        [this, alive](PanelController* c) {
            if (!alive.expired())
                OnDestroy(c);
        },
        std::weak_ptr<void>(_alive));
    controller->SetInteractable(false);
    Engine::SceneObject* view = Engine::Instantiate(prefab, &root->transform());
    view->SetName(prefab.name());
    _creating.push_back(PanelEntry{controller, view, nullptr});
    return &_creating.back();
}

Sys::Task<Engine::Ref<Engine::Component>> PanelStack::CreatePanel(
    std::shared_ptr<const Engine::SceneObject> prefab, std::function<Engine::Component*(Engine::SceneObject&)> find,
    std::int32_t layer, std::int32_t slot, Addressables::AssetReferencePtr reference)
{
    // A failed load arrives here as a null prefab. Leaving before the loading indicator is
    // switched on keeps the on and off calls paired.
    if (!prefab)
        co_return nullptr;
    std::weak_ptr<bool> alive = _alive;
    const std::string templateName = prefab->name();
    ScreenFader::ToggleLoading(true, false);
    PanelEntry entry;
    Engine::Ref<Engine::Component> result;
    std::exception_ptr failure;
    try {
        PanelEntry* made = CreatePanelInternal(*prefab, layer, slot);
        // Copied into the coroutine frame and popped before any wait, so a creation running in
        // between cannot move or remove it.
        if (made) {
            entry = *made;
            _creating.pop_back();
        }
        if (!entry.Controller) {
            Core::Log::Error(templateName);
            ScreenFader::ToggleLoading(false, false);
            co_return nullptr;
        }
        entry.Controller->SetInteractable(false);
        result = find(*entry.Object);
        // A component that is no IPanelItem still becomes a panel, but with a null Panel: it is
        // sorted and drawn, yet PanelEntryLast and GetPanel pass over it.
        if (auto* item = dynamic_cast<IPanelItem*>(result.get())) {
            entry.Panel = item;
            item->SetController(entry.Controller.get());
            if (reference)
                item->SetAsset(reference);
            Sys::Task<> construction = item->Construct();
            co_await construction;
        }
        // Construct may have waited long enough for the panel or the whole stack to vanish. The
        // check has to come before _panels is touched, and throwing shares the cleanup with every
        // other failure.
        if (alive.expired() || !entry.Controller)
            throw Sys::InvalidOperationException("The panel or its stack went away while it was being constructed.");
        _panels.push_back(entry);
        Resort();
        entry.Controller->SetInteractable(true);
    } catch (...) {
        // Kept for later so that the loading indicator is switched off on one path for success and
        // failure alike.
        failure = std::current_exception();
    }
    ScreenFader::ToggleLoading(false, false);
    if (failure) {
        Core::Log::Error(failure, templateName);
        // A root left behind would keep its group over the canvas and could swallow every touch.
        if (entry.Controller)
            Engine::DestroyImmediate(entry.Controller->sceneObject());
        co_return nullptr;
    }
    co_return result;
}

Sys::Task<Engine::Ref<Engine::Component>> PanelStack::CreateAndSetupPanel(Addressables::AssetReferencePtr reference,
                                                                          const Sys::TypeInfo& type, std::int32_t layer,
                                                                          std::int32_t slot, SetupCallback setup,
                                                                          bool inactiveBeforeSetup)
{
    std::weak_ptr<bool> alive = _alive;
    // Counts the load and the creation but not the setup, so SomePanelIsOpening can already be
    // false while the setup callback is running.
    ++_pendingOpen;
    bool loaded = false;
    if (reference && reference->RuntimeKeyIsValid()) {
        Sys::Task<bool> load = LoadPanel(reference);
        loaded = co_await load;
    }
    // The counter went with the stack, so there is nothing to decrement here.
    if (alive.expired())
        co_return nullptr;
    std::shared_ptr<const Engine::SceneObject> original =
        loaded ? std::dynamic_pointer_cast<const Engine::SceneObject>(reference->Asset()) : nullptr;
    // The panel is given the reference only if it really yielded a scene object.
    Addressables::AssetReferencePtr given = original ? reference : nullptr;
    Sys::Task<Engine::Ref<Engine::Component>> creation = CreatePanel(original, FinderOf(type), layer, slot, given);
    Engine::Ref<Engine::Component> created = co_await creation;
    if (!alive.expired())
        --_pendingOpen;
    Sys::Task<> setting = SetupHidden(created, std::move(setup), inactiveBeforeSetup);
    co_await setting;
    co_return created;
}

Sys::Task<Engine::Ref<Engine::Component>> PanelStack::CreateAndSetupPanelFromPrefab(
    std::shared_ptr<const Engine::SceneObject> prefab, const Sys::TypeInfo& type, std::int32_t layer, std::int32_t slot,
    SetupCallback setup, bool inactiveBeforeSetup)
{
    std::weak_ptr<bool> alive = _alive;
    ++_pendingOpen;
    Sys::Task<Engine::Ref<Engine::Component>> creation = CreatePanel(std::move(prefab), FinderOf(type), layer, slot, nullptr);
    Engine::Ref<Engine::Component> created = co_await creation;
    if (!alive.expired())
        --_pendingOpen;
    Sys::Task<> setting = SetupHidden(created, std::move(setup), inactiveBeforeSetup);
    co_await setting;
    co_return created;
}

// Hides the view object and not the root, so the controller's own active state stays as Resort
// left it. SetupPanel swallows exceptions, so the view is shown again even after a failed setup.
// The panel is tested once more because the setup may have destroyed it.
Sys::Task<> PanelStack::SetupHidden(Engine::Ref<Engine::Component> panel, SetupCallback setup, bool hidden)
{
    if (!panel)
        co_return;
    if (hidden)
        panel->sceneObject()->SetActive(false);
    Sys::Task<> setting = SetupPanel(panel, std::move(setup));
    co_await setting;
    if (hidden && panel)
        panel->sceneObject()->SetActive(true);
}

Sys::Task<> PanelStack::SetupPanel(Engine::Ref<Engine::Component> panel, SetupCallback setup)
{
    if (!panel || !setup)
        co_return;
    try {
        Sys::Task<> running = setup(panel.get());
        co_await running;
    } catch (...) {
        // A failing setup is logged and goes no further: the panel stays open and the caller still
        // receives it.
        Core::Log::Error(std::current_exception());
    }
}

Engine::SceneObject* PanelStack::CreateDecorator(const Engine::SceneObject& prefab, Engine::Transform* parent,
                                                 const std::string& name, bool worldPositionStays)
{
    Engine::SceneObject* instance = Engine::Instantiate(prefab, parent, worldPositionStays);
    // Without a given name the instance id keeps copies apart: a prefab named Badge with id 42
    // becomes Badge42.
    instance->SetName(name.empty() ? prefab.name() + std::to_string(instance->GetInstanceID()) : name);
    return instance;
}

void PanelStack::BindDecorator(Engine::Component* found)
{
    auto* item = dynamic_cast<IPanelItem*>(found);
    if (!item)
        return;
    // The decorator takes the controller of the panel it sits in, so both share one layer, slot
    // and stack.
    item->SetController(found->GetComponentInParent<PanelController>(true));
}

// Resorts even if no entry matched: a reference that has already turned null cannot be found by
// pointer, but Resort removes it. Resorting also brings back the panel that the closed one had
// covered in its slot.
void PanelStack::OnDestroy(PanelController* controller)
{
    if (controller) {
        auto it = std::find_if(_panels.begin(), _panels.end(),
                               [controller](const PanelEntry& entry) { return entry.Controller.get() == controller; });
        if (it != _panels.end())
            _panels.erase(it);
    }
    Resort();
}

void PanelStack::Resort()
{
    // Has to come first, since the steps below use each controller without a check.
    std::erase_if(_panels, [](const PanelEntry& entry) { return !entry.Controller; });
    std::sort(_panels.begin(), _panels.end(), CompareByLayers);
    for (std::size_t i = 0; i < _panels.size(); ++i) {
        Engine::Transform* root = _panels[i].Controller->transform();
        if (root->GetSiblingIndex() != i)
            root->SetSiblingIndex(static_cast<std::ptrdiff_t>(i));
    }
    // Runs are made of neighbours in the sorted list and may cross layers. For (layer, slot) pairs
    // (0,1), (0,1), (0,2), (1,2) the runs are the first two and the last two, so the second and
    // the fourth panel are shown. Slot 0 is exempt and keeps its active state.
    for (std::size_t start = 0; start < _panels.size();) {
        const std::int32_t slot = _panels[start].Controller->Slot();
        std::size_t end = start + 1;
        while (end < _panels.size() && _panels[end].Controller->Slot() == slot)
            ++end;
        if (slot != 0) {
            for (std::size_t i = start; i + 1 < end; ++i)
                _panels[i].SetActive(false);
            _panels[end - 1].SetActive(true);
        }
        start = end;
    }
    // CreatePanel calls this inside its try block, so an exception escaping from a subscriber
    // would destroy the panel just opened.
    try {
        OnResort.Invoke();
    } catch (...) {
        Core::Log::Error(std::current_exception(), "OnResort");
    }
}

float PanelStack::GetFadeOutTime(bool immediate)
{
    // A screen that is already dark needs no second fade-out, so it is skipped as for an immediate
    // fade.
    return immediate || ScreenFader::IsFadedOutNow() ? Constants::Skip : Constants::FadeTime;
}

void PanelStack::Fade(Callback callback, bool immediate)
{
    Fade(GetFadeOutTime(immediate), immediate ? 0.0f : Constants::FadeTime, std::move(callback));
}

void PanelStack::Fade(AsyncCallback callback, bool immediate)
{
    Fade(GetFadeOutTime(immediate), immediate ? 0.0f : Constants::FadeTime, std::move(callback));
}

void PanelStack::Fade(float fadeOutTime, float fadeInTime, Callback callback)
{
    // An empty callback stays empty instead of being wrapped, so Invoke can still tell that there
    // is nothing to run.
    AsyncCallback wrapped;
    if (callback)
        wrapped = [callback = std::move(callback)] { return ScreenFader::InvokeAsync(callback); };
    Fade(fadeOutTime, fadeInTime, std::move(wrapped));
}

void PanelStack::Fade(float fadeOutTime, float fadeInTime, AsyncCallback callback)
{
    auto decorator = std::make_shared<FadeDecorator>();
    // A negative time means no fade-out, so the function given to the context reports false from
    // the start.
    if (fadeOutTime < 0.0f)
        decorator->OnComplete();
    if (_context)
        _context->OnFade([decorator] { return decorator->IsActive(); });
    std::weak_ptr<bool> alive = _alive;
    ScreenFader::Fade(fadeOutTime, fadeInTime,
                      ScreenFader::FadeCallbackAsync([this, alive, callback = std::move(callback), decorator] {
                          // If the stack is gone by the time the screen is dark, the caller's
                          // callback is dropped without being run.
                          if (alive.expired())
                              return Sys::Task<>::CompletedTask();
                          return Invoke(callback, decorator);
                      }));
}

Sys::Task<> PanelStack::Invoke(AsyncCallback callback, std::shared_ptr<FadeDecorator> decorator)
{
    // Taken before the wait, because the callback itself may bring down the stack. The decorator
    // is held by shared pointer and can be completed either way.
    std::weak_ptr<bool> alive = _alive;
    if (callback) {
        try {
            Sys::Task<> running = callback();
            co_await running;
        } catch (...) {
            Core::Log::Error(std::current_exception(), "FadePanel");
        }
    }
    // Reached after a failed callback too. Otherwise the context would go on seeing an active
    // fade.
    decorator->OnComplete();
    if (!alive.expired() && _context)
        _context->OnFade({});
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::AssetHolderComponent, "Platform.UI.AssetHolderComponent")
{
    // No field is registered: the loading overload of CreateDecorator fills _value in code right
    // after adding the component.
    t.Base<Engine::Component>().Module("Platform");
}
