#pragma once
// Room graphs of a new level and their conversion into the level model, the content of the short
// chained levels, and the creatures of an encounter's pack.
//
// A room graph is a plain description (no world objects) that lives only while a level is built.
// Every graph made here is a tree: the encounter walk of room typing relies on it. Every draw comes
// from the generator the caller passes (the raid's level generator), in the order documented at
// each operation; that order is what makes a seed replay the same dungeon.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Tidewell {
class IWorld;
} // namespace Tidewell

namespace Raid {

class Level;
class CorridorData;

class LocationData {
public:
    // The first corridor that joins this room to `other`; none when there is none.
    CorridorData* GetCorridor(const LocationData& other) const;

    // The corridors touching the room, in creation order.
    std::vector<CorridorData*> Corridors;
};

class CorridorData {
public:
    std::array<LocationData*, 2> Nodes{};
};

class LevelData {
public:
    LevelData() = default;
    LevelData(LevelData&&) noexcept = default;
    LevelData& operator=(LevelData&&) noexcept = default;
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    // Rooms in creation order.
    const std::vector<std::unique_ptr<LocationData>>& Locations() const noexcept { return _locations; }
    // Filled by Finish.
    const std::vector<CorridorData*>& Corridors() const noexcept { return _corridors; }
    // The index of a room of this graph; -1 for another graph's room.
    std::int32_t IndexOf(const LocationData& location) const;

    void GenerateLocations(std::int32_t locationsCount);
    // The existing corridor between the rooms, or a new one whose nodes are l1 then l0 (added to
    // l0's corridors, then to l1's).
    CorridorData& AddCorridor(LocationData& l0, LocationData& l1);
    // A random tree: room i (from 1 on) hangs below room Next(0, i); count - 1 draws, the first
    // although it can only give 0.
    void GenerateDefaultCorridors(Sys::IRandom& random);
    // Every corridor once, rooms in order and each room's corridors in order.
    void Finish();

private:
    std::vector<std::unique_ptr<LocationData>> _locations;
    std::vector<std::unique_ptr<CorridorData>> _made;
    std::vector<CorridorData*> _corridors;
};

class LevelRandomGenerator {
public:
    LevelRandomGenerator() = delete;

    static LevelData Generate(Sys::IRandom& random, std::int32_t locationCount);
};

class LevelGenerator {
public:
    LevelGenerator() = delete;

    // One Next(x, y + 1) for the count (both bounds inclusive), then the chain.
    static LevelData GenerateChainedLocations(Sys::IRandom& random, Sys::Vector2Int locationsCount);
    // Rooms 0..count-1 joined in order, no draw. A level always has a room: a count below 1 gives one.
    static LevelData GenerateChainedLocations(std::int32_t count);
    // A random tree of rooms (at least one).
    static LevelData GenerateRandomLocations(Sys::IRandom& random, std::int32_t count);
    // The level of a graph: one Next() per room for its seed, rooms in order; then the corridors in
    // the graph's order, so each room's links follow that order.
    static std::shared_ptr<Level> Convert(Sys::IRandom& random, Tidewell::IWorld& world, const LevelData& map);
    // A converted chain with the chained content.
    static std::shared_ptr<Level> GenerateChain(Sys::IRandom& random, Tidewell::IWorld& world, std::int32_t locationsCount,
                                                std::int32_t encountersCount, Resources::EBattleKind kind);

    // A pack of the list (one Next(count) over those the filter accepts, all when it accepts none)
    // and its creatures, with the pack's rewards; nothing and the Error "Generation failed" without
    // packs.
    static std::pair<std::vector<std::shared_ptr<Resources::Creature>>, std::shared_ptr<Resources::RewardsPack>>
    GenerateEnemies(Sys::IRandom& random, const Sys::Array<std::shared_ptr<Resources::CreaturesPack>>& creaturePacks,
                    const Resources::CreaturesPackFilter& filter);
    // Range(MinAmount, MaxAmount + 1) distinct spawns by weight, starting over when the weights are
    // used up; every spawn when that count is 0.
    static std::vector<std::shared_ptr<Resources::Creature>> GenerateEnemies(Sys::IRandom& random,
                                                                             const Resources::CreaturesPack& creaturesPack);
};

// The content of a chained level: the start in the first room, the way down in the last, and the
// encounters from the middle outwards (m, m + 1, m - 1, m + 2, ...) until the count is placed or an
// index reaches the end. No draw.
class ContentGeneratorChained {
public:
    ContentGeneratorChained() = delete;

    static void Generate(Level& level, Tidewell::IWorld& world, std::int32_t encountersCount,
                         Resources::EBattleKind kind);
};

} // namespace Raid
