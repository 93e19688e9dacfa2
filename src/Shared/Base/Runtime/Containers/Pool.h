#pragma once
// Slot pool: users hold integer slot indices and reach their element through Items(). Released
// slots keep their element, which the next user of the slot reuses and reinitialises itself, so a
// logic world's per-step records cost no allocation once the pool has grown.
//
// Elements never move once made (a deque's, or blocks of their own): growing the pool keeps a
// reference to a slot's element valid while other slots are acquired.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace Detail {

// The elements of a pool that makes them on first use: appended one at a time into blocks that
// double in size from FirstBlock up to LastBlock, and are all of LastBlock after that. A pool of
// this kind is made and dropped with its owner, most often long before its capacity is taken, so it
// pays a few allocations for the elements it makes, where a deque pays one for every block of 512
// bytes (two entries of a large element); past the doubling, what a block holds beyond the last
// element made stays under one block's worth, as a deque's would, rather than up to half the store.
template <class T>
class GrowingBlocks {
public:
    static constexpr std::size_t FirstBlock = 16;
    static constexpr std::size_t LastBlock = 256;

    GrowingBlocks() = default;
    GrowingBlocks(const GrowingBlocks&) = delete;
    GrowingBlocks& operator=(const GrowingBlocks&) = delete;
    ~GrowingBlocks()
    {
        std::size_t left = _size;
        for (std::size_t block = 0; block < _blocks.size(); ++block) {
            const std::size_t length = Length(block);
            const std::size_t made = left < length ? left : length;
            std::destroy_n(_blocks[block], made);
            left -= made;
            std::allocator<T>().deallocate(_blocks[block], length);
        }
    }

    std::size_t size() const noexcept { return _size; }
    bool empty() const noexcept { return _size == 0; }

    T& operator[](std::size_t index) noexcept
    {
        const Place place = PlaceOf(index);
        return _blocks[place.block][place.offset];
    }
    const T& operator[](std::size_t index) const noexcept { return const_cast<GrowingBlocks&>(*this)[index]; }

    T& emplace_back()
    {
        const Place place = PlaceOf(_size);
        if (place.block == _blocks.size()) {
            // Room for the block's address first, so that a failed allocation leaves nothing half
            // entered.
            _blocks.reserve(_blocks.size() + 1);
            _blocks.push_back(std::allocator<T>().allocate(Length(place.block)));
        }
        T* const element = ::new (static_cast<void*>(_blocks[place.block] + place.offset)) T();
        ++_size;
        return *element;
    }

private:
    static_assert(std::has_single_bit(FirstBlock) && std::has_single_bit(LastBlock) && FirstBlock <= LastBlock);
    static constexpr std::size_t FirstBits = static_cast<std::size_t>(std::bit_width(FirstBlock));
    // The doubling blocks, and the elements they hold together.
    static constexpr std::size_t Doubling = static_cast<std::size_t>(std::bit_width(LastBlock / FirstBlock));
    static constexpr std::size_t DoublingEnd = FirstBlock * ((std::size_t{1} << Doubling) - 1);
    static constexpr std::size_t LastBits = static_cast<std::size_t>(std::bit_width(LastBlock)) - 1;

    struct Place {
        std::size_t block;
        std::size_t offset;
    };
    static Place PlaceOf(std::size_t index) noexcept
    {
        if (index < DoublingEnd) {
            const std::size_t shifted = index + FirstBlock;
            const auto block = static_cast<std::size_t>(std::bit_width(shifted)) - FirstBits;
            return {block, shifted - (FirstBlock << block)};
        }
        const std::size_t past = index - DoublingEnd;
        return {Doubling + (past >> LastBits), past & (LastBlock - 1)};
    }
    static std::size_t Length(std::size_t block) noexcept
    {
        return block < Doubling ? FirstBlock << block : LastBlock;
    }

    std::vector<T*> _blocks;
    std::size_t _size = 0;
};

} // namespace Detail

template <class T, PoolGrowth Growth = PoolGrowth::Eager>
class Pool {
public:
    using Storage = std::conditional_t<Growth == PoolGrowth::Eager, std::deque<T>, Detail::GrowingBlocks<T>>;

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
