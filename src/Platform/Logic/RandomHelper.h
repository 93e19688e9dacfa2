#pragma once
// One unseeded generator per thread, serving only the in-memory masking of the protected numbers.
// World logic never draws from it: its randomness comes from the world's seeded generators.

#include <cstdint>

namespace Sys {
class IRandom;
}

namespace Platform::Logic {

class RandomHelper {
public:
    RandomHelper() = delete;

    // The calling thread's own generator, made on the thread's first request with a
    // non-reproducible seed and kept for the thread's life.
    static Sys::IRandom& Value();
};

namespace Detail {

// A cheap per-thread mask stream (xorshift), seeded from RandomHelper::Value() on first use, so
// that making a protected number costs a few instructions and takes no lock.
inline thread_local std::uint32_t t_maskState = 0;
std::uint32_t SeedMaskState() noexcept;

inline std::uint32_t NextMask32() noexcept
{
    std::uint32_t s = t_maskState;
    if (s == 0)
        s = SeedMaskState();
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    t_maskState = s;
    return s;
}

inline std::uint64_t NextMask64() noexcept
{
    const std::uint64_t high = NextMask32();
    return (high << 32) | NextMask32();
}

// The check word kept beside a masked value. Zero for the zero value under the zero mask, so a
// value that was never assigned (all bytes zero) reads 0 and passes the check.
constexpr std::uint32_t Rotl32(std::uint32_t x, int n) noexcept { return (x << n) | (x >> (32 - n)); }
constexpr std::uint32_t Check32(std::uint32_t raw, std::uint32_t mask) noexcept
{
    return Rotl32(raw, 7) ^ Rotl32(mask, 19) ^ (raw & mask);
}
constexpr std::uint32_t Check64(std::uint64_t raw, std::uint64_t mask) noexcept
{
    return Check32(static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(mask)) ^
           Rotl32(Check32(static_cast<std::uint32_t>(raw >> 32), static_cast<std::uint32_t>(mask >> 32)), 11);
}

// A masked value whose check word no longer matches: its memory was changed from outside the
// type. Logged (the first time) and counted; the read goes on with the unmasked bits.
void ReportTampered(const char* typeName) noexcept;

} // namespace Detail

// How many reads of protected numbers found their memory changed from outside, process-wide.
std::uint64_t ProtectedTamperCount() noexcept;

} // namespace Platform::Logic
