// Lifecycle transitions of scene objects and components, and the per-frame component lists.

#include <algorithm>
#include <typeinfo>

#include "Engine/Core/Debug.h"
#include "Engine/Routines/RoutineScheduler.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Engine::Detail {

// ---- component lists ----

void ComponentList::Add(Component& component)
{
    // The component stores its own index for this list, which makes Add, Remove and Contains
    // constant-time. A negative slot means it is not listed, so a second Add changes nothing.
    std::int32_t& slot = component._slots[_slot];
    if (slot >= 0)
        return;
    slot = static_cast<std::int32_t>(_items.size());
    _items.push_back(&component);
}

void ComponentList::Remove(Component& component) noexcept
{
    std::int32_t& slot = component._slots[_slot];
    if (slot < 0)
        return;
    // The entry becomes a null hole instead of being erased: the other components' stored indices
    // stay right, and a loop running by index, such as CheckDimensions, neither skips nor repeats
    // an entry when a callback removes something.
    _items[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++_holes;
}

bool ComponentList::Contains(const Component& component) const noexcept { return component._slots[_slot] >= 0; }

// Closes the holes in order and rewrites the stored slots: [A, null, C] becomes [A, C], with C's
// slot going from 2 to 1. Indices shift, so this must not run while a loop is walking the list by
// index.
void ComponentList::Compact()
{
    if (_holes == 0)
        return;
    std::size_t write = 0;
    for (Component* component : _items) {
        if (!component)
            continue;
        component->_slots[_slot] = static_cast<std::int32_t>(write);
        _items[write++] = component;
    }
    _items.resize(write);
    _holes = 0;
}

// The slots must be reset along with the list; a component left with an old index would be refused
// by the next Add.
void ComponentList::Clear() noexcept
{
    for (Component* component : _items) {
        if (component)
            component->_slots[_slot] = -1;
    }
    _items.clear();
    _holes = 0;
}

// ---- lifecycle ----

App* Lifecycle::AppOf(const SceneObject& object) noexcept
{
    return object._scene ? &object._scene->app() : nullptr;
}

std::string Lifecycle::Describe(const Component& component)
{
    const Sys::TypeInfo* type = Sys::TypeCatalog::FindByCppType(typeid(component));
    // A type missing from the catalog is described by its typeid name, whose spelling depends on
    // the compiler.
    std::string text = type ? type->FullName() : std::string(typeid(component).name());
    text += " on '";
    text += component._owner ? component._owner->name() : std::string();
    text += "'";
    return text;
}

// Exceptions from a callback are logged and stop here, so the transition that made the call
// carries on. The callback may destroy the component, so the caller has to hold a shared_ptr if
// the component is touched afterwards; the handler itself reads it again.
void Lifecycle::Call(Component& component, void (Component::*callback)(), const char* what)
{
    try {
        (component.*callback)();
    } catch (...) {
        const std::string who = component.IsDestroyed() ? std::string("a destroyed component") : Describe(component);
        Debug::LogException(std::current_exception(), std::string(what) + " of " + who);
    }
}

Lifecycle::Callback Lifecycle::UpdateCallback() noexcept { return &Component::Update; }
Lifecycle::Callback Lifecycle::LateUpdateCallback() noexcept { return &Component::LateUpdate; }

bool Lifecycle::HasFlag(const Component& component, std::uint8_t flag) noexcept
{
    return (component._flags & flag) != 0;
}

void Lifecycle::StartComponent(Component& component)
{
    if (component._started)
        return;
    // Set before Start runs, so a nested call returns at once, and a disable and enable inside
    // Start puts the component straight on the update lists instead of back in pendingStart.
    component._started = true;
    const auto keep = component.SharedFromThis();
    Call(component, &Component::Start, "Start");
    // Start may have destroyed, disabled or detached the component. One that was merely disabled
    // joins the update lists later, through EnableComponent, because it now counts as started.
    if (component.IsDestroyed() || !component._enabledActive || !component._owner)
        return;
    App* app = AppOf(*component._owner);
    if (!app)
        return;
    if (!(component._flags & Component::kNoUpdate))
        app->impl().update.Add(component);
    if (!(component._flags & Component::kNoLateUpdate))
        app->impl().lateUpdate.Add(component);
}

void Lifecycle::ApplicationFocus(Component& component, bool focus) { component.OnApplicationFocus(focus); }
void Lifecycle::ApplicationPause(Component& component, bool paused) { component.OnApplicationPause(paused); }
void Lifecycle::ApplicationQuit(Component& component) { component.OnApplicationQuit(); }

void Lifecycle::NotifyDimensionsChanged(Component& component)
{
    Call(component, &Component::OnRectTransformDimensionsChange, "OnRectTransformDimensionsChange");
}

namespace {

// Size tracking starts from the rect's size when the tracker is enabled.
void StartTracking(App::Impl& impl, Component& component)
{
    impl.dimensionTrackers.Add(component);
    RectTransform* rect = component.rectTransform();
    // Seeding with the current size means CheckDimensions reports later changes, not the size the
    // component was enabled with. Without a rect the entry starts at zero.
    impl.trackedSizes[&component] = rect ? rect->rect().size() : Sys::Vector2::zero;
}

void StopTracking(App::Impl& impl, Component& component)
{
    impl.dimensionTrackers.Remove(component);
    impl.trackedSizes.erase(&component);
}

} // namespace

void Lifecycle::EnableComponent(Component& component)
{
    SceneObject* owner = component._owner;
    App* app = owner ? AppOf(*owner) : nullptr;
    // Transforms never enter the per-frame lists and get no OnEnable from here.
    if (!app || component._enabledActive || (component._flags & Component::kIsTransform))
        return;
    component._enabledActive = true;
    auto& impl = app->impl();
    // A component that has not started waits in pendingStart, and StartComponent puts it on the
    // update lists after Start. One enabled again after starting goes back on them directly.
    if (!component._started) {
        impl.pendingStart.Add(component);
    } else {
        if (!(component._flags & Component::kNoUpdate))
            impl.update.Add(component);
        if (!(component._flags & Component::kNoLateUpdate))
            impl.lateUpdate.Add(component);
    }
    if (component._flags & Component::kTracksDimensions)
        StartTracking(impl, component);
    // Called last, with the flag and lists already set, so an OnEnable that disables its own
    // component finds everything in place for DisableComponent to undo.
    Call(component, &Component::OnEnable, "OnEnable");
}

void Lifecycle::DisableComponent(Component& component)
{
    if (!component._enabledActive)
        return;
    // Cleared before OnDisable so that a nested disable returns at the check above and the
    // callback runs once.
    component._enabledActive = false;
    SceneObject* owner = component._owner;
    App* app = owner ? AppOf(*owner) : nullptr;
    if (app) {
        auto& impl = app->impl();
        // The component may be waiting for Start or already updating. Removing it from all the
        // lists needs no case split, since Remove ignores a list it is not in.
        impl.pendingStart.Remove(component);
        impl.update.Remove(component);
        impl.lateUpdate.Remove(component);
        StopTracking(impl, component);
        impl.routines->StopHost(component._routines);
    }
    Call(component, &Component::OnDisable, "OnDisable");
}

void Lifecycle::ActivateComponent(Component& component)
{
    SceneObject* owner = component._owner;
    if (!owner || (component._flags & Component::kIsTransform))
        return;
    if (!component._awoken) {
        // Awake runs once in a component's life, when its object first becomes active, even if the
        // component itself is disabled; OnEnable alone depends on _enabled. The flag is set first
        // so a nested activation cannot run Awake twice.
        component._awoken = true;
        Call(component, &Component::Awake, "Awake");
        // Awake may destroy or detach the component or deactivate its object. Going on would
        // enable a component on an object that is no longer active.
        if (component.IsDestroyed() || component._owner != owner || !owner->_activeInHierarchy)
            return;
    }
    if (component._enabled && !component._enabledActive)
        EnableComponent(component);
}

// Recomputes the object's effective active state and carries a change down the tree, with an
// object's own components handled before its children. With an active parent, an object whose own
// flag is off stays inactive, and so does everything below it.
void Lifecycle::Propagate(SceneObject& object, bool parentActive)
{
    const bool active = parentActive && object._activeSelf && object._scene && !object._destroying &&
                        !object.IsDestroyed();
    // An unchanged state ends the walk here, because the children's states were derived from this
    // same value.
    if (active == object._activeInHierarchy)
        return;
    object._activeInHierarchy = active;
    const auto keep = object.SharedFromThis();
    // Callbacks may add, remove or destroy components, so the loop runs over a copy whose
    // shared_ptrs keep them alive; the check inside skips those that have since left the object.
    const auto components = object._components;
    for (const auto& component : components) {
        if (object._activeInHierarchy != active)
            break; // a callback changed the object's state; that change has propagated itself
        if (component->IsDestroyed() || component->_owner != &object)
            continue;
        if (active)
            ActivateComponent(*component);
        else
            DisableComponent(*component);
    }
    const auto children = object._children;
    for (const auto& child : children) {
        // The object's current flag is passed, not `active`, since a callback may have flipped it
        // during the loop above. Children moved to another parent meanwhile are left to that
        // parent.
        if (child->_parent == &object)
            Propagate(*child, object._activeInHierarchy);
    }
}

void Lifecycle::RefreshActive(SceneObject& object)
{
    // A root has no parent to ask, so being in a scene counts as having an active one.
    const bool parentActive = object._parent ? object._parent->_activeInHierarchy : object._scene != nullptr;
    Propagate(object, parentActive);
}

namespace {

// Lists parents before their children, which gives the callback order in DestroyObjectNow. The
// shared_ptrs also keep the whole subtree alive while those callbacks run.
void CollectSubtree(SceneObject& object, std::vector<std::shared_ptr<SceneObject>>& out)
{
    out.push_back(std::static_pointer_cast<SceneObject>(object.SharedFromThis()));
    for (std::size_t i = 0; i < object.childCount(); ++i)
        CollectSubtree(*object.child(i), out);
}

} // namespace

void Lifecycle::DestroyObjectNow(SceneObject& object)
{
    if (object.IsDestroyed() || object._destroying)
        return;
    std::vector<std::shared_ptr<SceneObject>> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is marked before any callback runs. A nested destroy of one of these
    // objects then returns at the guard above, and Propagate can no longer make any of them
    // active.
    for (auto& o : subtree)
        o->_destroying = true;
    // Fetched while the object still has its scene; the final loop clears that link but still
    // needs the app.
    App* app = AppOf(object);

    // Everything goes inactive first (OnDisable, parents first) ...
    for (auto& o : subtree) {
        // Objects that are already inactive had their components disabled when they became so, and
        // get no second OnDisable.
        if (!o->_activeInHierarchy)
            continue;
        o->_activeInHierarchy = false;
        const auto components = o->_components;
        for (const auto& component : components) {
            if (!component->IsDestroyed() && component->_owner == o.get())
                DisableComponent(*component);
        }
    }
    // ... then every awoken component learns it is destroyed.
    for (auto& o : subtree) {
        // A component that never woke, for instance on an object that was never active, is
        // destroyed without an OnDestroy call.
        const auto components = o->_components;
        for (const auto& component : components) {
            if (!component->IsDestroyed() && component->_owner == o.get() && component->_awoken)
                Call(*component, &Component::OnDestroy, "OnDestroy");
        }
    }
    // Objects that callbacks created under the dying ones go with them.
    for (auto& o : subtree) {
        // A child without the mark was added after the subtree was collected. The list is copied
        // because the nested call unlinks the child from o->_children while this loop runs.
        const auto children = o->_children;
        for (const auto& child : children) {
            if (!child->_destroying)
                DestroyObjectNow(*child);
        }
    }

    // Read before Unlink, which clears _parent. The old parent is notified after the unlink, so
    // its callbacks see a child list without this object.
    SceneObject* parent = object._parent;
    Hierarchy::Unlink(object);
    if (parent) {
        Hierarchy::NotifyChildrenChanged(*parent);
        Hierarchy::ChildrenLayoutChanged(parent);
    }

    for (auto& o : subtree) {
        if (app) {
            // The graveyard shares ownership of the objects and components, so raw pointers still
            // held further up the call stack stay valid after this function returns, until the
            // graveyard lets go of them.
            auto& graveyard = app->impl().graveyard;
            graveyard.push_back(o);
            graveyard.insert(graveyard.end(), o->_components.begin(), o->_components.end());
        }
        for (const auto& component : o->_components) {
            // DisableComponent already made this call, but OnDisable and OnDestroy have run since
            // then.
            if (app)
                app->impl().routines->StopHost(component->_routines);
            component->_owner = nullptr;
            ObjectAccess::MarkDestroyed(*component);
        }
        o->_components.clear();
        o->_transform = nullptr;
        o->_children.clear();
        o->_parent = nullptr;
        o->_scene = nullptr;
        ObjectAccess::MarkDestroyed(*o);
    }
}

void Lifecycle::DestroyComponentNow(Component& component)
{
    if (component.IsDestroyed())
        return;
    // The cast also catches types derived from Transform. The request is logged and the component
    // is left untouched.
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogError("a transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    // The erase below may drop the last other owner, and the component is still used after it.
    const auto keep = component.SharedFromThis();
    SceneObject* owner = component._owner;
    DisableComponent(component);
    if (component._awoken)
        Call(component, &Component::OnDestroy, "OnDestroy");
    if (owner) {
        if (App* app = AppOf(*owner)) {
            app->impl().routines->StopHost(component._routines);
            app->impl().graveyard.push_back(keep);
        }
        auto& list = owner->_components;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&component](const std::shared_ptr<Component>& c) { return c.get() == &component; }),
                   list.end());
        // The cached flag is rebuilt from the components that remain: if two affect layout and one
        // goes, it stays true. The rebuild request depends on the removed component instead,
        // because its influence has ended either way.
        const bool affected = component.AffectsLayout();
        owner->_affectsLayout = std::any_of(list.begin(), list.end(),
                                            [](const std::shared_ptr<Component>& c) { return c->AffectsLayout(); });
        if (affected) {
            if (RectTransform* rect = owner->rectTransform())
                MarkLayoutDirty(*rect);
        }
    }
    component._owner = nullptr;
    ObjectAccess::MarkDestroyed(component);
}

// Works in two passes: it first collects the enabled components of active objects, then calls
// them. The callbacks can therefore create, move or destroy objects without disturbing the walk
// over the trees.
void Lifecycle::Broadcast(App& app, const std::function<void(Component&)>& call)
{
    std::vector<Ref<Component>> targets;
    auto collect = [&targets](auto& self, SceneObject& object) -> void {
        // Nothing below an inactive object is active, so the whole branch can be skipped.
        if (!object._activeInHierarchy)
            return;
        for (const auto& component : object._components) {
            if (component->_enabledActive)
                targets.emplace_back(component.get());
        }
        for (const auto& child : object._children)
            self(self, *child);
    };
    auto& impl = app.impl();
    std::vector<Scene*> scenes;
    for (auto& scene : impl.scenes)
        scenes.push_back(scene.get());
    if (impl.persistent)
        scenes.push_back(impl.persistent);
    for (Scene* scene : scenes) {
        for (const auto& root : scene->_roots)
            collect(collect, *root);
    }
    // A target may have been destroyed or disabled by an earlier one, so it is checked again just
    // before its call. Catching per target lets the remaining ones still receive the event after a
    // failure.
    for (auto& target : targets) {
        Component* component = target.get();
        if (!component || !component->_enabledActive)
            continue;
        try {
            call(*component);
        } catch (...) {
            Debug::LogException(std::current_exception(), "application event of " + Describe(*component));
        }
    }
}

void Lifecycle::SetTracksDimensions(Component& component, bool track)
{
    const bool tracking = (component._flags & Component::kTracksDimensions) != 0;
    if (tracking == track)
        return;
    if (track)
        component._flags |= Component::kTracksDimensions;
    else
        component._flags &= static_cast<std::uint8_t>(~Component::kTracksDimensions);
    // For a component that is not enabled, the flag alone is enough: EnableComponent reads it and
    // starts tracking then.
    if (!component._enabledActive || !component._owner)
        return;
    App* app = AppOf(*component._owner);
    if (!app)
        return;
    if (track)
        StartTracking(app->impl(), component);
    else
        StopTracking(app->impl(), component);
}

void Lifecycle::CheckDimensions(App& app)
{
    auto& impl = app.impl();
    auto& trackers = impl.dimensionTrackers;
    // The count is fixed up front, so trackers added by a callback wait for the next check.
    // Removed ones turn into null entries, which is why Compact has to wait until the loop is
    // over.
    const std::size_t count = trackers.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = trackers.At(i);
        if (!component)
            continue;
        RectTransform* rect = component->rectTransform();
        if (!rect)
            continue;
        const Sys::Vector2 size = rect->rect().size();
        auto& last = impl.trackedSizes[component];
        if (last.Equals(size))
            continue;
        // Stored before the callback, which may stop tracking and erase this map entry, leaving
        // `last` dangling. A change from 100x50 to 120x50 is thus reported once, and the next
        // check finds equal sizes.
        last = size;
        NotifyDimensionsChanged(*component);
    }
    trackers.Compact();
}

void Lifecycle::MarkLayoutDirty(RectTransform& rect)
{
    SceneObject* object = rect.sceneObject();
    // Templates never request a rebuild; neither do objects outside a scene or in an app that has
    // no ui.
    if (!object || object->isTemplate())
        return;
    App* app = AppOf(*object);
    if (app && app->impl().ui)
        app->impl().ui->MarkLayoutForRebuild(rect);
}

// ---- hierarchy ----

std::vector<std::shared_ptr<SceneObject>>* Hierarchy::Siblings(const SceneObject& object) noexcept
{
    // The parent comes first because a child carries a scene pointer too, yet is listed in its
    // parent's _children and not in the scene's _roots. An object with neither has no sibling
    // list, hence null.
    if (object._parent)
        return &object._parent->_children;
    if (object._scene)
        return &object._scene->_roots;
    return nullptr;
}

// The sibling list may hold the last owning pointer, so the caller must keep the returned one for
// as long as it uses the object. _scene is left as it was: after this, Siblings gives the scene's
// root list even though the object is not in it.
std::shared_ptr<SceneObject> Hierarchy::Unlink(SceneObject& object)
{
    auto keep = std::static_pointer_cast<SceneObject>(object.SharedFromThis());
    if (auto* siblings = Siblings(object)) {
        siblings->erase(std::remove_if(siblings->begin(), siblings->end(),
                                       [&object](const std::shared_ptr<SceneObject>& s) { return s.get() == &object; }),
                        siblings->end());
    }
    object._parent = nullptr;
    return keep;
}

// Each object stores its own scene pointer, which AppOf reads, so the whole subtree has to be
// updated together.
void Hierarchy::SetScene(SceneObject& object, Scene* scene) noexcept
{
    object._scene = scene;
    for (auto& child : object._children)
        SetScene(*child, scene);
}

// Descendants are told as well, since a move higher up changes their ancestry too. Disabled
// components also get the call, provided they have been awoken.
void Hierarchy::NotifyParentChanged(SceneObject& object)
{
    const auto keep = object.SharedFromThis();
    const auto components = object._components;
    for (const auto& component : components) {
        if (component->_awoken && !component->IsDestroyed() && component->_owner == &object)
            Lifecycle::Call(*component, &Component::OnTransformParentChanged, "OnTransformParentChanged");
    }
    const auto children = object._children;
    for (const auto& child : children) {
        if (child->_parent == &object)
            NotifyParentChanged(*child);
    }
}

// Unlike NotifyParentChanged, this stays with the object's own components and does not descend.
void Hierarchy::NotifyChildrenChanged(SceneObject& object)
{
    const auto keep = object.SharedFromThis();
    const auto components = object._components;
    for (const auto& component : components) {
        if (component->_awoken && !component->IsDestroyed() && component->_owner == &object)
            Lifecycle::Call(*component, &Component::OnTransformChildrenChanged, "OnTransformChildrenChanged");
    }
}

void Hierarchy::ChildrenLayoutChanged(SceneObject* parent)
{
    // Accepts null, so callers can pass the parent of a root. The cached _affectsLayout flag
    // avoids a layout request for parents whose components do not affect layout.
    if (!parent || !parent->_affectsLayout || parent->IsDestroyed())
        return;
    if (RectTransform* rect = parent->rectTransform())
        Lifecycle::MarkLayoutDirty(*rect);
}

} // namespace Engine::Detail
