#pragma once
// The generator of a raid's levels and enemies: the root is constructed with one and the battle
// asks it for the enemies of an encounter; the level folder and the root implement it.

#include <cstdint>
#include <memory>

#include "Raid/Logic/Resources/EncounterGeneration.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Tidewell {
class IWorld;
} // namespace Tidewell

namespace Raid::Resources {
class EncounterGenerationOptions;
class LevelGenerationOptions;
} // namespace Raid::Resources

namespace Raid {

class Level;

// The generator of a raid kind's levels and enemies, handed to the root at construction.
class IContentGenerator {
public:
    virtual ~IContentGenerator() = default;

    // The number of levels of the dungeon.
    virtual std::int32_t DepthMax() const = 0;
    // A new level with rooms, corridors and content; draws only from `random`.
    virtual std::shared_ptr<Level> GenerateLevel(Sys::IRandom& random, Tidewell::IWorld& world,
                                                 const std::shared_ptr<Resources::LevelGenerationOptions>& data,
                                                 std::int32_t encounter) = 0;
    // The battle kind, creatures and rewards of an encounter; draws only from `random`.
    virtual Resources::EncounterCreaturesInfo GenerateEnemies(
        Sys::IRandom& random, const std::shared_ptr<Resources::EncounterGenerationOptions>& encounters,
        const EncounterInfo& info, std::int32_t encounter) = 0;
    // The set-up of a depth (0-based); none beyond the last level.
    virtual std::shared_ptr<Resources::LevelGenerationOptions> GetLevel(std::int32_t depth) const = 0;
};

} // namespace Raid
