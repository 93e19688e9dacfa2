// Script contexts of independent worlds on several threads: each world's chain of contexts, with
// its own seeded generator, gives on its thread what it gives alone, while both share the formula
// cache and the function tables of the process.

#include <cstdint>
#include <exception>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Logic/Scripts/Contexts.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace {

std::vector<std::string> Evaluate(std::int32_t seed, std::int32_t rounds)
{
    // Built-in functions of the contexts, the math functions, the world's seeded "range" and
    // root constants; a few texts per round, so both threads meet new texts at the same time.
    const char* const formulas[] = {
        "clamp(level * {0} - 7, 0, 20) + range(1, 6)",
        "max(level, {0}) + intdiv(level * 7, {0}) + lookup(level % 3, 5, 6, 7)",
        "ifthen(level > {0}, round(level / 3.0), floor(level * 1.5)) + abs(-{0})",
        "min(intmax - level, {0} * 1000) + pow(2, {0}) + range(0.5, 2.0)",
    };
    const auto root = Sys::MakeShared<Common::GlobalContext>(std::make_shared<Sys::Random>(seed));
    const auto local = Sys::MakeShared<Common::SimpleContext>(root);
    std::vector<std::string> results;
    for (std::int32_t round = 0; round < rounds; ++round) {
        local->Item("level", Sys::Box::From(round % 13));
        for (const char* formula : formulas) {
            try {
                results.push_back(local->Eval(Sys::Format(formula, round % 5 + 1)).ToString());
            } catch (const std::exception& e) {
                // Off the test's thread a failure must not end the process; the comparison shows it.
                results.push_back(e.what());
            }
        }
    }
    return results;
}

TEST(ContextsOnThreads, EachWorldsContextsGiveWhatTheyGiveAlone)
{
    constexpr std::int32_t rounds = 500;
    const std::int32_t seeds[] = {7, 8};
    std::vector<std::string> together[2];
    std::latch start(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            together[i] = Evaluate(seeds[i], rounds);
        });
    for (auto& thread : threads)
        thread.join();

    for (int i = 0; i < 2; ++i) {
        const auto alone = Evaluate(seeds[i], rounds);
        EXPECT_EQ(together[i], alone) << "seed " << seeds[i];
        for (const std::string& result : alone)
            ASSERT_EQ(result.find_first_not_of("-0123456789.E+"), std::string::npos) << result;
    }
    EXPECT_NE(together[0], together[1]) << "the seeded draws differ between the worlds";
}

} // namespace
