#pragma once
// A seeded generator that records every draw made of it, and can hand out chosen Next() values,
// so tests can pin both which draws an operation makes and how it maps them.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Random/Random.h"

namespace TestSupport {

class RecordingRandom final : public Sys::IRandom {
public:
    explicit RecordingRandom(std::int32_t seed = 0) : _inner(seed) {}

    // Returned by the next Next() calls, in order, before the seeded stream resumes.
    std::deque<std::int32_t> scriptedNext;
    std::vector<std::string> calls;

    std::int32_t Next() override
    {
        calls.emplace_back("Next()");
        if (!scriptedNext.empty()) {
            const std::int32_t value = scriptedNext.front();
            scriptedNext.pop_front();
            return value;
        }
        return _inner.Next();
    }
    std::int32_t Next(std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(maxValue) + ")");
        return _inner.Next(maxValue);
    }
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(minValue) + ", " + std::to_string(maxValue) + ")");
        return _inner.Next(minValue, maxValue);
    }
    double NextDouble() override
    {
        calls.emplace_back("NextDouble()");
        return _inner.NextDouble();
    }
    void NextBytes(std::span<std::uint8_t> buffer) override
    {
        calls.push_back("NextBytes(" + std::to_string(buffer.size()) + ")");
        _inner.NextBytes(buffer);
    }

    // The seeded stream's next raw value, unrecorded: shows whether an operation drew more or less
    // than it should have.
    std::int32_t NextUnrecorded() { return _inner.Next(); }

private:
    Sys::Random _inner;
};

} // namespace TestSupport
