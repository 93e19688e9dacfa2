/*
 * Checks the concurrent dictionary first through the results of single calls on one thread, then
 * under contention. The threaded test lets eight threads insert and count over the same few keys,
 * waits for them to finish, and then compares what each thread was handed with what the maps hold.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Shared/Base/Sys/Collections/ConcurrentDictionary.h"

using Sys::ConcurrentDictionary;

TEST(ConcurrentDictionary, SingleThreadOperations)
{
    ConcurrentDictionary<std::string, int> map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_TRUE(map.TryAdd("a", 1));
    EXPECT_FALSE(map.TryAdd("a", 2));
    EXPECT_EQ(map.GetOrAdd("a", 3), 1);
    // The factory runs because "b" is absent: its length 1 times 10 gives 10.
    EXPECT_EQ(map.GetOrAdd("b", [](const std::string& k) { return static_cast<int>(k.size()) * 10; }), 10);

    EXPECT_FALSE(map.TryUpdate("a", 5, 99)); // the value is not 99
    EXPECT_TRUE(map.TryUpdate("a", 5, 1));
    EXPECT_FALSE(map.TryUpdate("zz", 5, 0));
    int value = 0;
    EXPECT_TRUE(map.TryGetValue("a", value));
    EXPECT_EQ(value, 5);

    // An absent key stores 7 as given; the next call finds it and stores old + 1, which is 8.
    EXPECT_EQ(map.AddOrUpdate("c", 7, [](const std::string&, int old) { return old + 1; }), 7);
    EXPECT_EQ(map.AddOrUpdate("c", 7, [](const std::string&, int old) { return old + 1; }), 8);
    map.Set("c", 0);
    EXPECT_EQ(map.Count(), 3);

    EXPECT_TRUE(map.TryRemove("c", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(map.TryRemove("c"));
    EXPECT_FALSE(map.ContainsKey("c"));
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
}

TEST(ConcurrentDictionary, RacingWritersAgree)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    ConcurrentDictionary<int, std::shared_ptr<int>> cache;
    ConcurrentDictionary<int, long> counters;
    std::atomic<int> built{0};
    // Each thread appends only to its own row, so the rows need no lock.
    std::vector<std::vector<const int*>> seen(kThreads);
    {
        // The jthreads join when this block closes, so the checks below read finished data.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    auto entry = cache.GetOrAdd(i % 50, [&](int k) {
                        ++built;
                        return std::make_shared<int>(k);
                    });
                    seen[static_cast<std::size_t>(t)].push_back(entry.get());
                    counters.AddOrUpdate(i % 7, 1L, [](int, long old) { return old + 1; });
                }
            });
        }
    }
    // Every caller got the value that was stored, however many were built in a race.
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kRounds; ++i) {
            std::shared_ptr<int> stored;
            ASSERT_TRUE(cache.TryGetValue(i % 50, stored));
            ASSERT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], stored.get());
        }
    }
    // Each of the 50 keys needs at least one build, and racing threads may build more.
    EXPECT_GE(built.load(), 50);
    // No update was lost.
    long total = 0;
    for (int k = 0; k < 7; ++k) {
        long v = 0;
        ASSERT_TRUE(counters.TryGetValue(k, v));
        total += v;
    }
    // Each round adds one to a single counter, so 8 threads of 2000 rounds give 16000.
    EXPECT_EQ(total, static_cast<long>(kThreads) * kRounds);
}
