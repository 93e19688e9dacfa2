#include "Shared/Base/Runtime/Containers/Indexer.h"

#include <cstdlib>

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
    // Every index can be free at once, so Release never allocates.
    _free.reserve(static_cast<size_t>(value));
    _capacity = value;
    // Pushed from the top down so that the lowest new index is popped first.
    for (int32_t i = value - 1; i >= old; --i)
        _free.push_back(i);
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
