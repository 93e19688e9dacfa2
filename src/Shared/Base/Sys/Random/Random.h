#pragma once
// The managed runtime's seeded generator, bit for bit: Knuth's subtractive generator over a
// 55-entry table. Equal seeds give equal streams on every machine, which is what lets a world be
// replayed from its seed. Not thread-safe; every world owns its generators.
//
// Steps per call: Next(), Next(max), Next(min, max) and NextDouble() take one step, except
// Next(min, max) over a range wider than 2147483647, which takes two; NextBytes takes one per byte.

#include <array>
#include <cstdint>
#include <span>

#include "Shared/Base/Sys/Random/IRandom.h"

namespace Sys {

class Random : public IRandom {
public:
    // Seeded from the system's entropy source: for cosmetic randomness only. Logic always passes
    // its seed.
    Random();
    // The seed's absolute value seeds the table (the smallest int32 counts as the largest).
    explicit Random(std::int32_t seed);

    std::int32_t Next() override;
    std::int32_t Next(std::int32_t maxValue) override;
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override;
    double NextDouble() override;
    void NextBytes(std::span<std::uint8_t> buffer) override;

private:
    std::int32_t InternalSample();
    double Sample();
    double GetSampleForLargeRange();

    std::array<std::int32_t, 56> _seedArray{};
    std::int32_t _inext = 0;
    std::int32_t _inextp = 21;
};

} // namespace Sys
