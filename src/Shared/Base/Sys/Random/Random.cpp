#include "Shared/Base/Sys/Random/Random.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <random>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

constexpr std::int32_t kMBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMSeed = 161803398;

// The generator's arithmetic wraps around on 32 bits (the seeding overflows for large seeds);
// going through unsigned keeps that defined.
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A wrapped difference brought back into [0, kMBig): negative values take kMBig once, without a
// branch (the sign, shifted across, masks it in), so that a loop of them can take four at a time.
constexpr std::int32_t Positive(std::int32_t value) noexcept
{
    return WrapAdd(value, (value >> 31) & kMBig);
}

std::int32_t EntropySeed()
{
    // Two generators made in the same instant must still differ, so a counter joins the entropy.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t bits = counter.fetch_add(0x9E3779B9u, std::memory_order_relaxed);
    try {
        std::random_device device;
        bits ^= device();
    } catch (...) {
        bits ^= static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

Random::Random() : Random(EntropySeed()) {}

Random::Random(std::int32_t seed)
{
    const std::int32_t subtraction =
        seed == std::numeric_limits<std::int32_t>::min() ? kMBig : (seed < 0 ? -seed : seed);
    std::int32_t mj = kMSeed - subtraction;
    _seedArray[55] = mj;
    std::int32_t mk = 1;
    // Slot 0 is never used: Knuth's table runs from 1 to 55. The slot is 21 * i modulo 55, known
    // for each step when the loop is unrolled: logic makes a generator per battle and per room.
#pragma GCC unroll 54
    for (int i = 1; i < 55; ++i) {
        const int ii = 21 * i % 55;
        _seedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0)
            mk = WrapAdd(mk, kMBig);
        mj = _seedArray[ii];
    }
    // Each slot i takes away slot 1 + (i + 30) % 55: i + 31 up to slot 24, i - 24 from slot 25 on,
    // in the same order, so the later slots read the ones already changed in this round. The first
    // two loops have no branch and run a multiple of four slots, so that the compiler takes four
    // slots at a time: a slot read in the same loop was written 24 slots before, never in the same
    // four.
    std::int32_t* const table = _seedArray.data();
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 25; ++i)
            table[i] = Positive(WrapSub(table[i], table[i + 31]));
        for (int i = 25; i < 53; ++i)
            table[i] = Positive(WrapSub(table[i], table[i - 24]));
        for (int i = 53; i < 56; ++i) {
            std::int32_t value = WrapSub(table[i], table[i - 24]);
            if (value < 0)
                value = WrapAdd(value, kMBig);
            table[i] = value;
        }
    }
    _inext = 0;
    _inextp = 21;
}

std::int32_t Random::InternalSample()
{
    std::int32_t next = _inext;
    std::int32_t nextp = _inextp;
    if (++next >= 56)
        next = 1;
    if (++nextp >= 56)
        nextp = 1;
    std::int32_t value = WrapSub(_seedArray[next], _seedArray[nextp]);
    if (value == kMBig)
        --value;
    if (value < 0)
        value = WrapAdd(value, kMBig);
    _seedArray[next] = value;
    _inext = next;
    _inextp = nextp;
    return value;
}

double Random::Sample()
{
    return InternalSample() * (1.0 / kMBig);
}

// A double in [0, 1) with more than 31 bits behind it: a second step picks the sign.
double Random::GetSampleForLargeRange()
{
    std::int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative)
        result = -result;
    double d = result;
    d += kMBig - 1;
    d /= 2u * static_cast<std::uint32_t>(kMBig) - 1u;
    return d;
}

std::int32_t Random::Next()
{
    return InternalSample();
}

std::int32_t Random::Next(std::int32_t maxValue)
{
    if (maxValue < 0)
        throw ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
    return static_cast<std::int32_t>(Sample() * maxValue);
}

std::int32_t Random::Next(std::int32_t minValue, std::int32_t maxValue)
{
    if (minValue > maxValue)
        throw ArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
    const std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
    if (range <= kMBig)
        return static_cast<std::int32_t>(Sample() * static_cast<double>(range)) + minValue;
    // Both conversions stay in range: the product is below 2^32 and the sum lies in [min, max).
    return static_cast<std::int32_t>(static_cast<std::int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) +
                                     minValue);
}

double Random::NextDouble()
{
    return Sample();
}

void Random::NextBytes(std::span<std::uint8_t> buffer)
{
    for (auto& byte : buffer)
        byte = static_cast<std::uint8_t>(InternalSample() % 256);
}

} // namespace Sys
