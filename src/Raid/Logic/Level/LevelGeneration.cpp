#include "Raid/Logic/Level/LevelGeneration.h"

#include <algorithm>
#include <stdexcept>

#include "Raid/Logic/Level/Level.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Raid {

// ---- Room graphs ----

CorridorData* LocationData::GetCorridor(const LocationData& other) const
{
    for (CorridorData* corridor : Corridors)
        if (corridor->Nodes[0] == &other || corridor->Nodes[1] == &other)
            return corridor;
    return nullptr;
}

std::int32_t LevelData::IndexOf(const LocationData& location) const
{
    for (std::size_t i = 0; i < _locations.size(); ++i)
        if (_locations[i].get() == &location)
            return static_cast<std::int32_t>(i);
    return -1;
}

void LevelData::GenerateLocations(std::int32_t locationsCount)
{
    if (locationsCount <= 0)
        return;
    const auto count = static_cast<std::size_t>(locationsCount);
    // Room at once for the rooms, for the corridors that join them at the least (one fewer) and
    // for two corridors a room: every room of a graph of more than one is joined to another.
    _locations.reserve(_locations.size() + count);
    _made.reserve(_made.size() + count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        auto& room = *_locations.emplace_back(std::make_unique<LocationData>());
        if (count > 1)
            room.Corridors.reserve(2);
    }
}

CorridorData& LevelData::AddCorridor(LocationData& l0, LocationData& l1)
{
    if (CorridorData* existing = l0.GetCorridor(l1))
        return *existing;
    auto& corridor = *_made.emplace_back(std::make_unique<CorridorData>());
    corridor.Nodes = {&l1, &l0};
    l0.Corridors.push_back(&corridor);
    l1.Corridors.push_back(&corridor);
    return corridor;
}

void LevelData::GenerateDefaultCorridors(Sys::IRandom& random)
{
    for (std::size_t i = 1; i < _locations.size(); ++i) {
        const std::int32_t parent = random.Next(0, static_cast<std::int32_t>(i));
        AddCorridor(*_locations[static_cast<std::size_t>(parent)], *_locations[i]);
    }
}

void LevelData::Finish()
{
    // Each corridor once, where a walk of the rooms' lists first meets it. A level has a few
    // corridors: the list made so far is searched, without a hashed set's node for each.
    _corridors.clear();
    _corridors.reserve(_made.size());
    for (const auto& location : _locations)
        for (CorridorData* corridor : location->Corridors)
            if (std::find(_corridors.begin(), _corridors.end(), corridor) == _corridors.end())
                _corridors.push_back(corridor);
}

LevelData LevelRandomGenerator::Generate(Sys::IRandom& random, std::int32_t locationCount)
{
    LevelData map;
    // A level without rooms has no start; one room costs no tree draw either.
    map.GenerateLocations(std::max(locationCount, 1));
    map.GenerateDefaultCorridors(random);
    map.Finish();
    return map;
}

// ---- LevelGenerator ----

LevelData LevelGenerator::GenerateChainedLocations(Sys::IRandom& random, Sys::Vector2Int locationsCount)
{
    return GenerateChainedLocations(random.Next(locationsCount.x, Sys::WrappingAdd(locationsCount.y, 1)));
}

LevelData LevelGenerator::GenerateChainedLocations(std::int32_t count)
{
    LevelData map;
    map.GenerateLocations(std::max(count, 1));
    const auto& rooms = map.Locations();
    for (std::size_t i = 0; i + 1 < rooms.size(); ++i)
        map.AddCorridor(*rooms[i], *rooms[i + 1]);
    map.Finish();
    return map;
}

LevelData LevelGenerator::GenerateRandomLocations(Sys::IRandom& random, std::int32_t count)
{
    return LevelRandomGenerator::Generate(random, count);
}

std::shared_ptr<Level> LevelGenerator::Convert(Sys::IRandom& random, Tidewell::IWorld& world, const LevelData& map)
{
    const auto& data = map.Locations();
    Sys::Array<LocationPtr> rooms(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        rooms[i] = Tidewell::MakeObject<Location>(world, random.Next());
        // Room for the room's corridors at once, in place of a growth at each doubling.
        rooms[i]->ReserveLinks(data[i]->Corridors.size());
    }
    // A level has a few rooms: each end is looked up in the graph's own list.
    const auto room = [&map, &rooms](const LocationData* node) -> const LocationPtr& {
        const std::int32_t at = node != nullptr ? map.IndexOf(*node) : -1;
        if (at < 0)
            throw std::out_of_range("a corridor's room belongs to another level");
        return rooms[static_cast<std::size_t>(at)];
    };
    for (const CorridorData* corridor : map.Corridors())
        (void)Tidewell::MakeObject<Corridor>(world, room(corridor->Nodes[0]), room(corridor->Nodes[1]));
    return Tidewell::MakeObject<Level>(world, std::move(rooms));
}

std::shared_ptr<Level> LevelGenerator::GenerateChain(Sys::IRandom& random, Tidewell::IWorld& world,
                                                     std::int32_t locationsCount, std::int32_t encountersCount,
                                                     Resources::EBattleKind kind)
{
    auto level = Convert(random, world, GenerateChainedLocations(locationsCount));
    ContentGeneratorChained::Generate(*level, world, encountersCount, kind);
    return level;
}

std::pair<std::vector<std::shared_ptr<Resources::Creature>>, std::shared_ptr<Resources::RewardsPack>>
LevelGenerator::GenerateEnemies(Sys::IRandom& random,
                                const Sys::Array<std::shared_ptr<Resources::CreaturesPack>>& creaturePacks,
                                const Resources::CreaturesPackFilter& filter)
{
    return Resources::GenerateEnemiesFromPacks(random, creaturePacks, filter);
}

std::vector<std::shared_ptr<Resources::Creature>> LevelGenerator::GenerateEnemies(Sys::IRandom& random,
                                                                                  const Resources::CreaturesPack& creaturesPack)
{
    return Resources::GenerateEnemiesFromPack(random, creaturesPack);
}

// ---- Chained content ----

void ContentGeneratorChained::Generate(Level& level, Tidewell::IWorld& world, std::int32_t encountersCount,
                                       Resources::EBattleKind kind)
{
    const auto& rooms = level.Locations();
    if (rooms.empty())
        return;
    const auto count = static_cast<std::int32_t>(rooms.size());
    rooms[0]->AddContent(Tidewell::MakeObject<TypedLocationObject>(world, Resources::ELocation::Start));
    rooms[static_cast<std::size_t>(count - 1)]->AddContent(Tidewell::MakeObject<Passage>(world, Passage::EType::Down));
    if (encountersCount <= 0)
        return;
    // m, m + 1, m - 1, m + 2, m - 2, ...: an index reaches the end before one could fall below 0.
    std::int32_t step = 1;
    for (std::int32_t index = count / 2; index >= 0 && index < count;) {
        rooms[static_cast<std::size_t>(index)]->AddContent(
            Tidewell::MakeObject<Encounter>(world, Sys::Array<Resources::EBattleKind>{kind}, nullptr));
        index += step;
        step = step > 0 ? -(step + 1) : -(step - 1);
        if (--encountersCount < 1)
            break;
    }
}

} // namespace Raid
