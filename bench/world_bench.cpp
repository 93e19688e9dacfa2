// World replication costs: one authoritative step with N changed objects through Sync, SaveChanges
// and a replica's ApplyChanges (the cost should follow N, not the world's size), and the
// whole-world save and load of a world of 10,000 objects. The step also reports memory per object:
// the world (objects and registry), the authoritative serializer's snapshots, and as the yardstick
// the same objects held by one std::shared_ptr each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LiveHeap.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace WorldBench {

class Unit : public Tidewell::WorldObject {
    SYS_OBJECT(Unit)

public:
    explicit Unit(Sys::Blank b) noexcept : WorldObject(b) {}
    Unit(Tidewell::IWorld& world, std::int32_t index)
        : WorldObject(world), hp(index), x(static_cast<float>(index) * 0.5f), name("unit" + std::to_string(index)),
          marks{index, index + 1, index + 2}
    {
    }

    std::int32_t hp = 0;
    float x = 0;
    float y = 0;
    std::string name;
    std::vector<std::int32_t> marks;
};

class Root : public Tidewell::WorldRootObject {
    SYS_OBJECT(Root)

public:
    explicit Root(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Root(Tidewell::IWorld& world) : WorldRootObject(world) {}

    std::vector<std::shared_ptr<Unit>> units;
};

} // namespace WorldBench

SYS_DEFINE_TYPE(WorldBench::Unit, "WorldBench.Unit")
{
    t.Module("WorldBench").Base<Tidewell::WorldObject>();
    t.Field("hp", &Unit::hp).SerializeField();
    t.Field("x", &Unit::x).SerializeField();
    t.Field("y", &Unit::y).SerializeField();
    t.Field("name", &Unit::name).SerializeField();
    t.Field("marks", &Unit::marks).SerializeField();
}

SYS_DEFINE_TYPE(WorldBench::Root, "WorldBench.Root")
{
    t.Module("WorldBench").Base<Tidewell::WorldRootObject>();
    t.Field("units", &Root::units).SerializeField();
}

namespace {

using namespace WorldBench;
using Tidewell::Binary::WorldSerializer;
using Tidewell::Binary::WorldSerializerHelpers;

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const auto registry = Tidewell::Binary::TypeRegistry::Create<Root>();
    return registry;
}

void Populate(Tidewell::World<Root>& world, std::int32_t count)
{
    auto root = world.Root();
    for (std::int32_t i = 0; i < count; ++i)
        root->units.push_back(Tidewell::MakeObject<Unit>(world.Stub(), i));
    world.Sync(nullptr);
}

// Args: changed objects per step, objects in the world.
void BM_DeltaStep(benchmark::State& state)
{
    const auto changed = static_cast<std::int32_t>(state.range(0));
    const auto size = static_cast<std::int32_t>(state.range(1));
    WorldSerializer::Options serverOptions;
    serverOptions.CapacityTotal = 1 << 22;
    WorldSerializer::Options clientOptions;
    clientOptions.CapacityTotal = 0;
    clientOptions.EnableSnaphots = false;
    clientOptions.HoldStrongReferences = true;

    std::int64_t yardstickBytes = Bench::LiveHeapBytes();
    {
        // The same objects, blank but with the same field contents, each behind one std::shared_ptr.
        std::vector<std::shared_ptr<Unit>> held;
        for (std::int32_t i = 0; i < size; ++i) {
            auto unit = std::make_shared<Unit>(Sys::Blank{});
            unit->name = "unit" + std::to_string(i);
            unit->marks = {i, i + 1, i + 2};
            held.push_back(std::move(unit));
        }
        yardstickBytes = Bench::LiveHeapBytes() - yardstickBytes;
    }

    std::int64_t worldBytes = Bench::LiveHeapBytes();
    Tidewell::World<Root> server(0.1f, Tidewell::EWorldFlags::FullMask);
    Populate(server, size);
    worldBytes = Bench::LiveHeapBytes() - worldBytes;
    Tidewell::World<Root> client(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer in(client, Registry(), {}, &clientOptions);
    Tidewell::WorldChanges changes;
    Tidewell::WorldChanges clientChanges;
    std::vector<std::uint8_t> payload;

    std::int64_t serializerBytes = Bench::LiveHeapBytes();
    WorldSerializer out(server, Registry(), {}, &serverOptions);
    std::int32_t length = 0;
    {
        // The writers' configured capacities are a fixed cost, not a cost per object; the change
        // set the Resync fills is the caller's, and its views keep room for every record it held,
        // so its bytes are told by what its end frees.
        std::optional<Tidewell::WorldChanges> first(std::in_place);
        out.Resync(&*first);
        serializerBytes = Bench::LiveHeapBytes() - serializerBytes - serverOptions.CapacityTotal;
        length = out.SaveChanges(payload, *first, Tidewell::ETrackChange::All, WorldSerializer::AllChannels);
        const std::int64_t withSet = Bench::LiveHeapBytes();
        first.reset();
        serializerBytes -= withSet - Bench::LiveHeapBytes();
    }
    if (!in.ApplyChanges(std::span<const std::uint8_t>(payload.data(), static_cast<std::size_t>(length)),
                         &clientChanges, nullptr, Tidewell::EApplyFlag::None))
        state.SkipWithError("the first packet failed");

    const auto& units = server.Root()->units;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < changed; ++i) {
            Unit& unit = *units[static_cast<std::size_t>(i)];
            unit.hp += 1;
            unit.x = unit.x == 0.5f ? 1.5f : 0.5f;
            unit.MakeDirty();
        }
        server.DoStep(changes);
        out.Sync(changes);
        length = out.SaveChanges(payload, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels);
        changes.Clear();
        clientChanges.Clear();
        if (!in.ApplyChanges(std::span<const std::uint8_t>(payload.data(), static_cast<std::size_t>(length)),
                             &clientChanges, nullptr, Tidewell::EApplyFlag::None)) {
            state.SkipWithError("a delta packet failed");
            break;
        }
    }
    state.counters["packet_bytes"] = static_cast<double>(length);
    state.counters["objects"] = static_cast<double>(size);
    state.counters["world_B_per_obj"] = static_cast<double>(worldBytes) / size;
    state.counters["shared_ptr_B_per_obj"] = static_cast<double>(yardstickBytes) / size;
    state.counters["serializer_B_per_obj"] = static_cast<double>(serializerBytes) / size;
}
BENCHMARK(BM_DeltaStep)
    ->Args({10, 10000})
    ->Args({100, 10000})
    ->Args({1000, 10000})
    ->Args({100, 1000})
    ->Args({100, 30000})
    ->Unit(benchmark::kMicrosecond);

struct SavedWorld {
    Tidewell::World<Root> world{0.0f, Tidewell::EWorldFlags::FullMask};
    WorldSerializer::Options options;
    SavedWorld(std::int32_t size)
    {
        options.CapacityTotal = 1 << 22;
        Populate(world, size);
    }
};

void BM_SaveWorld(benchmark::State& state)
{
    SavedWorld saved(static_cast<std::int32_t>(state.range(0)));
    std::int32_t bytes = 0;
    for (auto _ : state) {
        const auto content = WorldSerializerHelpers::SerializeRoot(saved.world, Registry(), nullptr, &saved.options);
        // Read through the const form: the read-write form of this library's DoNotOptimize can leave
        // a clobbered copy of a local behind with GCC.
        benchmark::DoNotOptimize(content);
        bytes = content.Length();
    }
    if (bytes == 0)
        state.SkipWithError("the save failed");
    state.counters["packet_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveWorld)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state)
{
    SavedWorld saved(static_cast<std::int32_t>(state.range(0)));
    const auto content = WorldSerializerHelpers::SerializeRoot(saved.world, Registry(), nullptr, &saved.options);
    WorldSerializer::Options loadOptions;
    loadOptions.CapacityTotal = 0;
    loadOptions.EnableSnaphots = false;
    for (auto _ : state) {
        auto loaded = WorldSerializerHelpers::InstantiateRoot<Root>(Registry(), nullptr, content, nullptr, loadOptions,
                                                                    false);
        if (!loaded) {
            state.SkipWithError("the load failed");
            break;
        }
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["packet_bytes"] = static_cast<double>(content.Length());
}
BENCHMARK(BM_LoadWorld)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
