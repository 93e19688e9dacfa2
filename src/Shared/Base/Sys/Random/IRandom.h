#pragma once
// The draws logic code makes of a pseudo-random generator. Which draws are made, and in which
// order, is behaviour: replays, predictions and replicas only agree when every user draws the
// same sequence. Each call consumes the generator's steps as Sys::Random documents, also when
// its range holds a single value.

#include <cstdint>
#include <span>

namespace Sys {

class IRandom {
public:
    virtual ~IRandom() = default;

    // A value in [0, 2147483647).
    virtual std::int32_t Next() = 0;
    // A value in [0, maxValue); 0 when maxValue is 0. A negative maxValue throws
    // Sys::ArgumentOutOfRangeException naming "maxValue".
    virtual std::int32_t Next(std::int32_t maxValue) = 0;
    // A value in [minValue, maxValue); minValue when they are equal. minValue above maxValue
    // throws Sys::ArgumentOutOfRangeException naming "minValue".
    virtual std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) = 0;
    // A value in [0, 1).
    virtual double NextDouble() = 0;
    virtual void NextBytes(std::span<std::uint8_t> buffer) = 0;

protected:
    IRandom() = default;
    IRandom(const IRandom&) = default;
    IRandom& operator=(const IRandom&) = default;
};

} // namespace Sys
