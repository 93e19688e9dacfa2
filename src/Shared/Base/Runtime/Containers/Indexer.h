#pragma once
// Free-index allocator beneath the slot pools: indices 0 .. Capacity - 1, handed out from a stack
// of free ones so that the most recently released index is reused first (its slot's object is
// still warm), and new indices come out in ascending order.

#include <cstdint>
#include <memory>

namespace Platform::Containers {

class Indexer {
public:
    explicit Indexer(int32_t sizeInitial);

    int32_t Capacity() const noexcept { return _capacity; }
    // Adds the indices from the old capacity up to value - 1 as free. An indexer never shrinks:
    // a smaller value fails with Sys::ArgumentOutOfRangeException.
    void Capacity(int32_t value);

    // A free index; when none is left the capacity first grows to (Capacity + 1) * 1.618, computed
    // in single precision and truncated.
    // In line, as is Release: a pool's every acquire and release goes through them.
    int32_t Acquire()
    {
        if (_freeCount != 0)
            return _free[--_freeCount];
        if (_fresh == _capacity)
            Grow();
        return _fresh++;
    }
    // Makes idx the next index handed out. Releasing an index twice is the caller's error and is not
    // detected; an index outside the capacity fails loudly.
    void Release(int32_t idx)
    {
        if (idx < 0 || idx >= _capacity) [[unlikely]]
            ForeignIndex(idx, _capacity);
        // Every index can be free at once (see Capacity): the stack has room for it.
        _free[_freeCount++] = idx;
    }
    int32_t Acquired() const noexcept { return _fresh - _freeCount; }

    static constexpr float GrowthFactor = 1.618f;

private:
    // Out of line: Acquire's growth when no index is free, and Release's failure, so that both
    // stay small enough to be made in line.
    void Grow();
    [[noreturn, gnu::cold, gnu::noinline]] static void ForeignIndex(int32_t idx, int32_t capacity);

    int32_t _capacity = 0;
    // The indices never handed out are _fresh .. _capacity - 1, below every released one on the
    // stack: they are handed out in ascending order once no released index is left, so they are
    // counted rather than stacked one by one (a pool is made with hundreds of them).
    int32_t _fresh = 0;
    // The released indices, the latest on top, in room for the whole capacity: a release stores
    // one without a test for room, and is small enough to be made in line where a pool frees
    // many slots in one loop.
    std::unique_ptr<int32_t[]> _free;
    int32_t _freeCount = 0;
};

} // namespace Platform::Containers
