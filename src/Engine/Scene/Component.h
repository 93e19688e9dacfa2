#pragma once
// A component: a piece of behaviour or state on a scene object. Subclasses override the lifecycle
// callbacks they need:
//   Awake      once, when the object is first active in the hierarchy (at once for an active one)
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first Update (in the Update phase of the frame after it was first
//              enabled)
//   Update, LateUpdate  every frame while enabled on an active object
//   OnDisable  each time it stops being enabled on an active object (also before destruction)
//   OnDestroy  once, when destroyed, if Awake ran
// and the application events. A callback that throws is logged (Engine::Debug) and the frame goes
// on. The base Update and LateUpdate take the component off the per-frame lists, so a component
// that does not override them costs nothing per frame; overrides must not call them.
//
// Components are made by SceneObject::AddComponent (or by instantiation, which needs the class to
// be registered with the type metadata, SYS_OBJECT and SYS_DEFINE_TYPE, and default-constructible).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/EngineFwd.h"

namespace Engine {

namespace Detail {
struct Lifecycle;
struct Hierarchy;
struct Cloner;
struct RoutineState;
class ComponentList;
} // namespace Detail

class Component : public Object {
    SYS_OBJECT(Component)

public:
    ~Component() override;

    // Null once the component is destroyed.
    SceneObject* sceneObject() const noexcept { return _owner; }
    Transform* transform() const noexcept;
    // The object's rect transform, or null when it has a plain transform.
    RectTransform* rectTransform() const noexcept;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const noexcept { return _enabled; }
    void SetEnabled(bool value);
    // Enabled on an object that is active in the hierarchy (OnEnable ran, OnDisable did not).
    bool isActiveAndEnabled() const noexcept { return _enabledActive; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& results) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& results, bool includeInactive = false) const;

    // Starts a frame-stepped routine hosted by this component: it runs at once up to its first
    // wait and is stopped when the component is disabled or destroyed. On a component that is not
    // active and enabled nothing starts; the error is logged and the handle is empty.
    RoutineHandle StartRoutine(Routine routine, std::string caption = {});
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    // Runs `action` once after `delaySeconds`, through a routine hosted here with that caption.
    RoutineHandle InvokeDelayed(std::string caption, std::function<void()> action, float delaySeconds,
                                TimeMode mode = TimeMode::Scaled);

protected:
    Component() noexcept;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // The object (or one above it) got another parent.
    virtual void OnTransformParentChanged() {}
    // A child was added, removed or moved among its siblings.
    virtual void OnTransformChildrenChanged() {}
    // The rect's size changed (reported in the canvas update; see TrackRectDimensions).
    virtual void OnRectTransformDimensionsChange() {}
    // Asks for OnRectTransformDimensionsChange: the canvas update compares this object's rect size
    // with the last one seen, every frame while the component is enabled.
    void TrackRectDimensions(bool track);
    // For components known to have no Update or LateUpdate: never put on the per-frame lists.
    void SkipPerFrameCallbacks() noexcept { _flags |= kNoUpdate | kNoLateUpdate; }
    // Transforms are placement only: no lifecycle callbacks, never on any per-frame list.
    void MarkAsTransform() noexcept { _flags |= kNoUpdate | kNoLateUpdate | kIsTransform; }
    // Instantiation has made this component as a copy of `source` and copied the registered fields
    // of its type table (references into the copied tree already remapped). Engine components copy
    // their own state here; game components may add what their tables do not cover.
    virtual void OnCloneFrom(const Component& source, CloneContext& context);
    // Whether the component takes part in layout (an element or a controller): changes of its
    // object's children, activity and size then mark the layout for a rebuild.
    virtual bool AffectsLayout() const noexcept { return false; }

private:
    friend class SceneObject;
    friend struct Detail::Lifecycle;
    friend struct Detail::Hierarchy;
    friend struct Detail::Cloner;
    friend class Detail::ComponentList;

    static constexpr std::uint8_t kNoUpdate = 1, kNoLateUpdate = 2, kTracksDimensions = 4, kIsTransform = 8;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledActive = false;
    std::uint8_t _flags = 0;
    // Places in the App's per-frame lists (pending start, update, late update, dimension tracking).
    std::int32_t _slots[4] = {-1, -1, -1, -1};
    std::vector<Detail::RoutineState*> _routines;
};

} // namespace Engine

// The member templates above are defined after SceneObject.
#include "Engine/Scene/SceneObject.h"
