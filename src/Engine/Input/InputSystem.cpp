/*
 * Turns queued input into pointer events on scene objects. Injected entries wait in a queue until
 * Process takes the whole batch and hands them one by one to Handle, which updates the state kept
 * per pointer id and calls Press, MoveTo or Release. Press and MoveTo refresh the raycast result
 * stored in the pointer's data, while Release works from the stored one. Exceptions from pointer
 * event handlers are logged in Send and UpdateHover, so the rest of the batch still runs.
 */
#include "Engine/Input/InputSystem.h"

#include <exception>

#include "Engine/Core/Debug.h"
#include "Engine/Input/HitTester.h"
#include "Engine/Rendering/Camera.h"
#include "Engine/Runtime/App.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine {

namespace {

// Set by the constructor and cleared by the destructor; a second live instance is refused through
// it.
InputSystem* g_current = nullptr;

// Sends one event to the nearest handler from `object` up; a handler that throws is logged and
// input goes on. Returns the object that handled it.
template <class T, class Call>
SceneObject* Send(SceneObject* object, PointerEventData& data, const char* what, Call&& call)
{
    T* handler = nullptr;
    SceneObject* target = FindEventHandler<T>(object, &handler);
    if (!target)
        return nullptr;
    data.Reset();
    try {
        call(*handler, data);
    } catch (...) {
        Debug::LogException(std::current_exception(), std::string(what) + " on '" + target->name() + "'");
    }
    return target;
}

// The nearest object from `hit` up that takes drags: a drag handler or a drag follower.
SceneObject* FindDragTarget(SceneObject* hit)
{
    // Both kinds are tested in one walk, so a follower on a child wins over a drag handler on its
    // parent. An object with only a begin-drag or end-drag handler is not a drag target.
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (!o->activeInHierarchy())
            continue;
        for (const auto& component : o->components()) {
            if (!component->isActiveAndEnabled())
                continue;
            if (dynamic_cast<IDragHandler*>(component.get()) || dynamic_cast<IDragFollower*>(component.get()))
                return o;
        }
    }
    return nullptr;
}

// The object a press at `hit` goes to: the nearest pointer-down handler, else the nearest click
// handler.
SceneObject* PressTarget(SceneObject* hit)
{
    // A down handler far up the chain wins over a click handler nearer to the hit, since clicks
    // are searched only when the whole chain has no down handler.
    SceneObject* target = FindEventHandler<IPointerDownHandler>(hit);
    return target ? target : FindEventHandler<IPointerClickHandler>(hit);
}

// Every drag follower on the drag target gets the drag after its events.
void FeedFollowers(SceneObject* target, const PointerEventData& data, DragPhase phase)
{
    // Callers read pointerDrag again after sending an event, and a handler may have cleared it by
    // then.
    if (!target)
        return;
    for (const auto& component : target->components()) {
        auto* follower = dynamic_cast<IDragFollower*>(component.get());
        if (follower && component->isActiveAndEnabled())
            follower->FollowDrag(phase, data);
    }
}

// Where a world point is seen on the screen through `camera` (null: an overlay canvas, whose
// world space is screen pixels).
Sys::Vector2 ScreenPointOf(const Sys::Vector3& world, const Camera* camera)
{
    if (!camera)
        return {world.x, world.y};
    const Sys::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

} // namespace

InputSystem::InputSystem(App& app) : _app(app)
{
    // Thrown before anything is registered, so a refused second instance leaves the first one
    // current and its hook in place.
    if (g_current)
        throw Sys::InvalidOperationException("An input system already exists.");
    g_current = this;
    _hook = _app.AddPhaseHook(FramePhase::Input, [this] { Process(); });
}

InputSystem::~InputSystem()
{
    // The hook captures this and must not outlive it; _app is held by reference and has to be
    // alive here.
    _app.RemovePhaseHook(_hook);
    g_current = nullptr;
}

InputSystem* InputSystem::Current() noexcept { return g_current; }

void InputSystem::InjectPress(const Sys::Vector2& screen, std::int32_t pointerId)
{
    _queue.push_back({Kind::Press, pointerId, screen});
}
void InputSystem::InjectMove(const Sys::Vector2& screen, std::int32_t pointerId)
{
    _queue.push_back({Kind::Move, pointerId, screen});
}
void InputSystem::InjectRelease(const Sys::Vector2& screen, std::int32_t pointerId)
{
    _queue.push_back({Kind::Release, pointerId, screen});
}
void InputSystem::InjectPressWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId)
{
    // The point is projected at injection time, so moving the camera before the next Input phase
    // does not shift the press.
    InjectPress(ScreenPointOf(world, camera), pointerId);
}
void InputSystem::InjectMoveWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId)
{
    InjectMove(ScreenPointOf(world, camera), pointerId);
}
void InputSystem::InjectReleaseWorld(const Sys::Vector3& world, const Camera* camera, std::int32_t pointerId)
{
    InjectRelease(ScreenPointOf(world, camera), pointerId);
}
void InputSystem::InjectTap(const Sys::Vector2& screen, std::int32_t pointerId)
{
    // Both entries land in one batch, so the press and the release of the click action can both be
    // reported for the same frame.
    InjectPress(screen, pointerId);
    InjectRelease(screen, pointerId);
}
void InputSystem::InjectCancel(bool pressed)
{
    // Id and position are fillers: Handle returns on the cancel kinds before it reads them.
    _queue.push_back({pressed ? Kind::CancelDown : Kind::CancelUp, 0, {}});
}

int InputSystem::touchCount() const noexcept
{
    // Entries stay in the map after a release, so the down flags are counted rather than the map's
    // size.
    int count = 0;
    for (const auto& [id, pointer] : _pointers)
        count += pointer.down ? 1 : 0;
    return count;
}

const PointerEventData* InputSystem::pointer(std::int32_t pointerId) const
{
    // Uses find because operator[] would create a pointer just by asking. Entries are not erased,
    // so the returned address stays good as long as the system lives.
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

void InputSystem::Process()
{
    // Runs even with an empty queue: advancing the actions' current frame is what ends last
    // frame's WasPressedThisFrame and WasReleasedThisFrame.
    const std::int64_t frame = _app.time().frameCount;
    _click._currentFrame = frame;
    _cancel._currentFrame = frame;
    // Input injected while this batch runs (by a handler) waits for the next frame.
    std::deque<Injected> batch;
    batch.swap(_queue);
    for (const Injected& event : batch)
        Handle(event);
}

void InputSystem::Handle(const Injected& event)
{
    const std::int64_t frame = _app.time().frameCount;
    switch (event.kind) {
    case Kind::CancelDown:
        // Only a change of state is stamped. Cancel down in frame 5 and again in frame 6 reports a
        // press in frame 5 alone.
        if (!_cancel._held)
            _cancel._pressedFrame = frame;
        _cancel._held = true;
        return;
    case Kind::CancelUp:
        if (_cancel._held)
            _cancel._releasedFrame = frame;
        _cancel._held = false;
        return;
    default:
        break;
    }
    Pointer& pointer = _pointers[event.pointerId];
    PointerEventData& data = pointer.data;
    data.pointerId = event.pointerId;
    // Has to come before position is overwritten. Going from (100, 50) to (104, 47) gives (4, -3).
    data.delta = event.position - data.position;
    data.position = event.position;
    switch (event.kind) {
    case Kind::Press:
        // No raycast runs before this Release, so its click test uses the element found by the
        // pointer's last press or move.
        if (pointer.down) // a second press of a pointer that is down ends the first one
            Release(pointer);
        // The jump from where the pointer was last seen is not movement, so a press reports none.
        data.delta = {};
        // Stamped before Press, so down handlers already see the click action as held.
        _click._pressedFrame = frame;
        _click._held = true;
        Press(pointer);
        break;
    case Kind::Move:
        MoveTo(pointer);
        break;
    case Kind::Release:
        if (pointer.down) {
            // Brings raycast and hover up to the release point before Release reads them. It can
            // also cross the drag threshold here for the first time, which turns the click into a
            // short drag.
            MoveTo(pointer);
            Release(pointer);
            // The action ends with the last pointer lifted: with two down, releasing one leaves it
            // held.
            if (touchCount() == 0) {
                _click._held = false;
                _click._releasedFrame = frame;
            }
        }
        break;
    default:
        break;
    }
}

void InputSystem::Raycast(Pointer& pointer)
{
    auto hits = HitTester::RaycastAll(pointer.data.position);
    if (hits.empty()) {
        // A miss still gives a usable worldPosition, the screen point itself: (320, 200) becomes
        // (320, 200, 0).
        pointer.data.pointerCurrentRaycast = nullptr;
        pointer.data.worldPosition = Sys::Vector3{pointer.data.position.x, pointer.data.position.y, 0.0f};
    } else {
        pointer.data.pointerCurrentRaycast = hits.front().object;
        pointer.data.worldPosition = hits.front().worldPosition;
    }
}

// Moves the hover from the stored pointerEnter to target, where null means hovering nothing. With
// siblings A and B under Panel, going from A to B exits A and enters B, and Panel hears nothing.
void InputSystem::UpdateHover(Pointer& pointer, SceneObject* target)
{
    PointerEventData& data = pointer.data;
    SceneObject* previous = data.pointerEnter.get();
    if (previous == target)
        return;
    // Exit the old chain up to the common ancestor, enter the new chain below it.
    auto isAncestorOrSelf = [](SceneObject* ancestor, SceneObject* of) {
        for (SceneObject* o = of; o; o = o->parent())
            if (o == ancestor)
                return true;
        return false;
    };
    // The first object up from target that also contains previous. It stays null when either end
    // is null, and then the whole other chain is exited or entered.
    SceneObject* common = nullptr;
    for (SceneObject* o = target; o && previous; o = o->parent()) {
        if (isAncestorOrSelf(o, previous)) {
            common = o;
            break;
        }
    }
    // Both chains are collected before any handler runs, so reparenting done by a handler does not
    // change who is told.
    std::vector<Ref<SceneObject>> exits;
    for (SceneObject* o = previous; o && o != common; o = o->parent())
        exits.emplace_back(o);
    std::vector<Ref<SceneObject>> enters;
    for (SceneObject* o = target; o && o != common; o = o->parent())
        enters.emplace_back(o);
    // Stored ahead of the events, so exit handlers already see the new element in pointerEnter.
    data.pointerEnter = target;
    for (auto& o : exits) {
        if (!o)
            continue;
        // A snapshot: a handler may add or remove components.
        const std::vector<std::shared_ptr<Component>> components(o->components().begin(), o->components().end());
        for (const auto& component : components) {
            // Unlike Send, this calls every enabled handler on every object of the chain. The
            // enabled state is checked right before the call, so a component disabled by an
            // earlier handler is skipped.
            if (auto* h = dynamic_cast<IPointerExitHandler*>(component.get()); h && component->isActiveAndEnabled()) {
                data.Reset();
                try {
                    h->OnPointerExit(data);
                } catch (...) {
                    Debug::LogException(std::current_exception(), "pointer exit on '" + o->name() + "'");
                }
            }
        }
    }
    // The chain was gathered from the inside out; walking it backwards enters parents before their
    // children, the mirror of the exit order.
    for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
        if (!*it)
            continue;
        const std::vector<std::shared_ptr<Component>> components((*it)->components().begin(),
                                                                 (*it)->components().end());
        for (const auto& component : components) {
            if (auto* h = dynamic_cast<IPointerEnterHandler*>(component.get()); h && component->isActiveAndEnabled()) {
                data.Reset();
                try {
                    h->OnPointerEnter(data);
                } catch (...) {
                    Debug::LogException(std::current_exception(), "pointer enter on '" + (*it)->name() + "'");
                }
            }
        }
    }
}

void InputSystem::Press(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    pointer.down = true;
    data.pressPosition = data.position;
    data.dragging = false;
    data.eligibleForClick = true;
    Raycast(pointer);
    SceneObject* hit = data.pointerCurrentRaycast.get();
    UpdateHover(pointer, hit);
    // Counted before the down event is sent, so that down handlers see the row too.
    SceneObject* target = PressTarget(hit);
    const auto now = _app.time().unscaledTime;
    // The null check on target keeps presses on empty space from matching an empty lastClicked.
    // Presses at 1000, 1250 and 1550 ms count 1, 2, 1: the gaps are 250 and 300, and the gap must
    // be below 300.
    const bool continues = target && pointer.lastClicked.get() == target && now - data.clickTime < kMultiClickInterval;
    data.clickCount = continues ? data.clickCount + 1 : 1;
    // Renewed at each press, so the gap is measured from the previous press and not from the first
    // of the row.
    data.clickTime = now;
    // Used up here; only a Release without a drag on the same target sets it again.
    pointer.lastClicked = nullptr;
    SceneObject* pressed = Send<IPointerDownHandler>(
        hit, data, "pointer down", [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
    // With no down handler in the chain, the click handler counts as the pressed object, so that
    // Release can send it up and click.
    if (!pressed)
        pressed = FindEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = pressed;
    // Searched on its own from the hit, so pressing a button inside a scroll view can still drag
    // the view.
    data.pointerDrag = FindDragTarget(hit);
}

void InputSystem::MoveTo(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    Raycast(pointer);
    UpdateHover(pointer, data.pointerCurrentRaycast.get());
    // A pointer that is up only hovers. Without a drag target no drag begins, so the click stays
    // possible however far the pointer moves.
    if (!pointer.down || !data.pointerDrag)
        return;
    if (!data.dragging) {
        const Sys::Vector2 moved = data.position - data.pressPosition;
        // Squares are compared to save the root. With the threshold at 10, a move of (6, 7) gives
        // 85 and waits, while (6, 8) gives 100 and begins the drag.
        if (moved.x * moved.x + moved.y * moved.y < _dragThreshold * _dragThreshold)
            return;
        data.dragging = true;
        data.eligibleForClick = false;
        Send<IBeginDragHandler>(data.pointerDrag.get(), data, "begin drag",
                                [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
        FeedFollowers(data.pointerDrag.get(), data, DragPhase::Begin);
    }
    // Checked again because a begin handler may have cleared it. The move that begins a drag falls
    // through to here and sends its first drag event too.
    if (data.pointerDrag) {
        Send<IDragHandler>(data.pointerDrag.get(), data, "drag",
                           [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
        FeedFollowers(data.pointerDrag.get(), data, DragPhase::Drag);
    }
}

void InputSystem::Release(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    // Cleared before the events, so touchCount no longer includes this pointer when up and click
    // handlers ask.
    pointer.down = false;
    SceneObject* hit = data.pointerCurrentRaycast.get();
    if (data.pointerPress)
        Send<IPointerUpHandler>(data.pointerPress.get(), data, "pointer up",
                                [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    // A press and release on one object without a drag can be continued by the next press, also
    // on objects that take only down and up events.
    if (data.eligibleForClick && data.pointerPress && PressTarget(hit) == data.pointerPress.get())
        pointer.lastClicked = data.pointerPress;
    SceneObject* clickTarget = FindEventHandler<IPointerClickHandler>(hit);
    // Both ends are resolved to their click handler, so pressing a button's icon and releasing on
    // its label still clicks the button.
    if (data.eligibleForClick && clickTarget && data.pointerPress &&
        clickTarget == FindEventHandler<IPointerClickHandler>(data.pointerPress.get())) {
        Send<IPointerClickHandler>(clickTarget, data, "pointer click",
                                   [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    }
    // MoveTo clears eligibleForClick as it sets dragging, so a release that ends a drag normally
    // sends no click.
    if (data.dragging && data.pointerDrag) {
        Send<IEndDragHandler>(data.pointerDrag.get(), data, "end drag",
                              [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
        FeedFollowers(data.pointerDrag.get(), data, DragPhase::End);
    }
    // Reset only after the events, whose handlers may read these fields. clickCount and clickTime
    // are kept for the next press to compare with.
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
    UpdateHover(pointer, nullptr);
}

} // namespace Engine
