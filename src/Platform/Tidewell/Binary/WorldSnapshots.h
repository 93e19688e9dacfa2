#pragma once
// The snapshot store of a world serializer: one WorldObjectSnapshot per object id, pooled, kept in
// ascending id order, and the world checksum over them.
//
// World checksum: CRC-32 of [32-bit count of entries not marked removed] followed by the 32-bit
// CRC of the latest content of each of them, in ascending id order, all little-endian: the world
// as it stands after the step, so that an authoritative store (which keeps destroyed objects'
// entries until the next Sync) and a replica's (which drops them at once) agree. An empty store
// has checksum 0; the value is cached until the serializer resets it after changing an entry.
// While no entry came among others or came back into the count since it was last taken, it is
// taken again from the former one, the CRCs of the entries that changed since and those of the
// new ones (the CRC is linear); where entries left the count, from the first of them on.

#include <cstdint>
#include <span>
#include <vector>

#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Containers/Pool.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell::Binary {

class WorldSnapshots {
public:
    static constexpr std::int32_t MinCapacity = 256;
    // A world hands out its ids one after the other from 1, so the ids of its live objects are
    // nearly all small: those index a table of entries directly, which grows with the largest one
    // seen, up to NearIds. Larger ids (a long-lived world, or a packet naming any id) go through
    // a map.
    static constexpr std::uint32_t NearIds = 1u << 16;

    // The entries in use in ascending id order, without the removed-marked ones.
    class ActiveRange {
    public:
        class iterator {
        public:
            using value_type = WorldObjectSnapshot;
            using difference_type = std::ptrdiff_t;
            using reference = WorldObjectSnapshot&;

            iterator() = default;
            iterator(const WorldSnapshots* owner, std::size_t pos) : _owner(owner), _pos(pos) { Skip(); }
            reference operator*() const { return _owner->EntryAt(_pos); }
            WorldObjectSnapshot* operator->() const { return &_owner->EntryAt(_pos); }
            iterator& operator++()
            {
                ++_pos;
                Skip();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator& a, const iterator& b) noexcept { return a._pos == b._pos; }

        private:
            void Skip()
            {
                while (_pos < _owner->_active.size() && _owner->EntryAt(_pos).IsRemoved())
                    ++_pos;
            }
            const WorldSnapshots* _owner = nullptr;
            std::size_t _pos = 0;
        };

        explicit ActiveRange(const WorldSnapshots* owner) : _owner(owner) {}
        iterator begin() const { return iterator(_owner, 0); }
        iterator end() const { return iterator(_owner, _owner->_active.size()); }

    private:
        const WorldSnapshots* _owner;
    };

    // The pool's capacity follows the world's size when the store is made.
    explicit WorldSnapshots(const ObjectMap& objects);
    WorldSnapshots(const WorldSnapshots&) = delete;
    WorldSnapshots& operator=(const WorldSnapshots&) = delete;

    // A new entry for `objId`, bound to its table. An id that already has an entry is refused with
    // the map's duplicate-key error (Sys::ArgumentException), and nothing changes.
    WorldObjectSnapshot& Add(std::uint32_t objId, const FieldsInfo* info);
    // The entry of the id, or null. In line: every step finds each object it writes, takes or
    // applies, and most ids are one load away.
    WorldObjectSnapshot* GetSnapshot(std::uint32_t id) { return Lookup(id); }
    const WorldObjectSnapshot* GetSnapshot(std::uint32_t id) const { return Lookup(id); }
    // Flags the id's entry (if any) as removed: it leaves the checksum (it is kept for the packet
    // of its step) until Remove frees it.
    void MarkAsRemoved(std::uint32_t id);
    // Frees the id's entry, if any; whether there was one.
    bool Remove(std::uint32_t id);
    // Frees the entry of each id that has one, in the order given (an id named twice, or without
    // an entry, is passed over); how many were freed. The same as Remove for each id in turn.
    std::size_t RemoveAll(std::span<const std::uint32_t> ids);
    // Frees every entry and forgets the checksum.
    void Reset();
    void ResetCrc() noexcept { _crcTotal = 0; }

    // Entries in use, removed-marked ones included.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(_active.size()); }
    ActiveRange Active() const { return ActiveRange(this); }
    // Every entry in use in ascending id order, removed-marked ones included: for walks that test
    // the flag along with others of their own.
    std::span<WorldObjectSnapshot* const> Entries() const noexcept { return _active; }
    // The world checksum: the cached value, 0 for an empty store, else computed now.
    std::uint32_t Crc();
    std::uint32_t UpdateCrc();

    const ObjectMap& Objects() const noexcept { return *_objects; }

private:
    WorldObjectSnapshot& EntryAt(std::size_t pos) const { return *_active[pos]; }
    // The position of `id` in _active (ordered by the entries' ids), or where it would go.
    std::size_t LowerBound(std::uint32_t id) const;
    WorldObjectSnapshot* Lookup(std::uint32_t id) const
    {
        if (id < _near.size())
            return _near[id];
        return id < NearIds ? nullptr : FindFar(id);
    }
    WorldObjectSnapshot* FindFar(std::uint32_t id) const;
    // The checksum from the last one and the entries changed since, in their places.
    std::uint32_t UpdateChangedCrc();
    // The same after an entry left the count, by a walk from its place.
    std::uint32_t UpdateLeftCrc();
    static constexpr std::uint32_t NoPlace = 4294967295u;
    // An entry's CRC put in the checksum's input at `place` (`out`), brought up to date first, and
    // the place kept with the entry; false, with nothing put, for an entry marked removed.
    static bool PutCounted(WorldObjectSnapshot& entry, std::uint8_t* out, std::uint32_t place);
    // PutCounted for `count` entries from `entries` on, the first counted one at `place` (its word at
    // `words + 4 * place`), each counted one after the other; the place after the last. In line in
    // both walks, as the loop was in each before.
    [[gnu::always_inline]] static std::uint32_t PutAllCounted(WorldObjectSnapshot* const* entries, std::size_t count, std::uint8_t* words,
                                       std::uint32_t place);
    // Takes the id's entry out of the tables and frees it, leaving it in _active; null when the id
    // has none. In line in RemoveAll, which takes every destroyed object through it.
    [[gnu::always_inline]] WorldObjectSnapshot* Unlink(std::uint32_t id);


    const ObjectMap* _objects;
    std::uint32_t _crcTotal = 0;
    // Sized for the world (MinCapacity at least), but an entry is made only when its slot is first
    // taken: a store is made and dropped with each world, and most of those slots are never used.
    Platform::Containers::Pool<WorldObjectSnapshot, Platform::Containers::PoolGrowth::OnFirstUse> _pool;
    // The entries in use, by address: the pool never moves its elements, and the store walks and
    // finds its entries on every step.
    std::vector<WorldObjectSnapshot*> _active;
    // By id below NearIds, null where the id has no entry; never longer than NearIds.
    std::vector<WorldObjectSnapshot*> _near;
    Sys::Dictionary<std::uint32_t, WorldObjectSnapshot*> _far;
    // The checksum's input at the last walk, kept up to date with the entries changed since.
    std::vector<std::uint8_t> crcCache_;
    // The checksum of crcCache_ and its count of entries.
    std::uint32_t _baseCrc = 0;
    std::size_t _baseCount = 0;
    // Entries added since, each after all the others: the last ones of _active, in their places
    // from _baseCount on.
    std::size_t _appended = 0;
    std::uint32_t _firstAppendedId = 0;
    ChangedEntries _changed;
};

} // namespace Tidewell::Binary
