// Whole seeded raids of the sample content, played by the headless policy: without replication,
// and with every step's delta packet made and applied to a replica ("Replica"). On one thread and
// on all cores; each thread loads its own content pack, so the raids share no mutable state.
// The battle benchmarks play a raid up to the end of its first battle: the join and the walk to
// the first encounter come with it (a few steps), and steps_per_s counts the battle's own steps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "Raid/Headless/HeadlessRaid.h"

namespace {

void PlayRaids(benchmark::State& state, bool replicate)
{
    const auto pack = Raid::Headless::LoadPack(VM_CONTENT_DIR);
    Raid::Headless::RaidOptions options;
    options.Replicate = replicate;
    std::int64_t raids = 0;
    std::int64_t rooms = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        // A different raid each time, and different ones on different threads.
        options.Seed = static_cast<std::int32_t>(1 + raids % 64 + 1000 * state.thread_index());
        const auto summary = Raid::Headless::PlayRaid(pack, options);
        benchmark::DoNotOptimize(summary.Checksum);
        ++raids;
        rooms += summary.RoomsEntered;
        steps += summary.Steps;
    }
    state.counters["raids_per_s"] = benchmark::Counter(static_cast<double>(raids), benchmark::Counter::kIsRate);
    state.counters["rooms_per_s"] = benchmark::Counter(static_cast<double>(rooms), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void PlayBattles(benchmark::State& state, bool replicate)
{
    const auto pack = Raid::Headless::LoadPack(VM_CONTENT_DIR);
    Raid::Headless::RaidOptions options;
    options.Replicate = replicate;
    options.StopAfterBattles = 1;
    std::int64_t runs = 0;
    std::int64_t battles = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        options.Seed = static_cast<std::int32_t>(1 + runs % 64 + 1000 * state.thread_index());
        const auto summary = Raid::Headless::PlayRaid(pack, options);
        benchmark::DoNotOptimize(summary.Checksum);
        ++runs;
        battles += summary.Battles;
        steps += summary.BattleSteps;
    }
    state.counters["battles_per_s"] = benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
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
