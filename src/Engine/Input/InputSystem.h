#pragma once
// The input system of an App: pointers (touches) and the cancel (back) and click actions, run in
// the App's Input phase. Input comes from injection (tests and the headless host): each injected
// press, move, release or action is queued and handled, in the order given, in the Input phase of
// the next frame. Pointer events go to the elements the hit tester finds (HitTester.h) through
// the handler interfaces of PointerEvents.h.
//
//   press    enter (the element under it), down; the pressed element and the drag candidate are
//            the nearest down/click and drag handlers from the element up
//   move     exit/enter as the element under it changes; a pressed pointer that moved at least
//            dragThreshold pixels from its press begins a drag (no click then), then drags
//   release  up on the pressed element, click when the release is over the same click handler
//            and no drag began, end-drag, then exit (a lifted touch hovers nothing)
// Presses in quick succession on one object count as a double (triple, ...) click: see
// PointerEventData::clickCount.
//
// One InputSystem exists per App at a time, made after the App and gone before it;
// `InputSystem::Current()` reaches it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "Engine/Core/EngineFwd.h"
#include "Engine/Input/PointerEvents.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

// A button-like action: held, and pressed or released in the current frame.
class InputAction {
public:
    bool IsPressed() const noexcept { return _held; }
    bool WasPressedThisFrame() const noexcept { return _pressedFrame != 0 && _pressedFrame == _currentFrame; }
    bool WasReleasedThisFrame() const noexcept { return _releasedFrame != 0 && _releasedFrame == _currentFrame; }

private:
    friend class InputSystem;
    bool _held = false;
    std::int64_t _pressedFrame = 0;
    std::int64_t _releasedFrame = 0;
    std::int64_t _currentFrame = 0;
};

class InputSystem {
public:
    explicit InputSystem(App& app);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* Current() noexcept;

    // The longest time (unscaled) from one press to the next for the two to count as clicks in a
    // row; a press exactly this long after the previous one starts a new row.
    static constexpr std::chrono::milliseconds kMultiClickInterval{300};

    // ---- injection (handled in the next frame's Input phase) ----

    void InjectPress(const Sys::Vector2& screen, std::int32_t pointerId = 0);
    void InjectMove(const Sys::Vector2& screen, std::int32_t pointerId = 0);
    void InjectRelease(const Sys::Vector2& screen, std::int32_t pointerId = 0);
    // At a world point, seen through `camera` (null: an overlay canvas, where world is screen).
    void InjectPressWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId = 0);
    void InjectMoveWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId = 0);
    void InjectReleaseWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId = 0);
    // Press and release at one point in the same frame.
    void InjectTap(const Sys::Vector2& screen, std::int32_t pointerId = 0);
    void InjectCancel(bool pressed = true);

    // ---- state ----

    // Pointers down now.
    int touchCount() const noexcept;
    // Pressed, or released, in this frame by any pointer.
    const InputAction& clickAction() const noexcept { return _click; }
    const InputAction& cancelAction() const noexcept { return _cancel; }
    // The data of a pointer seen so far, or null.
    const PointerEventData* pointer(std::int32_t pointerId) const;

    // Pixels a pressed pointer moves before a drag begins.
    float dragThreshold() const noexcept { return _dragThreshold; }
    void SetDragThreshold(float pixels) noexcept { _dragThreshold = pixels; }

    // Handles the queued input now (the Input phase hook calls it).
    void Process();

private:
    enum class Kind : std::uint8_t { Press, Move, Release, CancelDown, CancelUp };
    struct Injected {
        Kind kind;
        std::int32_t pointerId;
        Sys::Vector2 position;
    };
    struct Pointer {
        PointerEventData data;
        bool down = false;
        // What the last press clicked, while a next press can continue the row.
        Ref<SceneObject> lastClicked;
    };

    void Handle(const Injected& event);
    void Press(Pointer& pointer);
    void MoveTo(Pointer& pointer);
    void Release(Pointer& pointer);
    void UpdateHover(Pointer& pointer, SceneObject* target);
    void Raycast(Pointer& pointer);

    App& _app;
    std::uint64_t _hook = 0;
    std::deque<Injected> _queue;
    std::map<std::int32_t, Pointer> _pointers;
    InputAction _click;
    InputAction _cancel;
    float _dragThreshold = 10.0f;
};

// The nearest object from `object` upwards with an enabled component implementing T (on an active
// object), or null; `handler` gets that component.
template <class T>
SceneObject* FindEventHandler(SceneObject* object, T** handler = nullptr);

} // namespace Engine

#include "Engine/Scene/SceneObject.h"

template <class T>
Engine::SceneObject* Engine::FindEventHandler(SceneObject* object, T** handler)
{
    for (SceneObject* o = object; o; o = o->parent()) {
        if (!o->activeInHierarchy())
            continue;
        for (const auto& component : o->components()) {
            if (T* match = dynamic_cast<T*>(component.get()); match && component->isActiveAndEnabled()) {
                if (handler)
                    *handler = match;
                return o;
            }
        }
    }
    return nullptr;
}
