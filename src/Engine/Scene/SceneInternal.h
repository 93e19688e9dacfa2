#pragma once
// The scene's own transitions of objects and components, shared by the engine's sources (not for
// code outside src/Engine).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Component.h"

namespace Engine::Detail {

// Lifecycle transitions of objects and components.
struct Lifecycle {
    static constexpr std::uint8_t kNoUpdateFlag = 1, kNoLateUpdateFlag = 2;
    using Callback = void (Component::*)();

    static Callback UpdateCallback() noexcept;
    static Callback LateUpdateCallback() noexcept;
    static bool HasFlag(const Component& component, std::uint8_t flag) noexcept;
    static bool AffectsLayout(const Component& component) noexcept { return component.AffectsLayout(); }
    // Start, then the per-frame lists.
    static void StartComponent(Component& component);
    static void ApplicationFocus(Component& component, bool focus);
    static void ApplicationPause(Component& component, bool paused);
    static void ApplicationQuit(Component& component);

    // Brings an object's subtree in line with its parent's activity and its own flags.
    static void RefreshActive(SceneObject& object);
    static void Propagate(SceneObject& object, bool parentActive);
    static void ActivateComponent(Component& component);
    static void EnableComponent(Component& component);
    static void DisableComponent(Component& component);
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);
    static void Call(Component& component, void (Component::*callback)(), const char* what);
    static void Broadcast(App& app, const std::function<void(Component&)>& call);
    static void SetTracksDimensions(Component& component, bool track);
    static void NotifyDimensionsChanged(Component& component);
    // Reports OnRectTransformDimensionsChange to every tracker whose rect size changed since it
    // was last seen (part of the canvas update).
    static void CheckDimensions(App& app);
    // Something the layout at `rect` depends on changed (the UI rebuilds it in the canvas update;
    // nothing without a UI, or for a template).
    static void MarkLayoutDirty(RectTransform& rect);
    // "Engine.Transform on 'Name'" for log lines.
    static std::string Describe(const Component& component);
    static App* AppOf(const SceneObject& object) noexcept;
};

// Moving objects in the scene tree.
struct Hierarchy {
    // The sibling list the object is in (its parent's children or its scene's roots), or null
    // for a template root.
    static std::vector<std::shared_ptr<SceneObject>>* Siblings(const SceneObject& object) noexcept;
    static std::shared_ptr<SceneObject> Unlink(SceneObject& object);
    static void SetScene(SceneObject& object, Scene* scene) noexcept;
    static void NotifyParentChanged(SceneObject& object);
    static void NotifyChildrenChanged(SceneObject& object);
    // A child was added, removed, moved or (de)activated under `parent`.
    static void ChildrenLayoutChanged(SceneObject* parent);
};

} // namespace Engine::Detail
