#pragma once
// The event bus of a world. Code subscribes a callback for one exact event type (optionally only
// for events about one object) under a subscriber id; every posted event is delivered at once to
// the matching callbacks, in subscription order.
//
// Delivery is re-entrant and deterministic: events posted during a delivery are queued and
// delivered after the current batch (breadth first, two lists used in turn), and subscription
// changes are queued and applied only between batches. Callbacks bound to world objects should be
// weak (BindWeak): a dropped object is then never called.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Platform/Tidewell/World/WorldFwd.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Runtime/Containers/Pool.h"

namespace Tidewell {

using EventCallback = std::function<void(const std::shared_ptr<WorldEvent>& evt)>;

// `method` of `target`, held weakly: once the object is gone the callback does nothing.
template <class T, class O>
std::function<void(const std::shared_ptr<T>&)> BindWeak(const std::shared_ptr<O>& target,
                                                         void (O::*method)(const std::shared_ptr<T>&))
{
    return [weak = std::weak_ptr<O>(target), method](const std::shared_ptr<T>& evt) {
        if (const std::shared_ptr<O> alive = weak.lock())
            (alive.get()->*method)(evt);
    };
}

class WorldPost {
public:
    // Marks a removal in the pending changes; slot indices stay below it.
    static constexpr std::int32_t RemoveFlag = 1073741824;
    // Marks subscriber ids made by SubscribeAuto, apart from object ids.
    static constexpr std::int32_t AutoIdFlag = 1073741824;

    class ClassSlots;

    // A power of two wide: the pool's deque finds a slot by shifts where a slot of another width
    // costs a division per look-up, and every delivery looks up each subscriber's slot.
    struct alignas(128) Slot {
        std::int32_t Id = 0;
        // Where the slot lies in its class's row of subscribers (ClassSlots); -1 while in none.
        std::int32_t Place = -1;
        // Weak, so the post never keeps an object alive; TargetPtr is its identity.
        std::weak_ptr<WorldObject> Target;
        const WorldObject* TargetPtr = nullptr;
        EventCallback Callback;
        const Sys::TypeInfo* Type = nullptr;
        // A method of an object held weakly (SubscribeWeak), called in place of Callback: the
        // object, the method's bytes and a caller made for its class. A callback of that shape
        // does not fit a std::function's own room, and each subscription would allocate one.
        void (*CallMethod)(const Slot& slot, const std::shared_ptr<WorldEvent>& evt) = nullptr;
        std::weak_ptr<void> Self;
        alignas(void*) unsigned char Method[2 * sizeof(void*)] = {};
        // What Self points to, for a method called without an owner of it (SubscribeWeakLent).
        void* SelfPtr = nullptr;
        // The set of its class while it is in it (Place), so that its removal looks no class up.
        ClassSlots* Class = nullptr;
    };

    static_assert(sizeof(Slot) == 128);

    // Places listed as a set of their entries would list them (Sys::HashSet): an entry takes the
    // place vacated last, else one past the end, and the row starts over once its last entry
    // leaves. `P` is a place: `P::Vacated(next)` marks a vacated one holding the next vacated place
    // (-1: none), which `NextVacant()` gives back, and `IsVacant()` tells it.
    template <class P>
    class VacatedFirstRow {
    public:
        std::int32_t Count() const noexcept { return _count; }
        // Every place, the vacated ones too, in the row's order.
        const std::vector<P>& Places() const noexcept { return _places; }
        void Reserve(std::size_t count) { _places.reserve(count); }
        // The entry's place.
        std::int32_t Add(const P& entry)
        {
            ++_count;
            if (const std::int32_t at = _free; at >= 0) {
                P& place = _places[static_cast<std::size_t>(at)];
                _free = place.NextVacant();
                place = entry;
                return at;
            }
            _places.push_back(entry);
            return static_cast<std::int32_t>(_places.size() - 1);
        }
        void Remove(std::int32_t at) noexcept
        {
            if (--_count == 0) {
                Clear();
                return;
            }
            _places[static_cast<std::size_t>(at)] = P::Vacated(_free);
            _free = at;
        }
        // Keeps the row's room.
        void Clear() noexcept
        {
            _places.clear();
            _free = -1;
            _count = 0;
        }

    private:
        std::vector<P> _places;
        // The place vacated last, at the head of the vacated places' list; -1: none.
        std::int32_t _free = -1;
        std::int32_t _count = 0;
    };

    // The slots of a subscriber that holds two or more, in a VacatedFirstRow: a subscriber holds a
    // few slots, so a removal walks the row to its slot, where a set hashes at every slot added
    // and removed.
    class SlotRow {
        // A slot's index, or for a vacated place the next vacated one as a negative number: slots
        // are numbered from 0.
        struct Place {
            std::int32_t Index;
            static constexpr Place Vacated(std::int32_t next) noexcept { return Place{-2 - next}; }
            constexpr bool IsVacant() const noexcept { return Index < 0; }
            constexpr std::int32_t NextVacant() const noexcept { return -2 - Index; }
        };

    public:
        // A row is made at a subscriber's second slot, and most that get one hold a few: room for
        // them at once, where a row grown from empty allocates at its first, second and third slot.
        static constexpr std::size_t RoomInitial = 4;

        // Out of line: made at few second slots, where the slots' additions beside it are in line.
        SlotRow();

        class iterator {
        public:
            using value_type = std::int32_t;
            using reference = const std::int32_t&;
            using difference_type = std::ptrdiff_t;
            using iterator_category = std::forward_iterator_tag;

            iterator() = default;
            iterator(const Place* at, const Place* end) noexcept : _at(at), _end(end) { Skip(); }

            const std::int32_t& operator*() const { return _at->Index; }
            iterator& operator++()
            {
                ++_at;
                Skip();
                return *this;
            }
            iterator operator++(int)
            {
                auto old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const noexcept { return _at == other._at; }

        private:
            // Past the vacated places.
            void Skip() noexcept
            {
                while (_at != _end && _at->IsVacant())
                    ++_at;
            }

            const Place* _at = nullptr;
            const Place* _end = nullptr;
        };

        std::int32_t Count() const noexcept { return _row.Count(); }
        iterator begin() const noexcept
        {
            const auto& places = _row.Places();
            return iterator(places.data(), places.data() + places.size());
        }
        iterator end() const noexcept
        {
            const auto& places = _row.Places();
            return iterator(places.data() + places.size(), places.data() + places.size());
        }
        template <class Visit>
        void ForEach(Visit&& visit) const
        {
            for (const Place& place : _row.Places()) {
                if (!place.IsVacant())
                    visit(std::as_const(place.Index));
            }
        }

        // A slot not in the row.
        void AddAbsent(std::int32_t index) { _row.Add(Place{index}); }
        void Remove(std::int32_t index) noexcept
        {
            const auto& places = _row.Places();
            for (std::size_t at = 0; at < places.size(); ++at) {
                if (places[at].Index == index) {
                    _row.Remove(static_cast<std::int32_t>(at));
                    return;
                }
            }
        }
        void Clear() noexcept { _row.Clear(); }

    private:
        VacatedFirstRow<Place> _row;
    };

    // The slots of one subscriber, listed as a set of them would list them (Sys::HashSet): most
    // subscribers hold one slot (a card's turn end), kept in place, where a row costs its room and a
    // walk at each leave. A second slot moves them into a row: one slot since the holder was last
    // emptied is exactly the history a set would have, so the row lists them as a set would have
    // from the start.
    class UserSlots {
    public:
        class iterator {
        public:
            using value_type = std::int32_t;
            using reference = const std::int32_t&;
            using difference_type = std::ptrdiff_t;
            using iterator_category = std::forward_iterator_tag;

            iterator() = default;
            iterator(const std::int32_t* one, SlotRow::iterator many) : _one(one), _many(many) {}

            const std::int32_t& operator*() const { return _one != nullptr ? *_one : *_many; }
            iterator& operator++()
            {
                if (_one != nullptr)
                    _one = nullptr;
                else
                    ++_many;
                return *this;
            }
            iterator operator++(int)
            {
                auto old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& other) const noexcept
            {
                return _one == other._one && _many == other._many;
            }

        private:
            // The one slot held in place, until stepped past; null otherwise.
            const std::int32_t* _one = nullptr;
            SlotRow::iterator _many;
        };
        using const_iterator = iterator;

        UserSlots() = default;
        explicit UserSlots(std::int32_t index) noexcept : _one(index), _count(1) {}

        std::int32_t Count() const noexcept { return _many ? _set->Count() : _count; }
        iterator begin() const
        {
            if (_many)
                return iterator(nullptr, _set->begin());
            return iterator(_count != 0 ? &_one : nullptr, {});
        }
        iterator end() const { return _many ? iterator(nullptr, _set->end()) : iterator(); }
        template <class Visit>
        void ForEach(Visit&& visit) const
        {
            if (_many)
                _set->ForEach(visit);
            else if (_count != 0)
                visit(std::as_const(_one));
        }

    private:
        friend class WorldPost;

        std::int32_t _one = 0;
        // 0 or 1: how many slots are held in place (when not _many).
        std::int32_t _count = 0;
        // Whether the slots are in _set; _set keeps its room when it is emptied.
        bool _many = false;
        // Made at a second slot, and kept: the holder of one slot moves as two numbers.
        std::unique_ptr<SlotRow> _set;
    };

    // The subscriber slots of one event class, in a VacatedFirstRow. Each place holds its slot's
    // target beside the index:
    // a delivery reads the targets in a row, where a set would be walked through its entries and
    // each slot's record looked up, and most slots of a class are bound to another target than
    // the event's.
    class ClassSlots {
    public:
        std::int32_t Count() const noexcept { return _row.Count(); }
        // Calls `visit` with each slot's index in the row's order.
        template <class Visit>
        void ForEach(Visit&& visit) const
        {
            for (const Place& place : _row.Places())
                if (!place.IsVacant())
                    visit(std::as_const(place.Index));
        }

    private:
        friend class WorldPost;

        struct Place {
            // The slot's target (null: every event of the class), or Vacant().
            const WorldObject* Target = nullptr;
            // The slot's index; for a vacated place, the next vacated one (-1: none).
            std::int32_t Index = 0;

            static Place Vacated(std::int32_t next) noexcept { return Place{Vacant(), next}; }
            bool IsVacant() const noexcept { return Target == Vacant(); }
            std::int32_t NextVacant() const noexcept { return Index; }
        };

        // A mark no object's address equals, nor null: a vacated place matches no event.
        static const WorldObject* Vacant() noexcept { return reinterpret_cast<const WorldObject*>(&VacantMark); }
        static constexpr char VacantMark = 0;

        std::int32_t Add(std::int32_t index, const WorldObject* target) { return _row.Add(Place{target, index}); }
        void Remove(std::int32_t at) noexcept { _row.Remove(at); }

        VacatedFirstRow<Place> _row;
    };

    struct AutoSubscription {
        std::int32_t Id = 0;
        std::int32_t Index = 0;
    };

    explicit WorldPost(std::int32_t sizeInitial);
    WorldPost(const WorldPost&) = delete;
    WorldPost& operator=(const WorldPost&) = delete;
    ~WorldPost();

    // Returns the slot index; the subscription becomes active at the next application of changes
    // (the start of the next Post, or between batches of a running delivery).
    template <class T>
    std::int32_t Subscribe(std::int32_t id, std::function<void(const std::shared_ptr<T>&)> callback,
                           const std::shared_ptr<WorldObject>& target = nullptr)
    {
        return Subscribe(id, Sys::TypeOf<T>(), Wrap<T>(std::move(callback)), target);
    }
    std::int32_t Subscribe(std::int32_t id, const Sys::TypeInfo& type, EventCallback callback,
                           const std::shared_ptr<WorldObject>& target = nullptr);
    // As Subscribe with BindWeak(self, method), kept in the slot itself: no callback to wrap or
    // to allocate, and no indirect call through a std::function at each delivery.
    // The target may be of any class of world object: it is held without an owner made of it.
    template <class T, class O, class TargetClass = WorldObject>
    std::int32_t SubscribeWeak(std::int32_t id, const std::shared_ptr<O>& self,
                               void (O::*method)(const std::shared_ptr<T>&),
                               const std::shared_ptr<TargetClass>& target = nullptr)
    {
        return EnterMethod<T>(id, self, method, &CallWeak<T, O>, target);
    }

    // The same for a method that reads the event in place: no owner of the event is made for the
    // call, where a method taking the owner gets a copy of it made at every delivery.
    template <class T, class O, class TargetClass = WorldObject>
    std::int32_t SubscribeWeak(std::int32_t id, const std::shared_ptr<O>& self, void (O::*method)(const T&),
                               const std::shared_ptr<TargetClass>& target = nullptr)
    {
        return EnterMethod<T>(id, self, method, &CallWeakInPlace<T, O>, target);
    }

    // The same for a method that lets go of no owner of its object (it marks changes and sends
    // events, which inside a delivery wait): called while the object lives, with no owner of it
    // taken for the call, where another method could end its object's life in the middle of it.
    template <class T, class O, class TargetClass = WorldObject>
    std::int32_t SubscribeWeakLent(std::int32_t id, const std::shared_ptr<O>& self, void (O::*method)(const T&),
                                   const std::shared_ptr<TargetClass>& target = nullptr)
    {
        return EnterMethod<T>(id, self, method, &CallWeakLent<T, O>, target);
    }

    template <class T>
    AutoSubscription SubscribeAuto(std::function<void(const std::shared_ptr<T>&)> callback,
                                   const std::shared_ptr<WorldObject>& target = nullptr)
    {
        return SubscribeAuto(Sys::TypeOf<T>(), Wrap<T>(std::move(callback)), target);
    }
    AutoSubscription SubscribeAuto(const Sys::TypeInfo& type, EventCallback callback,
                                   const std::shared_ptr<WorldObject>& target = nullptr);

    // Queues the removal of one slot. A slot may be removed once: after the removal is applied its
    // index may belong to a new subscription.
    void Unsubscribe(std::int32_t idx);
    // Queues the removal of every slot of the subscriber.
    void UnsubscribeAll(std::int32_t id);

    // Delivers the event and everything posted meanwhile before returning; inside a delivery it
    // only queues the event. An error raised by a callback is logged and drops the rest of its
    // batch; it never escapes.
    void Post(const std::shared_ptr<WorldEvent>& evt)
    {
        const ClassSlots* first = nullptr;
        if (CallsNoOne(*evt, first))
            return;
        Deliver(evt, first);
    }
    // The same, taking over the sender's reference, which the post keeps to the end of the
    // delivery as the sender's own would be kept (or in the queue, inside one).
    void Post(std::shared_ptr<WorldEvent>&& evt)
    {
        const ClassSlots* first = nullptr;
        if (CallsNoOne(*evt, first))
            return;
        Deliver(std::move(evt), first);
    }
    // The same, `keep(reference)` called first: with the sender's own when the event calls no
    // one, which the post then needs no more, with a copy otherwise.
    template <class Keep>
    void Post(std::shared_ptr<WorldEvent>&& evt, Keep&& keep)
    {
        const ClassSlots* first = nullptr;
        if (CallsNoOne(*evt, first)) {
            keep(std::move(evt));
            return;
        }
        keep(std::shared_ptr<WorldEvent>(evt));
        Deliver(std::move(evt), first);
    }

    // Inside a delivery, queues an event of exactly class `id` (registered as `type()`) about `about`,
    // made by `make(about, data)` only at its turn and only when its class has a subscriber then:
    // whether a queued event is heard is known only at its turn, since a subscription made later
    // in the batch hears it, and one no one hears is left unmade. Until its turn the entry holds
    // `about` as the event would. Only inside a delivery (IsPosting): outside one there is no batch
    // to wait in. The registration is asked for only where the class is not remembered at its turn.
    void PostMade(const std::type_info& id, const Sys::TypeInfo& (*type)(), std::shared_ptr<WorldObject>&& about,
                  std::uint64_t data, EventMaker make)
    {
        SYS_ASSERT(_postIndex >= 0, "an event is left unmade only inside a delivery");
        _events[_postIndex].push_back(Queued{nullptr, std::move(about), make, data, &id, type});
    }

    bool IsPosting() const noexcept { return _postIndex >= 0; }
    // Whether posting an event of exactly class `id` (registered as `type`) now would call or
    // queue anything: a subscriber of the class once the waiting changes are applied (asking
    // applies them, as the post would), a delivery under way. When it would not, the post would
    // have done nothing past applying them.
    bool WouldPost(const std::type_info& id, const Sys::TypeInfo& type)
    {
        return WouldPostOf(id, [&type]() -> const Sys::TypeInfo& { return type; });
    }
    // The same with the class's registration given by `type()`, which is called only where the
    // class is not remembered: a sender that asks in line (IWorld::WouldSend) then spares the
    // registration's call at every ask. The answers known at once (a delivery under way, a class
    // remembered with nothing waiting) take no call; the rest, which apply the waiting changes or
    // look the class up, are out of line, so that the frequent ask saves and restores no registers.
    bool WouldPost(const std::type_info& id, const Sys::TypeInfo& (*type)())
    {
        if (_postIndex >= 0)
            return true;
        if (_changes.empty()) {
            const KnownClass* const pair = KnownOf(id);
            const KnownClass* const known = pair[0].id == &id ? pair : pair[1].id == &id ? pair + 1 : nullptr;
            if (known != nullptr)
                return known->subscribers != nullptr && known->subscribers->Count() != 0;
        }
        return WouldPostFar(id, type);
    }
    // Whether posting an event of exactly class `id` now is known to call and queue nothing: no
    // delivery under way, no change waiting, and the class remembered with no subscriber. False
    // where that is not known at once (WouldPost then answers): asking changes nothing, so a sender
    // that mostly goes unheard asks this in line, with no call, before the whole question.
    bool KnownUnheard(const std::type_info& id) const noexcept
    {
        if (IsPosting() || !_changes.empty())
            return false;
        const KnownClass* const pair = KnownOf(id);
        const KnownClass* const known = pair[0].id == &id ? pair : pair[1].id == &id ? pair + 1 : nullptr;
        return known != nullptr && (known->subscribers == nullptr || known->subscribers->Count() == 0);
    }
    const Sys::Dictionary<std::int32_t, UserSlots>& Users() const noexcept { return _users; }
    const Sys::Dictionary<const Sys::TypeInfo*, ClassSlots*>& Subscriptions() const noexcept
    {
        return _subscriptions;
    }
    const Platform::Containers::Pool<Slot>& Slots() const noexcept { return _pool; }
    std::int32_t PendingChanges() const noexcept { return static_cast<std::int32_t>(_changes.size()); }

private:
    template <class T>
    static EventCallback Wrap(std::function<void(const std::shared_ptr<T>&)> callback)
    {
        // Delivery is by exact type, so the event is a T.
        return [callback = std::move(callback)](const std::shared_ptr<WorldEvent>& evt) {
            callback(std::static_pointer_cast<T>(evt));
        };
    }

    template <class T, class O>
    static void CallWeak(const Slot& slot, const std::shared_ptr<WorldEvent>& evt)
    {
        using Method = void (O::*)(const std::shared_ptr<T>&);
        Method method;
        std::memcpy(&method, slot.Method, sizeof(Method));
        // Delivery is by exact type, so the event is a T; Self was made from an O.
        if (const std::shared_ptr<void> alive = slot.Self.lock())
            (static_cast<O*>(alive.get())->*method)(std::static_pointer_cast<T>(evt));
    }

    template <class T, class O>
    static void CallWeakInPlace(const Slot& slot, const std::shared_ptr<WorldEvent>& evt)
    {
        using Method = void (O::*)(const T&);
        Method method;
        std::memcpy(&method, slot.Method, sizeof(Method));
        // Delivery is by exact type, so the event is a T; Self was made from an O.
        if (const std::shared_ptr<void> alive = slot.Self.lock())
            (static_cast<O*>(alive.get())->*method)(static_cast<const T&>(*evt));
    }

    template <class T, class O>
    static void CallWeakLent(const Slot& slot, const std::shared_ptr<WorldEvent>& evt)
    {
        using Method = void (O::*)(const T&);
        Method method;
        std::memcpy(&method, slot.Method, sizeof(Method));
        // Alive exactly when a lock would give an owner; the method keeps it alive itself.
        if (!slot.Self.expired())
            (static_cast<O*>(slot.SelfPtr)->*method)(static_cast<const T&>(*evt));
    }

    // A new slot for the subscriber, its target and callback still to be put in; queued as
    // Subscribe says.
    std::int32_t Enter(std::int32_t id, const Sys::TypeInfo& type);
    // A new slot for an event of class T that calls `method` of `self` through `call`, which reads
    // the method back from the slot.
    template <class T, class O, class Method, class TargetClass>
    std::int32_t EnterMethod(std::int32_t id, const std::shared_ptr<O>& self, Method method,
                             void (*call)(const Slot&, const std::shared_ptr<WorldEvent>&),
                             const std::shared_ptr<TargetClass>& target)
    {
        static_assert(sizeof(Method) <= sizeof(Slot::Method), "member function pointer too large");
        static_assert(std::is_convertible_v<TargetClass*, WorldObject*>, "a target is a world object");
        const std::int32_t index = Enter(id, Sys::TypeOf<T>());
        Slot& slot = SlotOf(index);
        slot.Target = target;
        slot.TargetPtr = target.get();
        slot.Self = self;
        slot.SelfPtr = const_cast<std::remove_cv_t<O>*>(self.get());
        std::memcpy(slot.Method, &method, sizeof(Method));
        slot.CallMethod = call;
        return index;
    }

    // The subscriber set of an event's class (null: none), remembered by the class: most events
    // posted have no subscriber, and the class's id is one load where the set is two look-ups.
    struct KnownClass {
        const std::type_info* id = nullptr;
        const ClassSlots* subscribers = nullptr;
    };
    static constexpr std::size_t KnownClasses = 256;

    void ApplyChanges();
    // WouldPost past the answers known at once.
    [[gnu::noinline]] bool WouldPostFar(const std::type_info& id, const Sys::TypeInfo& (*type)());
    // The slot of an index the pool has handed out.
    Slot& SlotOf(std::int32_t index) noexcept { return *_slotPlaces[static_cast<std::size_t>(index)]; }
    // Lists the places of the slots the pool has made since the last call.
    void ListNewSlots();
    // A class that got its first subscriber: a remembered answer of none for it is one no more.
    void KnowNewClass(const Sys::TypeInfo& type) noexcept;
    // Another slot for a subscriber that holds some: the second moves them into a set, one a
    // subscriber that left has emptied when the holder has made none yet.
    void AddUserSlot(UserSlots& slots, std::int32_t index);
    // UnsubscribeAll of a subscriber that holds slots: queues the removal of each and empties them.
    [[gnu::noinline]] void LeaveAll(UserSlots& slots);
    // Takes a slot out of its subscriber's slots.
    static void RemoveUserSlot(UserSlots& slots, std::int32_t index);
    void Send(const std::shared_ptr<WorldEvent>& evt);
    // The event to each of `subscribers`, the set of its class.
    void SendTo(const std::shared_ptr<WorldEvent>& evt, const ClassSlots& subscribers);
    // Post past its early return: queues the event inside a delivery, otherwise delivers it, its
    // first batch to `first` when that is known (null: looked up once the waiting changes apply).
    // An event no one subscribes to, with no subscription waiting to be applied, calls no one
    // and so posts nothing: there is no delivery to set up (most events of a step). In line,
    // so that such an event costs its sender the look-up alone. With none waiting, the set
    // found here (`first`) is the one the first batch goes to. A class whose subscribers have all
    // left keeps its emptied set, which calls no one either.
    bool CallsNoOne(const WorldEvent& evt, const ClassSlots*& first)
    {
        if (_postIndex < 0 && _changes.empty()) {
            first = SubscribersOf(evt);
            return first == nullptr || first->Count() == 0;
        }
        return false;
    }
    void Deliver(const std::shared_ptr<WorldEvent>& evt, const ClassSlots* first);
    void Deliver(std::shared_ptr<WorldEvent>&& evt, const ClassSlots* first);
    // The first batch of a delivery: the event alone, from a reference that no callback changes.
    void SendFirst(const std::shared_ptr<WorldEvent>& held, const ClassSlots* first);
    // The batches after the first, while events or changes wait (see Deliver).
    [[gnu::noinline]] void DeliverQueued();
    // The subscriber set of the event's class (null: none).
    const ClassSlots* SubscribersOf(const WorldEvent& evt)
    {
        const std::type_info& id = typeid(evt);
        KnownClass* const pair = KnownOf(id);
        if (pair[0].id == &id)
            return pair[0].subscribers;
        return pair[1].id == &id ? pair[1].subscribers : LearnSubscribers(evt, pair);
    }
    // The same for a class named by its id, with its registration found by `type()` only when the
    // class is not remembered.
    template <class TypeOfClass>
    const ClassSlots* SubscribersOfClass(const std::type_info& id, TypeOfClass&& type)
    {
        KnownClass* const pair = KnownOf(id);
        if (pair[0].id == &id)
            return pair[0].subscribers;
        return pair[1].id == &id ? pair[1].subscribers : LearnSubscribers(id, type(), pair);
    }
    template <class TypeOfClass>
    bool WouldPostOf(const std::type_info& id, TypeOfClass&& type)
    {
        if (_postIndex >= 0)
            return true;
        // A post applies the waiting changes before anything else, so asking applies them too: a
        // change to another class's subscribers (a card's turn-end subscription at each card
        // made) then no longer makes the event of one no one hears.
        if (!_changes.empty())
            ApplyChanges();
        const ClassSlots* subscribers = SubscribersOfClass(id, type);
        return subscribers != nullptr && subscribers->Count() != 0;
    }
    // The two places a class may take. The ids of classes lie a few words apart: a multiplied mix
    // spreads them over the table, whose 128 pairs its top seven bits choose. Two classes whose
    // ids the mix puts in one place both stay, where with one place a class each they would evict
    // each other at every post of either (which ids do depends on where the linker lays them out),
    // and every eviction costs a look-up by type.
    KnownClass* KnownOf(const std::type_info& id) noexcept
    {
        return &_known[KnownPairOf(id)];
    }
    const KnownClass* KnownOf(const std::type_info& id) const noexcept { return &_known[KnownPairOf(id)]; }
    static std::size_t KnownPairOf(const std::type_info& id) noexcept
    {
        static_assert(KnownClasses == 256);
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&id));
        return 2 * static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 57);
    }
    // A class met for the first time, or pushed out of its pair.
    const ClassSlots* LearnSubscribers(const WorldEvent& evt, KnownClass* pair);
    const ClassSlots* LearnSubscribers(const std::type_info& id, const Sys::TypeInfo& type,
                                                       KnownClass* pair);

    // An event queued during a delivery: made, or to be made at its turn (PostMade; Make set).
    struct Queued {
        std::shared_ptr<WorldEvent> Event;
        std::shared_ptr<WorldObject> About;
        EventMaker Make = nullptr;
        std::uint64_t Data = 0;
        const std::type_info* Id = nullptr;
        const Sys::TypeInfo& (*Type)() = nullptr;
    };
    // A queued event left to be made at its turn, whose class has `subscribers` (not empty): made
    // and sent to them.
    void SendMade(Queued& queued, const ClassSlots& subscribers);

    std::vector<std::int32_t> _changes;
    std::vector<Queued> _events[2];
    // Each class's set where it was made, kept when emptied: remembered answers stay true.
    Sys::Dictionary<const Sys::TypeInfo*, ClassSlots*> _subscriptions;
    std::deque<ClassSlots> _classes;
    Sys::Dictionary<std::int32_t, UserSlots> _users;
    Platform::Containers::Pool<Slot> _pool;
    // Each slot's place by its index: the pool's deque holds four slots to a block, and finding one
    // there costs a dozen instructions where this is a load. The deque never moves a slot.
    std::vector<Slot*> _slotPlaces;
    // The emptied rows of subscribers of several slots that left, kept with their room: objects
    // subscribe and leave by the dozen (a battle's scripts), and a fresh row allocates at its
    // first slot. An emptied row lists the way a fresh one does: it forgets its places.
    static constexpr std::size_t SpareUsers = 64;
    static constexpr std::int32_t UsersInitial = 32;
    // The room a class's subscriber row takes when the class gets its first subscriber.
    static constexpr std::size_t RowInitial = 16;
    std::vector<std::unique_ptr<SlotRow>> _spareUsers;
    // A set never moves, so an answer stays true until its class gets its first subscriber, which
    // forgets the answer of that class alone (KnowNewClass).
    std::array<KnownClass, KnownClasses> _known{};
    // Whether an answer of none is remembered for an id other than its registration's C++ class
    // (asked for by hand), which KnowNewClass cannot find: the table is then forgotten whole.
    bool _knownStrays = false;
    std::int32_t _idLast = 0;
    std::int32_t _postIndex = -1;
};

} // namespace Tidewell
