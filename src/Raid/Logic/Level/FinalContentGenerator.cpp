/*
 * Builds raid levels and draws the creatures for encounters, behind the IContentGenerator
 * interface that the factory returns. A level is made in three steps: LevelGenerator lays out a
 * room graph, Convert turns it into a Level, and a content class fills the rooms. Whatever needs
 * chance draws from the one generator passed in, so the order of the steps decides what a given
 * seed yields. FinalContentGenerator also remembers the last encounter's creatures between calls,
 * while ArenaContentGenerator keeps just its level options.
 */
#include "Raid/Logic/Level/FinalContentGenerator.h"

#include "Raid/Logic/Level/ContentGenerator.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/LevelGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

using Resources::ERoomGenerator;

// ---- FinalContentGenerator ----

FinalContentGenerator::FinalContentGenerator(std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> levels)
    : _levels(std::move(levels))
{
}

std::int32_t FinalContentGenerator::DepthMax() const { return static_cast<std::int32_t>(_levels.size()); }

std::shared_ptr<Resources::LevelGenerationOptions> FinalContentGenerator::GetLevel(std::int32_t depth) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // levels, depths 0 to 2 give options; -1 and 3 give null.
    return depth >= 0 && static_cast<std::size_t>(depth) < _levels.size() ? _levels[static_cast<std::size_t>(depth)]
                                                                          : nullptr;
}

std::shared_ptr<Level> FinalContentGenerator::GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                                            const std::shared_ptr<Resources::LevelGenerationOptions>& data,
                                                            std::int32_t encounter)
{
    // Null options, such as GetLevel gives for a depth out of range, end here before any draw, so
    // the random sequence is untouched.
    if (!data) {
        Core::Log::Error("Level options missing");
        return nullptr;
    }
    const Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    const Sys::Vector2Int count = data->LocationsCount;
    // Called inside the known cases, so an unknown room type fails with its own message and not
    // with one about the bounds. Equal bounds pass: (6, 6) asks for exactly six rooms.
    const auto checkCount = [&] {
        if (count.x > count.y)
            throw Sys::InvalidDataException(Sys::Format("Invalid LocationsCount (level='{0}' x={1} y={2})",
                                                        data->Name(), count.x, count.y));
    };
    LevelData map;
    switch (data->RoomsGenType) {
    case ERoomGenerator::Linear:
        checkCount();
        map = LevelGenerator::GenerateChainedLocations(random, count);
        break;
    case ERoomGenerator::Normal:
        checkCount();
        // Next leaves out its upper bound, hence the 1 added: bounds (5, 8) become Next(5, 9),
        // which gives 5 to 8 rooms.
        map = LevelGenerator::GenerateRandomLocations(random, random.Next(count.x, Sys::WrappingAdd(count.y, 1)));
        break;
    default:
        throw Sys::InvalidOperationException(
            Sys::Format("Unknown gen type (type='{0}')", Sys::EnumToString(data->RoomsGenType)));
    }
    auto level = LevelGenerator::Convert(random, world, map);
    ContentGeneratorFinal::Generate(*level, world, random, *data, encounter);
    if (!Core::LogIsIdle(Core::ELogLevel::Message))
        Core::Log::Message(Sys::Format("Level generated (time={0}ms)", watch.ElapsedMilliseconds()));
    return level;
}

Resources::EncounterCreaturesInfo FinalContentGenerator::GenerateEnemies(
    Sys::IRandom& random, const std::shared_ptr<Resources::EncounterGenerationOptions>& encounters,
    const EncounterInfo& info, std::int32_t encounter)
{
    // Leaves the remembered creatures as they were, so the next call with options still learns of
    // them.
    if (!encounters)
        return {};
    // The pointer leads into the optional itself, so the optional may change only after this call
    // has returned.
    auto result = encounters->GenerateEnemies(info, encounter, random,
                                              _lastGeneratedCreatures ? &*_lastGeneratedCreatures : nullptr);
    // An empty result clears the memory, so the next call gets null, as the first one does, and
    // not a pointer to an empty array.
    if (result.Creatures.empty())
        _lastGeneratedCreatures.reset();
    else
        _lastGeneratedCreatures = result.Creatures;
    return result;
}

// ---- ArenaContentGenerator ----

ArenaContentGenerator::ArenaContentGenerator(std::shared_ptr<Resources::LevelGenerationOptions> level)
    : _level(std::move(level))
{
}

std::shared_ptr<Resources::LevelGenerationOptions> ArenaContentGenerator::GetLevel(std::int32_t depth) const
{
    // In step with a DepthMax of 1. Depth 0 also gives null when the factory was handed no levels.
    return depth == 0 ? _level : nullptr;
}

std::shared_ptr<Level> ArenaContentGenerator::GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                                            const std::shared_ptr<Resources::LevelGenerationOptions>&,
                                                            std::int32_t)
{
    // In a chain of one the first and the last room are the same, so the start, the arena and the
    // passage all land in it.
    auto level = LevelGenerator::Convert(random, world, LevelGenerator::GenerateChainedLocations(1));
    ContentGeneratorArena::Generate(*level, world);
    return level;
}

Resources::EncounterCreaturesInfo ArenaContentGenerator::GenerateEnemies(
    Sys::IRandom&, const std::shared_ptr<Resources::EncounterGenerationOptions>&, const EncounterInfo&, std::int32_t)
{
    return {};
}

// ---- ContentGeneratorFactory ----

std::shared_ptr<IContentGenerator> ContentGeneratorFactory::Create(
    Resources::EDungeonKind kind, std::vector<std::shared_ptr<Resources::LevelGenerationOptions>> levels)
{
    if (kind == Resources::EDungeonKind::PvpArena)
        return std::make_shared<ArenaContentGenerator>(levels.empty() ? nullptr : levels.front());
    return std::make_shared<FinalContentGenerator>(std::move(levels));
}

} // namespace Raid
