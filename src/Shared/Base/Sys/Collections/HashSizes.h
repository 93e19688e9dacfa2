#pragma once
// The table sizes of the managed runtime's hash set. Its sizes never change the order of members,
// but its copying constructor chooses between an exact replica and a compacted copy by comparing
// the source's size with what the source's count would need, so the set tracks the size the
// runtime's set would have.

#include <cstdint>

namespace Sys::Detail {

// The smallest size of at least min: the runtime's table of primes, then the first prime above
// it that is not one more than a multiple of 101.
std::int32_t HashSizeAtLeast(std::int32_t min);

// The size a full table of oldSize grows to: twice as large, rounded up as above, at most the
// runtime's largest array length of a prime size.
std::int32_t GrownHashSize(std::int32_t oldSize);

} // namespace Sys::Detail
