// The village profile over the sample content pack: the tick command (three pools refilled on
// their grids, the root's next tick time after the step) and an upgrade cycle of the research
// buildings (unlock, upgrade, the dry-run spends and the events), a raid started and finished with
// its loot and star rewards, a JSON save of the profile, and a stored profile of the oldest major
// (tests/data/profiles/major-22.hex) converted and upgraded to the current one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StaticDataRoot.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRegistry.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"
#include "Meta/Logic/Upgrades/ProfileVersions.h"
#include "MetaOld.Converter/ProfileConverter.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/IO/File.h"

namespace {

struct Content {
    Content()
    {
        Platform::Configs::DataAssetReader reader;
        for (const char* file : {"Raid/Config.asset", "Meta/Config.asset"})
            reader.AddDocument(Sys::File::ReadAllText(std::string(VM_SOURCE_DIR) + "/content/" + file), file);
        for (const auto& asset : reader.Load())
            if (auto found = std::dynamic_pointer_cast<StaticDataRoot>(asset))
                root = found;
        managers = Meta::Resources::StaticDataManagers::Create(root);
    }

    std::shared_ptr<StaticDataRoot> root;
    Meta::Resources::StaticDataManagers managers;
};

const Content& Pack()
{
    static const Content content;
    return content;
}

struct Village {
    Village() : world(0.0f, Tidewell::EWorldFlags::FullMask)
    {
        const auto& meta = Pack().root->Meta;
        world.Root()->Construct("bench", 7, meta, meta->AllHeroes[0], 1.0f);
        world.Sync(&changes);
    }
    void Step()
    {
        changes.Clear();
        world.DoStep(&changes);
    }

    Tidewell::World<Meta::Root> world;
    Tidewell::WorldChanges changes;
};

void MetaTick(benchmark::State& state)
{
    Village village;
    auto& root = *village.world.Root();
    std::int64_t time = 1000;
    for (auto _ : state) {
        root.ChangeEnergy(-1, Common::Resources::ECurrency::Energy);
        time += 600;
        benchmark::DoNotOptimize(village.world.Process(0, 0, Sys::MakeShared<Meta::TickCommand>(time)));
        village.Step();
    }
}
BENCHMARK(MetaTick);

void MetaUnlockAndUpgrade(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Village village;
        auto& root = *village.world.Root();
        const auto& meta = *Pack().root->Meta;
        for (const auto& card : meta.AllCards)
            root.Wallet()->Add(Common::Resources::CurrencyEntry(Common::Resources::ECurrency::TokenCard, card), 1000);
        root.Wallet()->Add(Common::Resources::ECurrency::Silver, 100000);
        root.MagicTower()->SetUpgrade(3);
        state.ResumeTiming();
        for (const auto& card : meta.AllCards) {
            village.world.Process(0, 0, Sys::MakeShared<Meta::UnlockCardCommand>(card));
            for (int i = 0; i < 3; ++i)
                village.world.Process(0, 0, Sys::MakeShared<Meta::UpgradeCardCommand>(card));
        }
        village.Step();
    }
}
BENCHMARK(MetaUnlockAndUpgrade);

void MetaRaidStartAndFinish(benchmark::State& state)
{
    using Common::Resources::CurrencyEntry;
    using Common::Resources::ECurrency;
    Village village;
    auto& root = *village.world.Root();
    const auto& meta = *Pack().root->Meta;
    if (meta.AllActs.size() == 0 || !meta.AllActs[0] || !meta.AllActs[0]->Entry) {
        state.SkipWithError("the content pack has no act");
        return;
    }
    auto start = Sys::MakeShared<Meta::StartRaidCommand>();
    start->Dungeon = meta.AllActs[0]->Entry;
    start->Kind = Raid::Resources::EDungeonKind::Regular;
    auto finish = Sys::MakeShared<Meta::FinishRaidCommand>();
    finish->Kind = Raid::Resources::EDungeonKind::Regular;
    finish->Leave = Raid::ELeave::Full;
    finish->Loot.Set(CurrencyEntry::Silver, 120);
    for (const auto& card : meta.AllCards)
        if (card && card->Item)
            finish->Loot.Set(CurrencyEntry(ECurrency::TokenCard, card->Item), 2);
    for (auto _ : state) {
        root.ChangeEnergy(1000, ECurrency::Energy);
        benchmark::DoNotOptimize(village.world.Process(0, 0, start));
        benchmark::DoNotOptimize(village.world.Process(0, 0, finish));
        village.Step();
    }
}
BENCHMARK(MetaRaidStartAndFinish);

void MetaJsonSave(benchmark::State& state)
{
    Village village;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(
            village.world, Meta::Registry::Instance(), Pack().managers.All.get(), nullptr));
}
BENCHMARK(MetaJsonSave);

void MetaOldestProfileUpgrade(benchmark::State& state)
{
    std::istringstream hex(Sys::File::ReadAllText(std::string(VM_SOURCE_DIR) + "/tests/data/profiles/major-22.hex"));
    std::vector<std::uint8_t> stored;
    for (std::string cell; hex >> cell;)
        stored.push_back(static_cast<std::uint8_t>(std::stoul(cell, nullptr, 16)));
    const Meta::ProfileUpgrader upgrader(Pack().managers.Meta);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Meta::UpgradeStoredProfile(Meta22::ProfileConverter::Major, stored, upgrader, &Meta::ProfileConverter::Convert));
}
BENCHMARK(MetaOldestProfileUpgrade);

} // namespace
