#pragma once
// The storage shared by Sys::Dictionary and Sys::HashSet. Entries live in a row of slots; a removed
// entry's slot goes onto a free list and the next insertion takes the most recently vacated slot,
// otherwise the entry is appended. Walking the row in slot order is the containers' enumeration
// order, so the order depends only on the history of insertions and removals, never on hash
// values. Logic worlds write that order into snapshots and call subscribers in it.
//
// The hash index (buckets chained through the slots) exists only to find keys; rebuilding it never
// moves an entry.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/KeyText.h"

namespace Sys {
template <class C>
struct ContainerTraits;
}

namespace Sys::Detail {

// Raise the runtime's errors without pulling its exception header into every container user.
[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowDuplicateKey(const std::string* keyText);
[[noreturn]] void ThrowKeyNotFound(const std::string* keyText);

template <class K>
[[noreturn]] void ThrowDuplicateKeyOf(const K& key)
{
    if constexpr (HasKeyText<K>) {
        const std::string text = KeyText<K>::Of(key);
        ThrowDuplicateKey(&text);
    } else {
        (void)key;
        ThrowDuplicateKey(nullptr);
    }
}

template <class K>
[[noreturn]] void ThrowKeyNotFoundOf(const K& key)
{
    if constexpr (HasKeyText<K>) {
        const std::string text = KeyText<K>::Of(key);
        ThrowKeyNotFound(&text);
    } else {
        (void)key;
        ThrowKeyNotFound(nullptr);
    }
}

// Entry: what a slot holds; KeyOf::Get(entry) gives its key. ResetWhenEmptied: the set flavour of
// the runtime forgets its vacated slots when a removal leaves it empty (the next entries are
// appended from the first slot again); the dictionary flavour keeps them.
template <class Entry, class Key, class KeyOf, class Hash, class Eq, bool ResetWhenEmptied>
class SlotTable {
public:
    SlotTable() = default;
    SlotTable(const SlotTable&) = default;

    SlotTable& operator=(const SlotTable& other)
    {
        if (this != &other) {
            SlotTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    SlotTable(SlotTable&& other) noexcept
        : _slots(std::move(other._slots)),
          _buckets(std::move(other._buckets)),
          _shift(other._shift),
          _freeList(other._freeList),
          _count(other._count),
          _version(other._version),
          _hash(std::move(other._hash)),
          _eq(std::move(other._eq))
    {
        other.Forget();
    }

    SlotTable& operator=(SlotTable&& other) noexcept
    {
        if (this != &other) {
            _slots = std::move(other._slots);
            _buckets = std::move(other._buckets);
            _shift = other._shift;
            _freeList = other._freeList;
            _count = other._count;
            // Enumerations of the old content must notice the change.
            _version = std::max(_version, other._version) + 1;
            _hash = std::move(other._hash);
            _eq = std::move(other._eq);
            other.Forget();
        }
        return *this;
    }

    // Exchanges the contents, vacated slots and room included.
    void Swap(SlotTable& other) noexcept
    {
        _slots.swap(other._slots);
        _buckets.swap(other._buckets);
        std::swap(_shift, other._shift);
        std::swap(_freeList, other._freeList);
        std::swap(_count, other._count);
        // Enumerations of either content must notice the change.
        _version = other._version = std::max(_version, other._version) + 1;
        std::swap(_hash, other._hash);
        std::swap(_eq, other._eq);
    }

    std::int32_t Count() const noexcept { return _count; }
    std::uint32_t Version() const noexcept { return _version; }
    // Number of slots in the row, used and vacated.
    std::int32_t SlotCount() const noexcept { return static_cast<std::int32_t>(_slots.size()); }
    bool IsUsed(std::int32_t index) const noexcept { return _slots[static_cast<std::size_t>(index)].entry.has_value(); }
    Entry& At(std::int32_t index) noexcept { return *_slots[static_cast<std::size_t>(index)].entry; }
    const Entry& At(std::int32_t index) const noexcept { return *_slots[static_cast<std::size_t>(index)].entry; }

    // The first used slot at or after `index` (SlotCount() when there is none).
    std::int32_t NextUsed(std::int32_t index) const noexcept
    {
        const auto size = SlotCount();
        while (index < size && !IsUsed(index))
            ++index;
        return index;
    }

    // Calls `visit` with each used entry in slot order, and throws as an enumeration does once a
    // visit has changed the table. The walk holds the row's bounds and compares the version once a
    // visit, where an iterator checks it twice a step and recounts the row to find the next slot.
    template <class Visit>
    void ForEachUsed(Visit&& visit) const
    {
        const std::uint32_t version = _version;
        for (const SlotData *slot = _slots.data(), *end = slot + _slots.size(); slot != end; ++slot) {
            if (!slot->entry)
                continue;
            visit(*slot->entry);
            if (_version != version)
                ThrowCollectionModified();
        }
    }

    std::size_t HashOf(const Key& key) const { return _hash(key); }

    std::int32_t Find(const Key& key) const { return _buckets.empty() ? -1 : Find(key, _hash(key)); }

    std::int32_t Find(const Key& key, std::size_t hash) const
    {
        if (_buckets.empty())
            return -1;
        for (auto i = _buckets[BucketOf(hash)]; i >= 0; i = Slot(i).next) {
            const auto& slot = Slot(i);
            if (slot.hash == hash && (kHashIsKey || _eq(KeyOf::Get(*slot.entry), key)))
                return i;
        }
        return -1;
    }

    // The entry of `key` when slot `index` (any number) holds it, else null: a slot found for the
    // key before still does, unless the entry was removed meanwhile (entries never move between
    // slots).
    const Entry* EntryIn(std::int32_t index, const Key& key) const
    {
        // The slot's address against the row's end, without the row's count (a division) worked
        // out: any 32-bit index stays far from wrapping the address.
        const auto first = reinterpret_cast<std::uintptr_t>(_slots.data());
        const auto at = first + std::uintptr_t{static_cast<std::uint32_t>(index)} * sizeof(SlotData);
        if (at >= reinterpret_cast<std::uintptr_t>(_slots.data() + _slots.size()))
            return nullptr;
        const auto& slot = *reinterpret_cast<const SlotData*>(at);
        return slot.entry && _eq(KeyOf::Get(*slot.entry), key) ? &*slot.entry : nullptr;
    }

    // The same search for a key of another type that hashes as the stored keys do (`hash` is its
    // hash) and compares with them by ==: a text looked up without a copy into a std::string.
    template <class Other>
    std::int32_t FindOther(const Other& key, std::size_t hash) const
    {
        if (_buckets.empty())
            return -1;
        for (auto i = _buckets[BucketOf(hash)]; i >= 0; i = Slot(i).next) {
            const auto& slot = Slot(i);
            if (slot.hash == hash && KeyOf::Get(*slot.entry) == key)
                return i;
        }
        return -1;
    }

    // Stores a new entry whose key is known to be absent, in the most recently vacated slot or at
    // the end; returns the slot.
    template <class... Args>
    std::int32_t InsertNew(std::size_t hash, Args&&... args)
    {
        if (const std::int32_t index = _freeList; index >= 0) {
            auto& slot = Slot(index);
            slot.entry.emplace(std::forward<Args>(args)...);
            return LinkVacated(slot, index, hash);
        }
        if (_slots.size() + 1 > _buckets.size()) {
            // The arguments may name an entry of this very table, which the row's growth moves
            // away: the entry is made before it, and moved into its slot after.
            Entry made(std::forward<Args>(args)...);
            Grow();
            return Append(hash, std::move(made));
        }
        return Append(hash, std::forward<Args>(args)...);
    }

    // InsertNew for a caller on a hot path, where a vacated slot is there to take or the row's end
    // has room that neither the row nor the buckets must grow for: in line without a call, so that
    // the common path saves no registers. -1, and nothing is made from `args`, where the table
    // would have to grow: the caller then calls InsertNew. The entry lands where InsertNew would
    // put it.
    template <class... Args>
    std::int32_t InsertNewInRoom(std::size_t hash, Args&&... args)
    {
        const std::int32_t index = _freeList;
        if (index < 0) {
            const std::size_t used = _slots.size();
            if (used >= _buckets.size() || used == _slots.capacity()) [[unlikely]]
                return -1;
            return Append(hash, std::forward<Args>(args)...);
        }
        auto& slot = Slot(index);
        // A vacated slot holds no entry (Vacate ended it), so there is none to end first; an entry
        // that may fail to be made is made by the slot's own means, which stay whole if it does.
        if constexpr (std::is_nothrow_constructible_v<Entry, Args&&...>)
            std::construct_at(&slot.entry, std::in_place, std::forward<Args>(args)...);
        else
            slot.entry.emplace(std::forward<Args>(args)...);
        return LinkVacated(slot, index, hash);
    }

    // An empty table takes copies of every entry of `other`, slot for slot with their hashes and
    // index, where `other` has entries and no vacated slot: what inserting its entries one by one in
    // its order would hold, found the same way, without a hash or a search each. The first entry;
    // null, and nothing changes, for a table that is not empty, an `other` that is empty or has
    // vacated slots, or hash or equality functions that carry state (`other`'s index follows its
    // own). Entry i lies EntryStride * i bytes past the first.
    Entry* CopyCompact(const SlotTable& other)
    {
        if constexpr (!std::is_empty_v<Hash> || !std::is_empty_v<Eq>) {
            (void)other;
            return nullptr;
        } else {
            if (this == &other || _count != 0 || !_slots.empty() || other._count == 0 ||
                other._count != other.SlotCount())
                return nullptr;
            _slots = other._slots;
            try {
                _buckets = other._buckets;
            } catch (...) {
                _slots.clear();
                throw;
            }
            _shift = other._shift;
            _freeList = -1;
            _count = other._count;
            ++_version;
            return &*_slots.front().entry;
        }
    }

    // Takes the entry of `key` out of the hash index and returns its slot (-1 when absent). The
    // entry stays readable until Vacate(slot).
    std::int32_t Unlink(const Key& key)
    {
        if (_buckets.empty())
            return -1;
        const auto hash = _hash(key);
        auto* link = &_buckets[BucketOf(hash)];
        while (*link >= 0) {
            auto& slot = Slot(*link);
            if (slot.hash == hash && (kHashIsKey || _eq(KeyOf::Get(*slot.entry), key))) {
                const auto index = *link;
                *link = slot.next;
                return index;
            }
            link = &slot.next;
        }
        return -1;
    }

    // Takes the entry in a used slot out of the hash index.
    void UnlinkAt(std::int32_t index) noexcept
    {
        auto* link = &_buckets[BucketOf(Slot(index).hash)];
        while (*link != index)
            link = &Slot(*link).next;
        *link = Slot(index).next;
    }

    // Destroys an unlinked entry and puts its slot first on the free list.
    void Vacate(std::int32_t index) noexcept
    {
        auto& slot = Slot(index);
        slot.entry.reset();
        slot.next = _freeList;
        _freeList = index;
        --_count;
        ++_version;
        if constexpr (ResetWhenEmptied) {
            if (_count == 0) {
                _slots.clear();
                _freeList = -1;
            }
        }
    }

    void RemoveAt(std::int32_t index) noexcept
    {
        UnlinkAt(index);
        Vacate(index);
    }

    // A change that keeps the entries where they are but must still end running enumerations.
    void Touch() noexcept { ++_version; }

    void Clear() noexcept
    {
        if (_slots.empty())
            return;
        _slots.clear();
        std::fill(_buckets.begin(), _buckets.end(), -1);
        _freeList = -1;
        _count = 0;
        ++_version;
    }

    // Room for `capacity` slots without growing; never moves an entry to another slot.
    void Reserve(std::size_t capacity)
    {
        _slots.reserve(capacity);
        if (capacity > _buckets.size())
            Rehash(std::bit_ceil(std::max<std::size_t>(kMinBuckets, capacity)));
    }

    const Hash& HashFunction() const noexcept { return _hash; }
    const Eq& KeyEquality() const noexcept { return _eq; }

private:
    struct SlotData {
        SlotData() = default;
        template <class... Args>
        SlotData(std::size_t h, std::int32_t n, Args&&... args)
            : entry(std::in_place, std::forward<Args>(args)...), hash(h), next(n)
        {
        }

        std::optional<Entry> entry; // empty: a vacated slot
        std::size_t hash = 0;
        std::int32_t next = -1; // the bucket chain when used, the free list when vacated
    };

public:
    // The distance between neighbouring entries of a table without vacated slots.
    static constexpr std::size_t EntryStride = sizeof(SlotData);

private:
    static constexpr std::size_t kMinBuckets = 8;

    // Both standard libraries hash an integer or an enumeration no wider than the hash to its own
    // value, and one of them a pointer too (the other mixes a pointer's bytes, which need not keep
    // two pointers apart): two such keys of one hash are one key, so a look-up needs no compare of
    // the keys (the world's registry is looked up for every object at every step).
#if defined(__GLIBCXX__)
    static constexpr bool kHashIsKeyType = std::is_integral_v<Key> || std::is_enum_v<Key> || std::is_pointer_v<Key>;
#elif defined(_LIBCPP_VERSION)
    static constexpr bool kHashIsKeyType = std::is_integral_v<Key> || std::is_enum_v<Key>;
#else
    static constexpr bool kHashIsKeyType = false;
#endif
    static constexpr bool kHashIsKey = kHashIsKeyType && std::is_same_v<Hash, std::hash<Key>> &&
                                       std::is_same_v<Eq, std::equal_to<Key>> && sizeof(Key) <= sizeof(std::size_t);

    SlotData& Slot(std::int32_t index) noexcept { return _slots[static_cast<std::size_t>(index)]; }
    const SlotData& Slot(std::int32_t index) const noexcept { return _slots[static_cast<std::size_t>(index)]; }

    // Fibonacci hashing spreads the identity hashes of integer keys over the buckets.
    std::size_t BucketOf(std::size_t hash) const noexcept
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> _shift);
    }

    // A vacated slot whose entry was just made leaves the free list for its bucket's chain: the end
    // of both insertions that take one.
    std::int32_t LinkVacated(SlotData& slot, std::int32_t index, std::size_t hash) noexcept
    {
        _freeList = slot.next;
        slot.hash = hash;
        auto& head = _buckets[BucketOf(hash)];
        slot.next = head;
        head = index;
        ++_count;
        ++_version;
        return index;
    }

    // Made whole in place at the row's end, chained ahead of its bucket: a failed construction
    // leaves the row as it was.
    template <class... Args>
    std::int32_t Append(std::size_t hash, Args&&... args)
    {
        auto& head = _buckets[BucketOf(hash)];
        const std::int32_t index = SlotCount();
        _slots.emplace_back(hash, head, std::forward<Args>(args)...);
        head = index;
        ++_count;
        ++_version;
        return index;
    }

    // The buckets double when the row has filled them, and the row gets room for as many slots
    // at once: grown on its own it would take up to four allocations to reach the first eight.
    void Grow()
    {
        const std::size_t bucketCount = std::max<std::size_t>(kMinBuckets, _buckets.size() * 2);
        _slots.reserve(bucketCount);
        Rehash(bucketCount);
    }

    void Rehash(std::size_t bucketCount)
    {
        _buckets.assign(bucketCount, -1);
        _shift = 64 - std::countr_zero(bucketCount);
        for (std::int32_t i = 0; i < SlotCount(); ++i) {
            auto& slot = Slot(i);
            if (!slot.entry)
                continue;
            auto& head = _buckets[BucketOf(slot.hash)];
            slot.next = head;
            head = i;
        }
    }

    void Forget() noexcept
    {
        _slots.clear();
        _buckets.clear();
        _freeList = -1;
        _count = 0;
        ++_version;
    }

    // The type description states where the count lies, for counts read in line.
    template <class C>
    friend struct Sys::ContainerTraits;

    std::vector<SlotData> _slots;
    std::vector<std::int32_t> _buckets; // head slot of each chain, -1 for none; a power of two long
    int _shift = 64;
    std::int32_t _freeList = -1;
    std::int32_t _count = 0;
    std::uint32_t _version = 0;
    [[no_unique_address]] Hash _hash{};
    [[no_unique_address]] Eq _eq{};
};

} // namespace Sys::Detail
