#pragma once
// Small builders for raid data asset fixtures and a scripted generator that answers queued draws
// and records every call, so tests can state the number and order of draws.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/Object.h"

namespace RaidTest {

template <class T>
std::shared_ptr<T> Asset(const std::string& name)
{
    auto asset = Sys::MakeShared<T>();
    asset->SetName(name);
    return asset;
}

template <class T>
Sys::Array<T> ArrayOf(std::vector<T> items)
{
    Sys::Array<T> result(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        result[i] = std::move(items[i]);
    return result;
}

// Next() answers the queued raw draws; Next(n) answers queued results directly (checked < n).
class ScriptedRandom final : public Sys::IRandom {
public:
    std::deque<std::int32_t> raw;
    std::deque<std::int32_t> bounded;
    std::deque<std::int32_t> ranged;
    std::vector<std::string> calls;

    std::int32_t Next() override
    {
        calls.push_back("Next()");
        return Pop(raw);
    }
    std::int32_t Next(std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(maxValue) + ")");
        const auto v = Pop(bounded);
        EXPECT_TRUE(maxValue == 0 ? v == 0 : v < maxValue) << v << " vs " << maxValue;
        return v;
    }
    // Answers from `ranged`; a draw nobody scripted is a failure.
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override
    {
        calls.push_back("Next(" + std::to_string(minValue) + ", " + std::to_string(maxValue) + ")");
        if (ranged.empty()) {
            ADD_FAILURE() << "unexpected Next(min, max)";
            return 0;
        }
        return Pop(ranged);
    }
    double NextDouble() override
    {
        ADD_FAILURE() << "unexpected NextDouble";
        return 0;
    }
    void NextBytes(std::span<std::uint8_t>) override { ADD_FAILURE() << "unexpected NextBytes"; }

private:
    static std::int32_t Pop(std::deque<std::int32_t>& queue)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "no draw queued";
            return 0;
        }
        const auto v = queue.front();
        queue.pop_front();
        return v;
    }
};

// The raw draw that makes a float weighted choice over [0, total) land on r.
inline std::int32_t RawForFraction(double fraction) { return static_cast<std::int32_t>(fraction * 2147483648.0); }

} // namespace RaidTest
