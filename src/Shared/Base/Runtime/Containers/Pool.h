#pragma once
// Slot pool: users hold integer slot indices and reach their element through Items(). Released
// slots keep their element, which the next user of the slot reuses and reinitialises itself, so a
// logic world's per-step records cost no allocation once the pool has grown.
//
// Elements live in a deque: growing the pool never moves existing elements, so a reference to a
// slot's element stays valid while other slots are acquired.

#include <cstdint>
#include <deque>
#include <utility>

#include "Shared/Base/Runtime/Containers/ContainerErrors.h"
#include "Shared/Base/Runtime/Containers/Indexer.h"
#include "Shared/Base/Sys/Core/Assert.h"

namespace Platform::Containers {

// When a pool makes the elements of its slots.
enum class PoolGrowth {
    // Every slot of the capacity has its element from the start, and new ones as the capacity
    // grows: Items() has one element per slot index, held or free.
    Eager,
    // A slot's element is made when the slot is first handed out, so a pool sized for the largest
    // use pays only for the slots it takes. Items() has the elements made so far, those of the
    // slots taken at least once; the slots past them were never handed out, and operator[] refuses
    // them as out of range.
    OnFirstUse,
};

template <class T, PoolGrowth Growth = PoolGrowth::Eager>
class Pool {
public:
    using Storage = std::deque<T>;

    explicit Pool(int32_t capacity) : indexer_(capacity)
    {
        if constexpr (Growth == PoolGrowth::Eager)
            Resize();
    }

    // A free slot index; the most recently released slot comes first.
    int32_t Acquire()
    {
        const int32_t index = indexer_.Acquire();
        if (static_cast<size_t>(index) >= size_)
            Make(index);
        return index;
    }

    // Acquire and the slot's element in one call, `index` set to the slot: the index is known to
    // be in range, so the element is found without the bounds check of operator[]. The element is
    // the one the slot kept (see Release).
    T& AcquireItem(int32_t& index)
    {
        index = Acquire();
        return items_[static_cast<size_t>(index)];
    }

    int32_t Add(const T& value)
    {
        const int32_t index = Acquire();
        items_[static_cast<size_t>(index)] = value;
        return index;
    }

    int32_t Add(T&& value)
    {
        const int32_t index = Acquire();
        items_[static_cast<size_t>(index)] = std::move(value);
        return index;
    }

    // The element stays in its slot for the next user.
    void Release(int32_t index) { indexer_.Release(index); }

    // One element per slot index, held or free, or with OnFirstUse per slot taken so far (see
    // PoolGrowth). Its elements may be changed, not its length: the pool keeps the length beside it.
    Storage& Items() noexcept { return items_; }
    const Storage& Items() const noexcept { return items_; }

    T& operator[](int32_t index)
    {
        if (index < 0 || static_cast<size_t>(index) >= size_)
            Detail::ThrowIndexOutOfRange();
        return items_[static_cast<size_t>(index)];
    }
    const T& operator[](int32_t index) const { return const_cast<Pool&>(*this)[index]; }

    int32_t Acquired() const noexcept { return indexer_.Acquired(); }
    int32_t Capacity() const noexcept { return indexer_.Capacity(); }

private:
    // New slots get a newly constructed element.
    void Resize()
    {
        items_.resize(static_cast<size_t>(indexer_.Capacity()));
        size_ = items_.size();
    }

    // The element of `index`, a slot never handed out before.
    void Make([[maybe_unused]] int32_t index)
    {
        if constexpr (Growth == PoolGrowth::Eager) {
            Resize();
        } else {
            // The indexer hands out an index it never gave before only when no released one is
            // free, and those in ascending order: the new slot is the next after the made ones.
            SYS_ASSERT(static_cast<size_t>(index) == size_, "Pool: a new slot out of order");
            items_.emplace_back();
            ++size_;
        }
    }

    Indexer indexer_;
    Storage items_;
    // items_.size(), kept apart: a deque works its size out from its ends, at every acquire and
    // every look-up.
    size_t size_ = 0;
};

} // namespace Platform::Containers
