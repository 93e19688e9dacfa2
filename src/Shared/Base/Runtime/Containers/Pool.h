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

namespace Platform::Containers {

template <class T>
class Pool {
public:
    using Storage = std::deque<T>;

    explicit Pool(int32_t capacity) : indexer_(capacity) { Resize(); }

    // A free slot index; the most recently released slot comes first.
    int32_t Acquire()
    {
        const int32_t index = indexer_.Acquire();
        if (static_cast<size_t>(index) >= size_)
            Resize();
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

    // One element per slot index, held or free. Its elements may be changed, not its length: the
    // pool keeps the length beside it.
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

    Indexer indexer_;
    Storage items_;
    // items_.size(), kept apart: a deque works its size out from its ends, at every acquire and
    // every look-up.
    size_t size_ = 0;
};

} // namespace Platform::Containers
