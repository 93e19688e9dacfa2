#include "Platform/Tidewell/World/WorldPost.h"

#include <cstdint>
#include <exception>
#include <typeinfo>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Tidewell {

namespace {

const Core::RefModule& PostModule()
{
    static const Core::RefModule module("WorldPost", __FILE__);
    return module;
}

// The registered type of an event, found through its C++ class (remembered per thread): the
// class's id is one load where GetType is a virtual call and a check.
const Sys::TypeInfo& TypeOfEvent(const WorldEvent& evt)
{
    return *Sys::ExactFormOf(evt).Type;
}

} // namespace

WorldPost::WorldPost(std::int32_t sizeInitial) : _pool(sizeInitial)
{
    _changes.reserve(static_cast<std::size_t>(sizeInitial / 2));
    _events[0].reserve(16);
    _events[1].reserve(16);
    // A world's objects subscribe by the dozen as it begins, a few dozen of them at once at most:
    // room for them at the start spares the subscriber map its first growths, and the spare rows'
    // list fills to its cap without moving the rows it holds.
    _users.EnsureCapacity(UsersInitial);
    _spareUsers.reserve(SpareUsers);
    ListNewSlots();
}

WorldPost::~WorldPost() = default;

void WorldPost::ListNewSlots()
{
    Platform::Containers::Pool<Slot>::Storage& slots = _pool.Items();
    _slotPlaces.reserve(slots.size());
    // Stepped through rather than indexed: an index into the deque is what this list spares.
    for (auto it = slots.begin() + static_cast<std::ptrdiff_t>(_slotPlaces.size()); it != slots.end(); ++it)
        _slotPlaces.push_back(&*it);
}

std::int32_t WorldPost::Subscribe(std::int32_t id, const Sys::TypeInfo& type, EventCallback callback,
                                  const std::shared_ptr<WorldObject>& target)
{
    const std::int32_t index = Enter(id, type);
    Slot& slot = SlotOf(index);
    slot.Target = target;
    slot.TargetPtr = target.get();
    slot.Callback = std::move(callback);
    return index;
}

std::int32_t WorldPost::Enter(std::int32_t id, const Sys::TypeInfo& type)
{
    const std::int32_t index = _pool.Acquire();
    if (static_cast<std::size_t>(index) >= _slotPlaces.size())
        ListNewSlots();
    Slot& slot = SlotOf(index);
    slot.Id = id;
    slot.Type = &type;
    // The index was just handed out, so no set holds it: a slot's release takes it out of both.
    if (UserSlots* slots = _users.Find(id))
        AddUserSlot(*slots, index);
    else
        _users.AddAbsent(id, UserSlots(index));
    _changes.push_back(index);
    return index;
}

WorldPost::AutoSubscription WorldPost::SubscribeAuto(const Sys::TypeInfo& type, EventCallback callback,
                                                     const std::shared_ptr<WorldObject>& target)
{
    const std::int32_t id = _idLast | AutoIdFlag;
    ++_idLast;
    return AutoSubscription{id, Subscribe(id, type, std::move(callback), target)};
}

void WorldPost::Unsubscribe(std::int32_t idx)
{
    _changes.push_back(idx | RemoveFlag);
}

void WorldPost::UnsubscribeAll(std::int32_t id)
{
    // Many subscribers leave before they ever subscribed (a card bound as it is made): that answer
    // keeps to a frame without saved registers, and the queuing is out of line.
    if (UserSlots* slots = _users.Find(id))
        LeaveAll(*slots);
}

void WorldPost::LeaveAll(UserSlots& slots)
{
    // In the row's order, by its own walk, which skips the vacated places in one loop.
    slots.ForEach([this](const std::int32_t index) { _changes.push_back(index | RemoveFlag); });
    // Emptied, the holder has no history: a row cleared lists the way a fresh one does.
    if (slots._many) {
        slots._set->Clear();
        slots._many = false;
    }
    slots._count = 0;
}

WorldPost::SlotRow::SlotRow()
{
    _row.Reserve(RoomInitial);
}

void WorldPost::AddUserSlot(UserSlots& slots, std::int32_t index)
{
    if (slots._many) {
        slots._set->AddAbsent(index);
        return;
    }
    if (slots._count == 0) {
        slots._one = index;
        slots._count = 1;
        return;
    }
    if (slots._set == nullptr) {
        if (_spareUsers.empty()) {
            slots._set = std::make_unique<SlotRow>();
        } else {
            slots._set = std::move(_spareUsers.back());
            _spareUsers.pop_back();
        }
    }
    slots._many = true;
    slots._count = 0;
    slots._set->AddAbsent(slots._one);
    slots._set->AddAbsent(index);
}

void WorldPost::RemoveUserSlot(UserSlots& slots, std::int32_t index)
{
    if (slots._many) {
        slots._set->Remove(index);
        // A row emptied by removals forgets its places, as a fresh one has none.
        if (slots._set->Count() == 0)
            slots._many = false;
    } else if (slots._count != 0 && slots._one == index) {
        slots._count = 0;
    }
}

void WorldPost::ApplyChanges()
{
    for (const std::int32_t change : _changes) {
        if ((change & RemoveFlag) == 0) {
            // Only Subscribe lists an index without the flag, one the pool handed out.
            Slot& slot = SlotOf(change);
            ClassSlots* subscribers = nullptr;
            if (ClassSlots* const* found = _subscriptions.Find(slot.Type)) {
                subscribers = *found;
            } else {
                subscribers = &_classes.emplace_back();
                _subscriptions.AddAbsent(slot.Type, subscribers);
                // A class heard by one object is mostly heard by its kin too, a dozen or so: the
                // row takes room for them at once rather than growing to them.
                subscribers->_row.Reserve(RowInitial);
                KnowNewClass(*slot.Type);
            }
            // Handed out by Subscribe after its last release, which took it out of its row; its
            // target is set by then and stays until the release.
            slot.Place = subscribers->Add(change, slot.TargetPtr);
            slot.Class = subscribers;
            continue;
        }
        const std::int32_t index = change & ~RemoveFlag;
        // The list of places covers every slot the pool has made (Subscribe extends it with the
        // pool), so an index in its range is found there; any other goes to the pool, which
        // refuses it.
        Slot& slot = static_cast<std::size_t>(index) < _slotPlaces.size() ? SlotOf(index) : _pool[index];
        // A slot removed twice in one change list (Unsubscribe, then UnsubscribeAll of its
        // subscriber) is released once: a second release would hand it to two later subscribers.
        if (slot.Type == nullptr)
            continue;
        if (UserSlots* slots = _users.Find(slot.Id)) {
            RemoveUserSlot(*slots, index);
            if (slots->Count() == 0) {
                if (slots->_set != nullptr && _spareUsers.size() < SpareUsers)
                    _spareUsers.push_back(std::move(slots->_set));
                _users.Remove(slot.Id);
            }
        }
        if (slot.Place >= 0) {
            slot.Class->Remove(slot.Place);
            slot.Place = -1;
            slot.Class = nullptr;
        }
        slot.Target.reset();
        slot.TargetPtr = nullptr;
        slot.Callback = nullptr;
        slot.CallMethod = nullptr;
        slot.Self.reset();
        slot.SelfPtr = nullptr;
        slot.Type = nullptr;
        _pool.Release(index);
    }
    _changes.clear();
}

bool WorldPost::WouldPostFar(const std::type_info& id, const Sys::TypeInfo& (*type)())
{
    return WouldPostOf(id, type);
}

void WorldPost::KnowNewClass(const Sys::TypeInfo& type) noexcept
{
    if (_knownStrays) {
        _known.fill({});
        _knownStrays = false;
        return;
    }
    // Every answer of none is remembered for its registration's own C++ class: that one alone is
    // forgotten, to be looked up again with the registration it is asked with.
    const std::type_info* const id = type.CppType();
    if (id == nullptr)
        return;
    KnownClass* const pair = KnownOf(*id);
    for (KnownClass* known = pair; known != pair + 2; ++known) {
        if (known->id == id)
            *known = {};
    }
}

const WorldPost::ClassSlots* WorldPost::LearnSubscribers(const WorldEvent& evt, KnownClass* pair)
{
    return LearnSubscribers(typeid(evt), TypeOfEvent(evt), pair);
}

const WorldPost::ClassSlots* WorldPost::LearnSubscribers(const std::type_info& id, const Sys::TypeInfo& type,
                                                              KnownClass* pair)
{
    ClassSlots* const* const found = _subscriptions.Find(&type);
    const ClassSlots* const subscribers = found != nullptr ? *found : nullptr;
    if (subscribers == nullptr && type.CppType() != &id)
        _knownStrays = true;
    // The class takes the first place and the one there moves to the second, so the pair keeps
    // the two classes met last.
    pair[1] = pair[0];
    pair[0] = KnownClass{&id, subscribers};
    return subscribers;
}

void WorldPost::Send(const std::shared_ptr<WorldEvent>& evt)
{
    if (const ClassSlots* subscribers = SubscribersOf(*evt))
        SendTo(evt, *subscribers);
}

void WorldPost::SendTo(const std::shared_ptr<WorldEvent>& evt, const ClassSlots& subscribers)
{
    const WorldObject* target = evt->Target.get();
    // Subscriptions change only between batches (ApplyChanges), never under a walk, so the row
    // stays as it is while its slots are called. A vacated place's mark is neither null nor the
    // address of an object.
    for (const ClassSlots::Place& place : subscribers._row.Places()) {
        if (place.Target != nullptr && place.Target != target)
            continue;
        // Every index in a row is a slot the pool handed out, so it is read without the pool's
        // range check.
        const Slot& slot = SlotOf(place.Index);
        // A target that is gone is never the event's target, even if its address was reused.
        if (place.Target == nullptr || !slot.Target.expired()) {
            if (slot.CallMethod != nullptr)
                slot.CallMethod(slot, evt);
            else
                slot.Callback(evt);
        }
    }
}

void WorldPost::SendMade(Queued& queued, const ClassSlots& subscribers)
{
    // Kept in the entry, as a made event is, until the batch is let go of.
    queued.Event = queued.Make(std::move(queued.About), queued.Data);
    SendTo(queued.Event, subscribers);
}

namespace {

// An error raised by a callback is logged and drops the rest of its batch.
template <class F>
void Guarded(F&& sendAll)
{
    try {
        sendAll();
    } catch (...) {
        Core::Log::Write(Core::ELogLevel::Error, Sys::ExceptionFullText(std::current_exception()), PostModule(), "Post",
                         __LINE__, std::current_exception());
    }
}

} // namespace

inline void WorldPost::SendFirst(const std::shared_ptr<WorldEvent>& held, const ClassSlots* first)
{
    Guarded([&] {
        if (first != nullptr)
            SendTo(held, *first);
        else
            Send(held);
    });
}

void WorldPost::Deliver(const std::shared_ptr<WorldEvent>& evt, const ClassSlots* first)
{
    if (_postIndex >= 0) {
        _events[_postIndex].push_back(Queued{evt, nullptr, nullptr, 0, nullptr, nullptr});
        return;
    }
    // The first batch is the event alone: it goes out from a reference of its own (the caller's may
    // change under a callback) rather than through a list, and what its callbacks post meanwhile
    // fills the list of the next batch. Most deliveries end with it: the later batches are out of
    // line, so that such a delivery sets up no more than the first one needs.
    _postIndex = 1;
    if (!_changes.empty())
        ApplyChanges();
    {
        const std::shared_ptr<WorldEvent> held = evt;
        SendFirst(held, first);
    }
    if (!_changes.empty() || !_events[_postIndex].empty())
        DeliverQueued();
    _postIndex = -1;
}

void WorldPost::Deliver(std::shared_ptr<WorldEvent>&& evt, const ClassSlots* first)
{
    if (_postIndex >= 0) {
        _events[_postIndex].push_back(Queued{std::move(evt), nullptr, nullptr, 0, nullptr, nullptr});
        return;
    }
    // The sender's reference, let go of as the delivery ends, where the sender would let go of it.
    const std::shared_ptr<WorldEvent> held = std::move(evt);
    _postIndex = 1;
    if (!_changes.empty())
        ApplyChanges();
    SendFirst(held, first);
    if (!_changes.empty() || !_events[_postIndex].empty())
        DeliverQueued();
    _postIndex = -1;
}

void WorldPost::DeliverQueued()
{
    while (!_changes.empty() || !_events[_postIndex].empty()) {
        if (!_changes.empty())
            ApplyChanges();
        std::vector<Queued>& batch = _events[_postIndex];
        _postIndex = (_postIndex + 1) % 2;
        Guarded([&] {
            for (Queued& posted : batch) {
                if (posted.Make == nullptr) {
                    Send(posted.Event);
                    continue;
                }
                // Its class's set as the made event's own Send would find it: with no one in it,
                // the event would have called no one. Asked here, in the loop's frame: most events
                // left unmade (a card's notice to views at a turn's end) stay so.
                const ClassSlots* subscribers = SubscribersOfClass(*posted.Id, posted.Type);
                if (subscribers != nullptr && subscribers->Count() != 0)
                    SendMade(posted, *subscribers);
            }
        });
        batch.clear();
    }
}

} // namespace Tidewell
