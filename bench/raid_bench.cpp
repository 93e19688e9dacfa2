// Whole seeded raids of the sample content, played by the headless policy: without replication,
// and with every step's delta packet made and applied to a replica ("Replica"). On one thread and
// on all cores; each thread loads its own content pack, so the raids share no mutable state.
// The battle benchmarks play a raid up to the end of its first battle: the join and the walk to
// the first encounter come with it (a few steps), and steps_per_s counts the battle's own steps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "Raid/Headless/HeadlessRaid.h"

namespace {

// Plays raids of the sample pack until the benchmark has its time, and reports each named sum of
// the raids' summaries as a rate.
using SummaryCount = std::int64_t (*)(const Raid::Headless::RaidSummary&);
void PlayAndCount(benchmark::State& state, Raid::Headless::RaidOptions options,
                  std::initializer_list<std::pair<const char*, SummaryCount>> counts)
{
    const auto pack = Raid::Headless::LoadPack(VM_CONTENT_DIR);
    std::vector<std::int64_t> sums(counts.size());
    std::int64_t runs = 0;
    for (auto _ : state) {
        // A different raid each time, and different ones on different threads.
        options.Seed = static_cast<std::int32_t>(1 + runs % 64 + 1000 * state.thread_index());
        const auto summary = Raid::Headless::PlayRaid(pack, options);
        benchmark::DoNotOptimize(summary.Checksum);
        ++runs;
        std::size_t i = 0;
        for (const auto& count : counts)
            sums[i++] += count.second(summary);
    }
    std::size_t i = 0;
    for (const auto& count : counts)
        state.counters[count.first] = benchmark::Counter(static_cast<double>(sums[i++]), benchmark::Counter::kIsRate);
}

void PlayRaids(benchmark::State& state, bool replicate)
{
    Raid::Headless::RaidOptions options;
    options.Replicate = replicate;
    PlayAndCount(state, options,
                 {{"raids_per_s", [](const Raid::Headless::RaidSummary&) -> std::int64_t { return 1; }},
                  {"rooms_per_s", [](const Raid::Headless::RaidSummary& s) -> std::int64_t { return s.RoomsEntered; }},
                  {"steps_per_s", [](const Raid::Headless::RaidSummary& s) -> std::int64_t { return s.Steps; }}});
}

void PlayBattles(benchmark::State& state, bool replicate)
{
    Raid::Headless::RaidOptions options;
    options.Replicate = replicate;
    options.StopAfterBattles = 1;
    PlayAndCount(state, options,
                 {{"battles_per_s", [](const Raid::Headless::RaidSummary& s) -> std::int64_t { return s.Battles; }},
                  {"steps_per_s", [](const Raid::Headless::RaidSummary& s) -> std::int64_t { return s.BattleSteps; }}});
}

void BM_Raid(benchmark::State& state) { PlayRaids(state, false); }
void BM_Battle(benchmark::State& state) { PlayBattles(state, false); }
void BM_BattleReplica(benchmark::State& state) { PlayBattles(state, true); }
void BM_RaidReplica(benchmark::State& state) { PlayRaids(state, true); }

const int Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

} // namespace

BENCHMARK(BM_Raid)->Threads(1)->Threads(Cores)->UseRealTime();
BENCHMARK(BM_RaidReplica)->Threads(1)->Threads(Cores)->UseRealTime();
BENCHMARK(BM_Battle)->Threads(1)->UseRealTime();
BENCHMARK(BM_BattleReplica)->Threads(1)->UseRealTime();
