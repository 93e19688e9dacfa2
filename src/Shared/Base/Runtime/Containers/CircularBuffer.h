#pragma once
// Fixed-capacity ring, first in first out. When full it either refuses new items or, with overflow
// allowed, drops the oldest one.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Runtime/Containers/ContainerErrors.h"

namespace Platform::Containers {

template <class T>
class CircularBuffer {
    static_assert(!std::is_same_v<T, bool>, "entries are handed out by reference");

public:
    CircularBuffer() : CircularBuffer(4) {}
    // A ring must hold at least one item: a smaller capacity fails with
    // Sys::ArgumentOutOfRangeException.
    explicit CircularBuffer(int32_t capacity, bool overflow = false) : allowOverflow(overflow)
    {
        if (capacity < 1)
            Detail::ThrowArgumentOutOfRange("capacity", "A ring buffer needs a capacity of at least 1.");
        buffer.resize(static_cast<size_t>(capacity));
    }

    int32_t Capacity() const noexcept { return static_cast<int32_t>(buffer.size()); }
    int32_t Size() const noexcept { return size; }
    int32_t Count() const noexcept { return size; }
    bool AllowOverflow() const noexcept { return allowOverflow; }
    void AllowOverflow(bool value) noexcept { allowOverflow = value; }
    static constexpr bool IsReadOnly() noexcept { return false; }
    static constexpr bool IsSynchronized() noexcept { return false; }

    // Stores the item; false when the ring is full and may not overflow. With overflow the oldest
    // item is dropped.
    bool Put(const T& item) { return PutImpl(item); }
    bool Put(T&& item) { return PutImpl(std::move(item)); }

    // Put, failing with Sys::InvalidOperationException "The RingBuffer is full" when refused.
    void Add(const T& item)
    {
        if (!Put(item))
            Detail::ThrowInvalidOperation("The RingBuffer is full");
    }
    void Add(T&& item)
    {
        if (!Put(std::move(item)))
            Detail::ThrowInvalidOperation("The RingBuffer is full");
    }

    // Removes and returns the oldest item; an empty ring fails with Sys::InvalidOperationException
    // "Buffer is empty.". The storage entry keeps its content.
    T Get()
    {
        if (size == 0)
            Detail::ThrowInvalidOperation("Buffer is empty.");
        return UnsafeGet();
    }
    // Get without the emptiness test, for callers that know the ring holds items.
    T UnsafeGet()
    {
        SYS_ASSERT(size > 0, "CircularBuffer::UnsafeGet on an empty ring");
        const size_t at = static_cast<size_t>(head);
        head = Next(head);
        --size;
        return buffer[at];
    }
    // The oldest item, not removed.
    const T& UnsafePeek() const
    {
        SYS_ASSERT(size > 0, "CircularBuffer::UnsafePeek on an empty ring");
        return buffer[static_cast<size_t>(head)];
    }

    bool Contains(const T& item) const { return Find(item) >= 0; }

    // Resets every storage entry, so the ring no longer keeps dropped items alive.
    void Clear()
    {
        for (auto& entry : buffer)
            entry = T{};
        head = tail = size = 0;
    }

    // The held items, oldest first, into array from index on.
    void CopyTo(std::span<T> array, int32_t index) const
    {
        if (index < 0)
            Detail::ThrowArgumentOutOfRange("index");
        if (static_cast<size_t>(index) > array.size() || array.size() - static_cast<size_t>(index) < static_cast<size_t>(size))
            Detail::ThrowArgument("Destination array was not long enough.", "array");
        for (int32_t i = 0; i < size; ++i)
            array[static_cast<size_t>(index + i)] = buffer[Slot(i)];
    }

    // Removes the first held item equal to item; the others keep their order.
    bool Remove(const T& item)
    {
        const int32_t position = Find(item);
        if (position < 0)
            return false;
        for (int32_t i = position; i + 1 < size; ++i)
            buffer[Slot(i)] = std::move(buffer[Slot(i + 1)]);
        tail = tail == 0 ? Capacity() - 1 : tail - 1;
        buffer[static_cast<size_t>(tail)] = T{};
        --size;
        return true;
    }

    // Enumeration starts at the oldest item and reads the size before each step.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const CircularBuffer* owner) : _owner(owner), _start(owner->head) {}
        const T& operator*() const
        {
            return _owner->buffer[static_cast<size_t>((_start + _index) % _owner->Capacity())];
        }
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
        bool AtEnd() const { return _index >= _owner->size; }

        const CircularBuffer* _owner = nullptr;
        int32_t _start = 0;
        int32_t _index = 0;
    };

    Iterator begin() const { return Iterator(this); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    template <class U>
    bool PutImpl(U&& item)
    {
        const bool full = size == Capacity();
        if (full && !allowOverflow)
            return false;
        if (full)
            head = Next(head);
        else
            ++size;
        buffer[static_cast<size_t>(tail)] = std::forward<U>(item);
        tail = Next(tail);
        return true;
    }

    int32_t Next(int32_t index) const noexcept { return index + 1 == Capacity() ? 0 : index + 1; }
    // Storage index of the i-th held item, oldest first.
    size_t Slot(int32_t i) const noexcept { return static_cast<size_t>((head + i) % Capacity()); }

    int32_t Find(const T& item) const
    {
        for (int32_t i = 0; i < size; ++i)
            if (buffer[Slot(i)] == item)
                return i;
        return -1;
    }

    int32_t head = 0;
    int32_t tail = 0;
    int32_t size = 0;
    std::vector<T> buffer;
    bool allowOverflow = false;
};

} // namespace Platform::Containers
