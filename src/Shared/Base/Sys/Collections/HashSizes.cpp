/*
 * Answers a size request from a table of primes when it can and by trial division above it; growth
 * doubles the old size and goes through the same lookup.
 */
#include "Shared/Base/Sys/Collections/HashSizes.h"

#include <array>

namespace Sys::Detail {

namespace {

// Must stay ascending, since the lookup takes the first entry that is large enough: 8 gives 11.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;
// Sizes one more than a multiple of this are skipped: the runtime's rehash step would cycle.
constexpr std::int32_t kHashPrime = 101;

// Expects candidates above the table; 1 would pass as prime.
bool IsPrime(std::int64_t candidate) noexcept
{
    if ((candidate & 1) == 0)
        return candidate == 2;
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
        if (candidate % divisor == 0)
            return false;
    return true;
}

} // namespace

std::int32_t HashSizeAtLeast(std::int32_t min)
{
    // Zero or a negative min yields 3.
    for (const std::int32_t prime : kPrimes)
        if (prime >= min)
            return prime;
    // Setting the low bit starts at the first odd number not below min, so min itself can qualify.
    for (std::int64_t i = min | 1; i < INT32_MAX; i += 2)
        if (IsPrime(i) && (i - 1) % kHashPrime != 0)
            return static_cast<std::int32_t>(i);
    return min;
}

std::int32_t GrownHashSize(std::int32_t oldSize)
{
    // Widened before doubling, which could overflow 32 bits. 3 doubles to 6 and becomes 7; 0
    // becomes 3.
    const std::int64_t doubled = std::int64_t{oldSize} * 2;
    if (doubled > kMaxPrimeArrayLength)
        return kMaxPrimeArrayLength;
    return HashSizeAtLeast(static_cast<std::int32_t>(doubled));
}

} // namespace Sys::Detail
