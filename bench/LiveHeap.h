#pragma once
// Live heap bytes of a benchmark process, for memory-per-object figures: linking LiveHeap.cpp
// replaces the global allocation functions with counting ones.

#include <cstdint>

namespace Bench {

std::int64_t LiveHeapBytes() noexcept;

} // namespace Bench
