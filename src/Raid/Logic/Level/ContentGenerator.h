#pragma once
// What every room of a new level holds: the start and the way down, camps and dragon altars, stalls,
// events, treasures, battles and the battles that offer a buff afterwards; and the one room of an
// arena level.
//
// The choices rest on path lengths between rooms and on draws from the level generator, in this
// order after those of the room graph: one Range for the start room and one weighted choice for the
// exit (only with two or more candidate rooms); the shuffle of the empty rooms; when camps are
// placed, one Next() per empty room, then one Range per dragon altar placed at random; the shuffle
// of the battle rooms (when the level has encounters). Nothing else draws.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Raid/Logic/Resources/RaidEnums.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Tidewell {
class IWorld;
} // namespace Tidewell

namespace Raid::Resources {
class LevelGenerationOptions;
} // namespace Raid::Resources

namespace Raid {

class Level;
class Location;

class ContentGeneratorFinal {
public:
    using Rooms = std::vector<std::shared_ptr<Location>>;
    // (rooms taken so far, a room) -> whether the room may be taken.
    using CheckFunc = std::function<bool(const Rooms& created, const Location& location)>;

    ContentGeneratorFinal() = delete;

    // Types the rooms of `level` in place; `encounter` is the player's count of encounters so far.
    static void Generate(Level& level, Tidewell::IWorld& world, Sys::IRandom& random,
                         const Resources::LevelGenerationOptions& data, std::int32_t encounter);
    // Gives up to n rooms of `empty`, in list order, a marker of `type` (a room the check refuses is
    // passed over) and removes them from the list.
    static void GenerateTypedLocations(Tidewell::IWorld& world, Rooms& empty, std::int32_t n, Resources::ELocation type,
                                       const CheckFunc& checkFunc);
    // No room of `created` is a neighbour of `location`.
    static bool CheckForTreasure(const Rooms& created, const Location& location);
    // One Next() per index first, then action(item, index) in ascending order of the draws (equal
    // draws in index order).
    static void RandomEnumerate(const Rooms& list, const std::function<void(const std::shared_ptr<Location>&, std::size_t)>& action,
                                Sys::IRandom& random);
};

class ContentGeneratorArena {
public:
    ContentGeneratorArena() = delete;

    // The first room gets the start; the last the arena and an immediate way out. No draw.
    static void Generate(Level& level, Tidewell::IWorld& world);
};

} // namespace Raid
