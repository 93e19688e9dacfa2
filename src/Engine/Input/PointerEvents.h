#pragma once
// Pointer events and the data they carry. A component receives an event by implementing the
// handler interface; the input system sends each event to the first object, from the one under
// the pointer upwards, with a component implementing it (enabled, on an active object).
//
// Order within one frame for one pointer: exit/enter, down, begin-drag, drag, up, click, end-drag
// (the pointer-up is sent before the end of a drag that the same release ends).

#include <chrono>
#include <cstdint>

#include "Engine/Core/Object.h"
#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

class PointerEventData {
public:
    std::int32_t pointerId = 0;
    // Screen pixels, origin bottom left.
    Sys::Vector2 position{};
    Sys::Vector2 delta{};
    Sys::Vector2 pressPosition{};
    // Where the ray through `position` meets the plane of the element it hit (screen pixels for an
    // overlay canvas).
    Sys::Vector3 worldPosition{};
    bool dragging = false;
    bool eligibleForClick = false;
    // Clicks in a row on one object: set at each press (so down handlers see it already) to one
    // more than before when the press goes to the object the previous press went to and was
    // released on without a drag, less than InputSystem::kMultiClickInterval after that press;
    // otherwise 1. The object is the nearest pointer-down handler, else click handler, from the
    // element hit upwards. 0 before the first press.
    std::int32_t clickCount = 0;
    // When that press happened: unscaled time since the App started, as of its frame.
    std::chrono::nanoseconds clickTime{};
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> pointerDrag;
    // The front-most element hit at the last press or move.
    Ref<SceneObject> pointerCurrentRaycast;

    // Marks the event as handled; the mark is cleared before every event is sent.
    void Use() noexcept { _used = true; }
    bool used() const noexcept { return _used; }
    void Reset() noexcept { _used = false; }

private:
    bool _used = false;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// A component that follows drags through entry points of its own instead of the drag events (a
// scroll view): the drags of a pointer pressed on its object or below reach it after the drag
// events, from the move that begins the drag to the release.
enum class DragPhase : std::uint8_t { Begin, Drag, End };
struct IDragFollower {
    virtual ~IDragFollower() = default;
    virtual void FollowDrag(DragPhase phase, const PointerEventData& data) = 0;
};

// An element the hit tester can hit: a component on a rect transform that says whether it takes
// pointer hits (an image or label with its raycast-target flag set).
struct IRaycastTarget {
    virtual ~IRaycastTarget() = default;
    virtual bool IsRaycastTarget() const = 0;
};

} // namespace Engine
