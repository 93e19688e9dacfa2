#pragma once
// An array with a live count, reused from step to step: Clear only resets the count, entries are
// reached by reference so that records can be filled in place, and growth is explicit (Ensure,
// Capacity, or the AddChecked forms). Entries past the count keep whatever they held before.
//
// The storage is one contiguous array, so a reference to an entry lasts only until the storage is
// next replaced (growth or a new Capacity): fill an entry before adding the next one.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Runtime/Containers/ContainerErrors.h"

namespace Platform::Containers {

template <class T>
class CachedBuffer {
    static_assert(!std::is_same_v<T, bool>, "entries are handed out by reference");

public:
    static constexpr float GrowthFactor = 1.68f;

    explicit CachedBuffer(int32_t capacity = 0)
    {
        if (capacity < 0)
            Detail::ThrowArgumentOutOfRange("capacity");
        _items.resize(static_cast<size_t>(capacity));
    }

    // The storage itself; its size is the capacity, only the first Count() entries are live.
    std::span<T> Items() noexcept { return _items; }
    std::span<const T> Items() const noexcept { return _items; }

    int32_t Count() const noexcept { return _count; }
    int32_t Free() const noexcept { return Capacity() - _count; }
    int32_t Capacity() const noexcept { return static_cast<int32_t>(_items.size()); }
    // Replaces the storage by one of the new length. With live entries, as many entries as fit are
    // kept; with none, the new storage starts fresh. A value below the count would cut live entries
    // and fails with Sys::ArgumentOutOfRangeException.
    void Capacity(int32_t value)
    {
        if (value < _count)
            Detail::ThrowArgumentOutOfRange("value", "The capacity cannot be less than the count.");
        if (_count > 0)
            _items.resize(static_cast<size_t>(value));
        else
            _items = std::vector<T>(static_cast<size_t>(value));
    }

    // Any entry below the capacity, live or not.
    T& operator[](int32_t index) { return _items[CheckedIndex(index)]; }
    const T& operator[](int32_t index) const { return _items[CheckedIndex(index)]; }
    T& Item(int32_t index) { return (*this)[index]; }
    const T& Item(int32_t index) const { return (*this)[index]; }

    // Copies the item into the next entry. Does not grow: with no free entry it fails with
    // Sys::IndexOutOfRangeException and leaves the buffer unchanged.
    void Add(const T& item)
    {
        _items[CheckedIndex(_count)] = item;
        ++_count;
    }
    // Reserves the next entry as it is and returns its index. Does not grow; with no free entry it
    // fails with Sys::IndexOutOfRangeException and leaves the buffer unchanged.
    int32_t Add()
    {
        CheckedIndex(_count);
        return _count++;
    }
    // Grows when full, then reserves the next entry and returns it for filling in place.
    T& AddChecked()
    {
        GrowIfFull();
        return _items[static_cast<size_t>(Add())];
    }
    void AddChecked(const T& item)
    {
        GrowIfFull();
        Add(item);
    }

    // The next free entry; the count is not changed.
    T& Peek() { return _items[CheckedIndex(_count)]; }

    std::vector<T> ToArray() const { return std::vector<T>(_items.begin(), _items.begin() + _count); }

    // Makes room for n more entries, growing to exactly the need.
    void Ensure(int32_t n)
    {
        const int64_t need = static_cast<int64_t>(_count) + n;
        if (need > INT32_MAX)
            Detail::ThrowArgumentOutOfRange("n");
        if (Capacity() < need)
            Capacity(static_cast<int32_t>(need));
    }

    // Moves the entries after index down by one. Fails with Sys::InvalidOperationException
    // "{index} vs {count}" outside the live entries.
    void RemoveAt(int32_t index)
    {
        if (index < 0 || index >= _count)
            Detail::ThrowIndexVsCount(index, _count);
        for (int32_t i = index; i + 1 < _count; ++i)
            _items[static_cast<size_t>(i)] = std::move(_items[static_cast<size_t>(i + 1)]);
        --_count;
    }

    void Clear() noexcept { _count = 0; }

    // Enumeration reads the count before each step: entries added during a walk are visited, a
    // removal shortens it, and growth during the walk is safe.
    template <bool Const>
    class Iterator {
        using Owner = std::conditional_t<Const, const CachedBuffer, CachedBuffer>;

    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(Owner* owner, int32_t index) : _owner(owner), _index(index) {}
        reference operator*() const { return _owner->_items[static_cast<size_t>(_index)]; }
        Iterator& operator++()
        {
            ++_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator copy = *this;
            ++_index;
            return copy;
        }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.AtEnd(); }

    private:
        bool AtEnd() const { return _index >= _owner->_count; }

        Owner* _owner = nullptr;
        int32_t _index = 0;
    };

    Iterator<false> begin() { return {this, 0}; }
    Iterator<true> begin() const { return {this, 0}; }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    size_t CheckedIndex(int32_t index) const
    {
        if (index < 0 || index >= Capacity())
            Detail::ThrowIndexOutOfRange();
        return static_cast<size_t>(index);
    }

    void GrowIfFull()
    {
        if (_count >= Capacity())
            Capacity(Detail::GrownCapacity(Capacity(), GrowthFactor));
    }

    std::vector<T> _items;
    int32_t _count = 0;
};

} // namespace Platform::Containers
