#include "Shared/Base/Runtime/Containers/Indexer.h"

#include <cstdlib>
#include <memory>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Runtime/Containers/ContainerErrors.h"

namespace Platform::Containers {

Indexer::Indexer(int32_t sizeInitial)
{
    Capacity(sizeInitial);
}

void Indexer::Capacity(int32_t value)
{
    // Shrinking would leave indices at or above the capacity on the free stack, and a pool would
    // hand out slots it has no element for.
    if (value < _capacity)
        Detail::ThrowArgumentOutOfRange("value", "An indexer cannot shrink.");
    const int32_t old = _capacity;
    if (value == old)
        return;
    // Every index can be free at once, so Release never allocates.
    std::unique_ptr<int32_t[]> stack = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(value));
    int32_t count = 0;
    if (_fresh == old && _freeCount == 0) {
        // Every older index is held: the new ones are the next handed out, counted up from old.
    } else {
        // The new ones go on top of the older free ones (those never handed out lie below the
        // released ones), lowest first: all of them are stacked now, in the order they are popped.
        for (int32_t i = old - 1; i >= _fresh; --i)
            stack[static_cast<size_t>(count++)] = i;
        for (int32_t i = 0; i < _freeCount; ++i)
            stack[static_cast<size_t>(count++)] = _free[static_cast<size_t>(i)];
        for (int32_t i = value - 1; i >= old; --i)
            stack[static_cast<size_t>(count++)] = i;
        _fresh = value;
    }
    _free = std::move(stack);
    _freeCount = count;
    _capacity = value;
}

void Indexer::Grow()
{
    Capacity(Detail::GrownCapacity(_capacity, GrowthFactor));
}

void Indexer::ForeignIndex(int32_t idx, int32_t capacity)
{
    SYS_ASSERT(idx >= 0 && idx < capacity, "Indexer::Release of an index it never handed out");
    std::abort();
}

} // namespace Platform::Containers
