#pragma once
// Free-index allocator beneath the slot pools: indices 0 .. Capacity - 1, handed out from a stack
// of free ones so that the most recently released index is reused first (its slot's object is
// still warm), and new indices come out in ascending order.

#include <cstdint>
#include <vector>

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
        if (_free.empty())
            Grow();
        const int32_t idx = _free.back();
        _free.pop_back();
        return idx;
    }
    // Makes idx the next index handed out. Releasing an index twice is the caller's error and is not
    // detected; an index outside the capacity fails loudly.
    void Release(int32_t idx)
    {
        if (idx < 0 || idx >= _capacity) [[unlikely]]
            ForeignIndex(idx, _capacity);
        // Every index can be free at once (see Capacity), so this never allocates.
        _free.push_back(idx);
    }
    int32_t Acquired() const noexcept { return _capacity - static_cast<int32_t>(_free.size()); }

    static constexpr float GrowthFactor = 1.618f;

private:
    // Out of line: Acquire's growth when no index is free, and Release's failure, so that both
    // stay small enough to be made in line.
    void Grow();
    [[noreturn, gnu::cold, gnu::noinline]] static void ForeignIndex(int32_t idx, int32_t capacity);

    int32_t _capacity = 0;
    std::vector<int32_t> _free;
};

} // namespace Platform::Containers
