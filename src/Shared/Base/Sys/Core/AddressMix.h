#pragma once
// A multiplicative mix of an address, for direct-mapped tables keyed by one. Records of one size
// lie a fixed stride apart, which the low bits of their addresses fold onto few slots; the top
// bits of the product spread them, so a table takes its slot from those.

#include <cstdint>

namespace Sys {

inline std::uint64_t MixAddress(const void* address) noexcept
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
}

} // namespace Sys
