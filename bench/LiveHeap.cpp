#include "LiveHeap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Each block carries its size in front of it. The aligned forms are left to the library: they
// neither come through here nor free what comes from here. Kept in a translation unit of its own
// so that no caller sees through the pairing of these functions.
namespace {
std::atomic<std::int64_t> liveBytes{0};
constexpr std::size_t BlockHeader = alignof(std::max_align_t);
} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size + BlockHeader);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return static_cast<unsigned char*>(block) + BlockHeader;
}

void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<unsigned char*>(pointer) - BlockHeader;
    liveBytes.fetch_sub(static_cast<std::int64_t>(*static_cast<std::size_t*>(block)), std::memory_order_relaxed);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

std::int64_t Bench::LiveHeapBytes() noexcept { return liveBytes.load(std::memory_order_relaxed); }
