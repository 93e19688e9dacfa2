// World replication costs: one authoritative step with N changed objects through Sync, SaveChanges
// and a replica's ApplyChanges (the cost should follow N, not the world's size), and the
// whole-world save and load of a world of 10,000 objects.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    Tidewell::World<Root> server(0.1f, Tidewell::EWorldFlags::FullMask);
    Populate(server, size);
    Tidewell::World<Root> client(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer out(server, Registry(), {}, &serverOptions);
    WorldSerializer in(client, Registry(), {}, &clientOptions);
    Tidewell::WorldChanges changes;
    Tidewell::WorldChanges clientChanges;
    std::vector<std::uint8_t> payload;

    out.Resync(&changes);
    std::int32_t length = out.SaveChanges(payload, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels);
    changes.Clear();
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
