#pragma once
// A set that enumerates the way the managed runtime's hash set does: in slot order, where a new
// member takes the most recently vacated slot, otherwise it is appended (see SlotTable.h). Unlike
// the dictionary, the runtime's set forgets its vacated slots when a removal leaves it empty, so
// members added to a set emptied by removals come out in insertion order again.
//
// Set operations keep the rule: UnionWith adds in the other range's order, ExceptWith removes in
// the other range's order, IntersectWith and RemoveWhere remove in this set's slot order.
//
// A copy is made as the runtime's copying constructor makes one from a set of the same comparer:
// a source with few vacated slots for its table size is replicated slot for slot, gaps included,
// so the copy fills them as the source would; a sparse one is compacted into a fresh set. Which
// one depends on the table size the runtime's set would have (HashSizes.h), which each set tracks
// through its history (growth, requested capacities, Clear keeping the table).
// Changing the set during an enumeration is a programmer error: the next step of the enumeration
// throws Sys::InvalidOperationException.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/HashSizes.h"
#include "Shared/Base/Sys/Collections/SlotTable.h"

namespace Sys {

template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class HashSet {
    struct Identity {
        static const T& Get(const T& item) noexcept { return item; }
    };
    using Table = Detail::SlotTable<T, T, Identity, Hash, Eq, true>;

public:
    class iterator {
    public:
        using value_type = T;
        using reference = const T&;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        iterator() = default;
        iterator(const Table* table, std::int32_t index) : _table(table), _index(index), _version(table->Version()) {}

        const T& operator*() const
        {
            Check();
            return _table->At(_index);
        }
        const T* operator->() const { return &**this; }
        iterator& operator++()
        {
            Check();
            _index = _table->NextUsed(_index + 1);
            return *this;
        }
        iterator operator++(int)
        {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept { return _index == other._index; }

    private:
        void Check() const
        {
            if (_table->Version() != _version)
                Detail::ThrowCollectionModified();
        }

        const Table* _table = nullptr;
        std::int32_t _index = 0;
        std::uint32_t _version = 0;
    };
    using const_iterator = iterator;

    HashSet() = default;
    explicit HashSet(std::int32_t capacity) { EnsureCapacity(capacity); }
    // A collection initializer: the items are added one by one.
    HashSet(std::initializer_list<T> items) { UnionWith(items); }
    // Adds the range's items in order; repeats are skipped. A set of another comparer comes here
    // too and is compacted, as the runtime does.
    template <std::ranges::input_range R>
        requires std::convertible_to<std::ranges::range_reference_t<R>, T> &&
                 (!std::same_as<std::remove_cvref_t<R>, HashSet>)
    explicit HashSet(R&& items)
    {
        // Sized for the range (repeats included), then cut down when repeats left it mostly empty.
        std::int32_t suggested = 0;
        if constexpr (std::ranges::sized_range<R>)
            suggested = static_cast<std::int32_t>(std::ranges::size(items));
        _size = Detail::HashSizeAtLeast(suggested);
        _table.Reserve(static_cast<std::size_t>(_size));
        UnionWith(std::forward<R>(items));
        if (Count() > 0 && _size / Count() > kShrinkThreshold)
            _size = Detail::HashSizeAtLeast(Count());
    }

    // The runtime's copying constructor (see the top of this file).
    HashSet(const HashSet& source)
    {
        if (source.Count() == 0)
            return;
        if (Detail::GrownHashSize(source.Count() + 1) >= source._size) {
            _table = source._table;
            _size = source._size;
            return;
        }
        _size = Detail::HashSizeAtLeast(source.Count());
        _table.Reserve(static_cast<std::size_t>(_size));
        for (const T& item : source)
            _table.InsertNew(_table.HashOf(item), item);
    }
    HashSet(HashSet&& other) noexcept : _table(std::move(other._table)), _size(std::exchange(other._size, 0)) {}
    HashSet& operator=(const HashSet& source)
    {
        if (this != &source)
            *this = HashSet(source);
        return *this;
    }
    HashSet& operator=(HashSet&& other) noexcept
    {
        _table = std::move(other._table);
        _size = std::exchange(other._size, 0);
        return *this;
    }

    std::int32_t Count() const noexcept { return _table.Count(); }

    // False, and nothing changes, when the item is already a member.
    bool Add(T item)
    {
        const auto hash = _table.HashOf(item);
        if (_table.Find(item, hash) >= 0)
            return false;
        InsertNew(hash, std::move(item));
        return true;
    }

    // Add of an item the caller knows is not a member (a slot number just handed out, say): it
    // lands where Add would put it, without the search that Add makes first.
    void AddAbsent(T item)
    {
        const auto hash = _table.HashOf(item);
        InsertNew(hash, std::move(item));
    }

    bool Remove(const T& item)
    {
        const auto i = _table.Unlink(item);
        if (i < 0)
            return false;
        _table.Vacate(i);
        return true;
    }

    bool Contains(const T& item) const { return _table.Find(item) >= 0; }

    // Forgets every member and vacated slot; the table keeps its size, as the runtime's does.
    void Clear() noexcept { _table.Clear(); }

    void EnsureCapacity(std::int32_t capacity)
    {
        if (capacity <= _size)
            return;
        _size = Detail::HashSizeAtLeast(capacity);
        _table.Reserve(static_cast<std::size_t>(capacity));
    }

    template <std::ranges::input_range R>
    void UnionWith(R&& other)
    {
        if (IsThis(other))
            return;
        for (auto&& item : other)
            Add(static_cast<T>(item));
    }
    void UnionWith(std::initializer_list<T> other) { UnionWith(std::views::all(other)); }

    template <std::ranges::input_range R>
    void ExceptWith(R&& other)
    {
        if (Count() == 0)
            return;
        if (IsThis(other)) {
            Clear();
            return;
        }
        for (auto&& item : other)
            Remove(item);
    }
    void ExceptWith(std::initializer_list<T> other) { ExceptWith(std::views::all(other)); }

    // Keeps the members that `other` holds. An empty sized range clears the set outright, as the
    // runtime does for an empty collection; otherwise members go in slot order.
    template <std::ranges::input_range R>
    void IntersectWith(R&& other)
    {
        if (Count() == 0 || IsThis(other))
            return;
        if constexpr (std::ranges::sized_range<R>) {
            if (std::ranges::size(other) == 0) {
                Clear();
                return;
            }
        }
        if constexpr (std::same_as<std::remove_cvref_t<R>, HashSet>) {
            for (std::int32_t i = 0; i < _table.SlotCount(); ++i)
                if (_table.IsUsed(i) && !other.Contains(_table.At(i)))
                    _table.RemoveAt(i);
        } else {
            std::vector<bool> kept(static_cast<std::size_t>(_table.SlotCount()));
            for (auto&& item : other)
                if (const auto i = _table.Find(item); i >= 0)
                    kept[static_cast<std::size_t>(i)] = true;
            for (std::int32_t i = 0; i < _table.SlotCount(); ++i)
                if (_table.IsUsed(i) && !kept[static_cast<std::size_t>(i)])
                    _table.RemoveAt(i);
        }
    }
    void IntersectWith(std::initializer_list<T> other) { IntersectWith(std::views::all(other)); }

    // Removes the members that match, in slot order; returns how many went.
    template <class Predicate>
    std::int32_t RemoveWhere(Predicate&& match)
    {
        std::int32_t removed = 0;
        for (std::int32_t i = 0; i < _table.SlotCount(); ++i) {
            if (_table.IsUsed(i) && std::invoke(match, std::as_const(_table.At(i)))) {
                _table.RemoveAt(i);
                ++removed;
            }
        }
        return removed;
    }

    iterator begin() const { return iterator(&_table, _table.NextUsed(0)); }
    iterator end() const { return iterator(&_table, _table.SlotCount()); }

    std::vector<T> ToVector() const { return {begin(), end()}; }

    // Calls `visit` with each member in the enumeration's order. A visit that changes the set ends
    // the walk with the enumeration's exception, before the next member is read.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        _table.ForEachUsed(visit);
    }

private:
    template <class R>
    bool IsThis(const R& other) const noexcept
    {
        if constexpr (std::same_as<R, HashSet>)
            return &other == this;
        else
            return false;
    }

    void InsertNew(std::size_t hash, T&& item)
    {
        // The runtime's table starts at its smallest size and grows only when no slot is vacated.
        if (_size == 0)
            _size = Detail::HashSizeAtLeast(0);
        if (Count() == _table.SlotCount() && _table.SlotCount() >= _size)
            _size = Detail::GrownHashSize(Count());
        _table.InsertNew(hash, std::move(item));
    }

    // The most repeats a range may leave before the constructed set is cut down to its count.
    static constexpr std::int32_t kShrinkThreshold = 3;

    // The type description reads where the count lies (CollectionTypes.h).
    friend struct ContainerTraits<HashSet>;

    Table _table;
    // The table size of the runtime's set with this history; 0 before its first member.
    std::int32_t _size = 0;
};

} // namespace Sys
