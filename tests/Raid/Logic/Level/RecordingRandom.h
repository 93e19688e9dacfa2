#pragma once
// A seeded generator that writes down every call ("Next()", "Next(5)", "Next(0, 3)"), so a test
// states the number, kind and order of the draws an operation makes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Random/Random.h"

namespace LevelTest {

class RecordingRandom final : public Sys::IRandom {
public:
    explicit RecordingRandom(std::int32_t seed) : _random(seed) {}

    std::int32_t Next() override
    {
        calls.emplace_back("Next()");
        return _random.Next();
    }
    std::int32_t Next(std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(maxValue) + ")");
        return _random.Next(maxValue);
    }
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(minValue) + ", " + std::to_string(maxValue) + ")");
        return _random.Next(minValue, maxValue);
    }
    double NextDouble() override
    {
        calls.emplace_back("NextDouble()");
        return _random.NextDouble();
    }
    void NextBytes(std::span<std::uint8_t> buffer) override
    {
        calls.emplace_back("NextBytes");
        _random.NextBytes(buffer);
    }

    std::vector<std::string> calls;

private:
    Sys::Random _random;
};

} // namespace LevelTest
