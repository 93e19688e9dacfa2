// The analytics facade routing 100,000 events through the processors a start-up registers (cloud
// analytics, game analytics, the own endpoint's queue, the local log in memory), and the own
// endpoint's batch work: building one 64-event payload and compressing it with Brotli.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsProcessors.h"
#include "Platform/Analytics/Cloud/FirebaseAnalyticsEngine.h"
#include "Platform/Analytics/Endpoint/VorlenmarkAnalyticsEngine.h"
#include "Platform/Analytics/GameAnalytics/ByteBrewAnalyticsEngine.h"
#include "Platform/Analytics/Local/LocalAnalyticsEngine.h"
#include "Platform/Analytics/Net/Brotli.h"
#include "Platform/Analytics/Records.h"

namespace {

namespace PA = Platform::Analytics;
using namespace Vorlenmark::Analytics;

// Sets both the number of events built and the count reported as items, so the two cannot drift
// apart.
constexpr int kEvents = 100000;

std::vector<Core::AnalyticsEventPtr> MakeEvents()
{
    std::vector<Core::AnalyticsEventPtr> events;
    events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        // The remainder rotates through four kinds of event, 25,000 of each, in an interleaved
        // order: event 0 is a battle result, 1 a progression, 2 an ad, 3 an offer, 4 a battle
        // result again.
        switch (i % 4) {
        case 0:
            // turns carries i, so these events differ from one another (0, 4, 8 and so on); the
            // other three kinds repeat the same values.
            events.push_back(std::make_shared<CustomEvent>(
                "battle_result", Core::MakeParams({{"user_id", "u-1"}, {"turns", i}, {"is_victory", true},
                                                   {"dungeon_name", "Crypt"}, {"damage_dealt", 12.5f}})));
            break;
        case 1:
            events.push_back(std::make_shared<Progression>("raid", "Crypt", Core::EProgressionEventState::Started));
            break;
        case 2:
            events.push_back(std::make_shared<AdWatched>("max", Core::EAdType::Rewarded, "Shop", "id", "net", 0.01, "de"));
            break;
        default:
            events.push_back(std::make_shared<VorlenmarkEvent>(
                "show_offer", Core::MakeParams({{"name", "Pack"}, {"iap_name ", "com.pack"}, {"is_click", false}})));
        }
    }
    return events;
}

void BM_RouteEvents(benchmark::State& state)
{
    // Built once, outside the timed loop; each iteration sends these same objects again.
    const auto events = MakeEvents();
    PA::RecordingCloudAnalytics cloudSdk;
    PA::RecordingCrashReports crashes;
    crashes.CollectionEnabled = false;
    PA::RecordingLogCapture capture;
    PA::RecordingGameAnalytics gameSdk;
    for (auto _ : state) {
        // Setup stays out of the measurement. The recorders live across iterations, so they are
        // emptied here; otherwise their lists would keep growing from one pass to the next. The
        // registry and its engines are new each time, so nothing queued in an engine carries over.
        state.PauseTiming();
        cloudSdk.Events.clear();
        gameSdk.Calls.clear();
        Core::AnalyticsProcessors registry;
        // Kept in a variable of its own because Update is called on it before it joins the others
        // in the registry.
        auto game = std::make_shared<PA::ByteBrewAnalyticsEngine>(gameSdk);
        game->Update(3.0f);
        registry.AddRange({std::make_shared<PA::FirebaseAnalyticsEngine>(Core::AnalyticsClientInfo{"dev", 0, "i", "b"},
                                                                         cloudSdk, crashes, capture, [] { return true; }),
                           game, std::make_shared<PA::VorlenmarkAnalyticsEngine>(PA::DeviceInfo{}),
                           std::make_shared<PA::LocalAnalyticsEngine>("")});
        state.ResumeTiming();
        for (const auto& event : events)
            registry.Send(event);
        benchmark::DoNotOptimize(cloudSdk.Events.size());
    }
    // Counts events rather than passes: 3 iterations report 300,000 items, and the rate reads as
    // events per second.
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_RouteEvents)->Unit(benchmark::kMillisecond);

// The batch and the properties are prepared once; the timed part is building the JSON text and
// compressing it.
void BM_BuildAndCompressBatch(benchmark::State& state)
{
    std::vector<PA::VorlenmarkWireEvent> batch;
    // Fills the batch to the engine's own limit, so the benchmark follows if that limit changes.
    // The parameters are a temporary that lives until the end of the statement, long enough for
    // ToJson to read them through the raw pointer.
    for (int i = 0; i < PA::VorlenmarkAnalyticsEngine::MaxEventsPerBatch; ++i)
        batch.push_back({"battle_result", Core::ToJson(Core::MakeParams({{"user_id", "user-0123456789"}, {"turns", i},
                                                                          {"dungeon_name", "Crypt"}, {"hp", 0.75f}})
                                                           .get())});
    Core::ParamDict properties;
    properties.Set("app_version", "1.2.3");
    properties.Set("device_model", "Model");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = PA::VorlenmarkAnalyticsEngine::BuildPayload("user-0123456789", "ANDROID", properties, batch);
        const std::string packed = PA::BrotliCompress(json);
        // The inputs never change, so each pass yields the same size and keeping the last one is
        // enough.
        bytes = json.size();
        benchmark::DoNotOptimize(packed.data());
    }
    // The rate is measured in JSON bytes before compression, not in packed bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BuildAndCompressBatch);

} // namespace
