#pragma once
// The change set of a world: what happened in one step (or one applied packet) as an ordered list
// of records (added, updated, destroyed, finalized, event), plus one read-only view per kind over
// the same records. A set is made once by its owner and cleared and refilled every step; records
// are kept for reuse, so a set allocates nothing once it has seen its largest step.

#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Tidewell/World/WorldFwd.h"

namespace Sys {
class Box;
} // namespace Sys

namespace Tidewell {

// One record. In a change set a record uses exactly the field of its kind (Object for Added and
// Updated, Id for Destroyed and Finalized, Event for Event); the registry's pending Destroyed
// records carry the Object instead.
struct Change {
    enum class EType : std::int32_t {
        None = 0,
        Added = 1,
        Updated = 2,
        Destroyed = 3,
        Event = 4,
        Finalized = 5,
    };

    EType Type = EType::None;
    std::shared_ptr<WorldObject> Object;
    std::uint32_t Id = 0;
    std::shared_ptr<WorldEvent> Event;

    // Lets go of the owner of the record's kind, the only one it holds (see above): the event of an
    // Event record, the object of any other (none for ids, unless the registry's). A set clears
    // every record of every step, so the other owner is not looked at. An empty owner (one the
    // change set has taken over) is passed over rather than swapped with another. A record with no
    // object (an id's) gets its id back to 0, so that a set filling a record with an object or an
    // event finds it 0 already.
    void Clear() noexcept
    {
        if (Type == EType::Event)
            ResetOwning(Event);
        else if (std::shared_ptr<WorldObject>{}.owner_before(Object))
            Object.reset();
        else
            Id = 0;
    }

    // Objects and events compare by identity.
    friend bool operator==(const Change& a, const Change& b) noexcept
    {
        return a.Type == b.Type && a.Object == b.Object && a.Id == b.Id && a.Event == b.Event;
    }

    // "Change { Type = Added, Object = Ns.Card, Id = 0, Event =  }"
    std::string ToString() const;

private:
    // By ownership, not by the pointer: an owner may hold a null pointer.
    template <class P>
    static void ResetOwning(P& owner) noexcept
    {
        if (P{}.owner_before(owner))
            owner.reset();
    }
};

// The member name of a kind ("Added"), or the number when it is no member.
std::string ToString(Change::EType type);

class WorldChanges {
public:
    static constexpr std::int32_t DefaultCapacity = 32;

    template <class T>
    class MyList;

    // A view as a general read-only list of untyped elements: reading works, everything else fails
    // with Sys::NotImplementedException.
    class UntypedList {
    public:
        std::int32_t Count() const;
        bool IsFixedSize() const noexcept { return true; }
        bool IsReadOnly() const noexcept { return true; }
        bool IsSynchronized() const noexcept { return true; }
        // The shared record store of the set.
        const void* SyncRoot() const noexcept { return _syncRoot; }
        Sys::Box Get(std::int32_t index) const;
        [[noreturn]] void Set(std::int32_t index, const Sys::Box& value);
        [[noreturn]] std::int32_t Add(const Sys::Box& value);
        [[noreturn]] void Clear();
        [[noreturn]] bool Contains(const Sys::Box& value) const;
        [[noreturn]] std::int32_t IndexOf(const Sys::Box& value) const;
        [[noreturn]] void Insert(std::int32_t index, const Sys::Box& value);
        [[noreturn]] void Remove(const Sys::Box& value);
        [[noreturn]] void RemoveAt(std::int32_t index);
        [[noreturn]] void CopyTo(std::span<Sys::Box> array, std::int32_t index) const;

    private:
        template <class T>
        friend class MyList;
        using Getter = Sys::Box (*)(const void* view, std::int32_t index);
        UntypedList(const void* view, const void* syncRoot, Getter get, std::int32_t (*count)(const void*)) noexcept
            : _view(view), _syncRoot(syncRoot), _get(get), _count(count)
        {
        }
        const void* _view;
        const void* _syncRoot;
        Getter _get;
        std::int32_t (*_count)(const void*);
    };

    // The shared base of the views: its own list of the set's records, in the order added.
    template <class T>
    class MyList {
    public:
        class iterator {
        public:
            using value_type = T;
            using reference = const T&;
            using difference_type = std::ptrdiff_t;
            using iterator_category = std::input_iterator_tag;

            iterator() = default;
            reference operator*() const { return Field(*_list->_records[_pos]); }
            iterator& operator++()
            {
                _list->CheckVersion(_version);
                ++_pos;
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator& a, const iterator& b) noexcept { return a._pos == b._pos; }

        private:
            friend class MyList;
            iterator(const MyList* list, std::size_t pos) noexcept : _list(list), _pos(pos), _version(list->_version) {}
            const MyList* _list = nullptr;
            std::size_t _pos = 0;
            std::uint32_t _version = 0;
        };

        MyList(const MyList&) = delete;
        MyList& operator=(const MyList&) = delete;

        std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_count); }
        // The element at `index` of the view; Sys::ArgumentOutOfRangeException outside 0..Count-1.
        const T& operator[](std::int32_t index) const
        {
            if (index < 0 || index >= Count())
                ThrowIndex(index);
            return Field(*_records[static_cast<std::size_t>(index)]);
        }
        iterator begin() const noexcept { return iterator(this, 0); }
        iterator end() const noexcept { return iterator(this, _count); }

        // Used by the set only: fills a record of this kind and lists it.
        void Add(Change& record, Change::EType type, const T& value);
        // Empties the view's own list; the set keeps the records for reuse.
        void Clear() noexcept
        {
            _count = 0;
            ++_version;
        }
        UntypedList AsList() const noexcept;

    protected:
        explicit MyList(const void* store) : _store(store) {}

    private:
        friend class WorldChanges;
        static const T& Field(const Change& record) noexcept
        {
            if constexpr (std::is_same_v<T, std::uint32_t>)
                return record.Id;
            else if constexpr (std::is_same_v<T, std::shared_ptr<WorldEvent>>)
                return record.Event;
            else
                return record.Object;
        }
        void CheckVersion(std::uint32_t version) const
        {
            if (version != _version)
                ThrowModified();
        }

        // The list has room for every record of the store (see RoomFor), and a record is listed
        // once, after Take: an append is a store and a count, with no room to check.
        void Append(const Change& record)
        {
            _records[_count++] = &record;
            ++_version;
        }
        void RoomFor(std::size_t records) { _records.resize(records); }

        const void* _store;
        // The first `_count` are the view's; the rest is room kept from earlier steps.
        std::vector<const Change*> _records;
        std::size_t _count = 0;
        std::uint32_t _version = 0;
    };

    class ChangeObjectList final : public MyList<std::shared_ptr<WorldObject>> {
    public:
        explicit ChangeObjectList(const void* store) : MyList(store) {}
    };
    class ChangeIdList final : public MyList<std::uint32_t> {
    public:
        explicit ChangeIdList(const void* store) : MyList(store) {}
    };
    class ChangeEventList final : public MyList<std::shared_ptr<WorldEvent>> {
    public:
        explicit ChangeEventList(const void* store) : MyList(store) {}
    };

    // Every record in overall order.
    class iterator {
    public:
        using value_type = Change;
        using reference = const Change&;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        reference operator*() const { return _set->RecordAt(_pos); }
        const Change* operator->() const { return &**this; }
        // In line: every walk over a step's records (writing a packet, taking snapshots) steps
        // through it once per record.
        iterator& operator++()
        {
            _set->CheckVersion(_version);
            ++_pos;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& a, const iterator& b) noexcept { return a._pos == b._pos; }

    private:
        friend class WorldChanges;
        iterator(const WorldChanges* set, std::size_t pos) noexcept : _set(set), _pos(pos), _version(set->Version()) {}
        const WorldChanges* _set = nullptr;
        std::size_t _pos = 0;
        std::uint32_t _version = 0;
    };

    WorldChanges();
    WorldChanges(const WorldChanges&) = delete;
    WorldChanges& operator=(const WorldChanges&) = delete;
    ~WorldChanges();

    // The world step the changes belong to; set by the serializers, never by the set.
    std::uint32_t Step = 0;

    void AddAdded(const std::shared_ptr<WorldObject>& obj);
    void AddUpdated(const std::shared_ptr<WorldObject>& obj);
    void AddEvent(const std::shared_ptr<WorldEvent>& evt);
    // In line: a world's synchronisation and a replica's apply report their ids through them.
    void AddDestroyed(std::uint32_t id) { TakeId(_destroyed, Change::EType::Destroyed, id); }
    void AddFinalized(std::uint32_t id) { TakeId(_finalized, Change::EType::Finalized, id); }
    // The same, taking over the caller's reference. In line: a world's synchronisation and a
    // replica's apply hand over most of a step's records through them.
    void AddAdded(std::shared_ptr<WorldObject>&& obj)
    {
        TakeOver(_added, Change::EType::Added, &Change::Object, std::move(obj));
    }
    void AddUpdated(std::shared_ptr<WorldObject>&& obj)
    {
        TakeOver(_updated, Change::EType::Updated, &Change::Object, std::move(obj));
    }
    void AddEvent(std::shared_ptr<WorldEvent>&& evt)
    {
        TakeOver(_events, Change::EType::Event, &Change::Event, std::move(evt));
    }
    void AddUpdated(std::span<const std::shared_ptr<WorldObject>> objs);
    void AddDestroyed(std::span<const std::uint32_t> ids);
    void AddEvents(std::span<const std::shared_ptr<WorldEvent>> events);

    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_used); }
    // The record at `index` in overall order, in place; Sys::ArgumentOutOfRangeException outside
    // 0..Count-1. Valid until the next Clear().
    const Change& operator[](std::int32_t index) const;
    const Change& Item(std::int32_t index) const { return (*this)[index]; }
    iterator begin() const noexcept { return iterator(this, 0); }
    iterator end() const noexcept { return iterator(this, _used); }
    const WorldChanges& Items() const noexcept { return *this; }
    // Every record in overall order, walked block by block by address: for a walk that leaves the
    // set as it is (the packet writer's), which then needs neither the iterator's check of the
    // version nor its finding of a record's block at every step.
    template <class Visit>
    [[gnu::always_inline]] void ForEachRecord(Visit&& visit) const
    {
        for (std::size_t begin = 0; begin < _used; begin += ChunkSize) {
            const Change* record = _chunks[begin / ChunkSize].get();
            const Change* const end = record + (_used - begin < ChunkSize ? _used - begin : ChunkSize);
            for (; record != end; ++record)
                visit(*record);
        }
    }

    const ChangeObjectList& Added() const noexcept { return _added; }
    const ChangeObjectList& Updated() const noexcept { return _updated; }
    const ChangeIdList& Destroyed() const noexcept { return _destroyed; }
    const ChangeIdList& Finalized() const noexcept { return _finalized; }
    const ChangeEventList& Events() const noexcept { return _events; }

    // An added, updated or destroyed record exists (finalized ids and events do not count).
    bool HaveChanges() const noexcept;
    bool HaveEvents() const noexcept { return _events.Count() > 0; }

    // Empties the views and the set; every record is kept for reuse. Step keeps its value.
    void Clear();

    // Records currently in use.
    std::int32_t Acquired() const noexcept { return static_cast<std::int32_t>(_used); }

private:
    [[noreturn]] static void ThrowIndex(std::int32_t index);
    [[noreturn]] static void ThrowModified();
    void CheckVersion(std::uint32_t version) const
    {
        if (version != Version())
            ThrowModified();
    }
    // One more at every record taken and at every Clear, with no count of its own to raise at every
    // record taken: the records taken since the last Clear, over its value then.
    std::uint32_t Version() const noexcept { return static_cast<std::uint32_t>(_used) + _versionAtClear; }
    // The next free record, listed in overall order: the first Count() records of the store are in
    // use, in the order taken, and the store never moves a record. A free record has no owners and
    // id 0 (Clear leaves it so, and a new block's records are so).
    Change& Take()
    {
        if (_next == _blockEnd)
            NextBlock();
        Change& record = *_next++;
        ++_used;
        return record;
    }
    // Fills the next record (it has no owners and its id is 0, see Take) with `value` in its
    // `field` and lists it in its kind's view. The empty owner goes back by a swap, with no owner
    // to let go of.
    template <class List, class P>
    void TakeOver(List& list, Change::EType type, P Change::*field, P&& value)
    {
        Change& record = Take();
        record.Type = type;
        (record.*field).swap(value);
        list.Append(record);
    }
    // Fills the next record with an id and lists it in its kind's view.
    void TakeId(ChangeIdList& list, Change::EType type, std::uint32_t id)
    {
        Change& record = Take();
        record.Type = type;
        record.Id = id;
        list.Append(record);
    }
    Change& RecordAt(std::size_t pos) const noexcept { return _chunks[pos / ChunkSize][pos % ChunkSize]; }
    // One more block of records at the end of the store, and room in every view for all of them.
    void Grow();
    // The block after the one Take has filled (made when the store has none), out of line.
    void NextBlock();
    // Take's place in the store: the next free record and the end of its block.
    void Rewind() noexcept
    {
        _next = _chunks.front().get();
        _blockEnd = _next + ChunkSize;
    }

    // The record store: blocks of a fixed number of records, so that the next free one is found by
    // one division, and a block never moves.
    static constexpr std::size_t ChunkSize = static_cast<std::size_t>(DefaultCapacity);
    std::vector<std::unique_ptr<Change[]>> _chunks;
    // Records in use; the next free one and the end of its block (the block of record `_used`).
    std::size_t _used = 0;
    Change* _next = nullptr;
    Change* _blockEnd = nullptr;
    // In the set itself: each record taken is listed in one of them.
    ChangeObjectList _updated{&_chunks};
    ChangeObjectList _added{&_chunks};
    ChangeIdList _destroyed{&_chunks};
    ChangeIdList _finalized{&_chunks};
    ChangeEventList _events{&_chunks};
    // The records each view has room for, never fewer than the store holds: a view may list every
    // record, so that its appends need no check. Doubled as the store outgrows it, as a list's own
    // growth would be.
    std::size_t _viewRoom = 0;
    // Version() right after the last Clear; each record taken since raises it by one.
    std::uint32_t _versionAtClear = 0;
};

} // namespace Tidewell
