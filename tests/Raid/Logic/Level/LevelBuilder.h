#pragma once
// Levels of a shape a test gives: rooms, each with its content kinds, and corridors between them,
// built in the order level generation builds them (rooms, corridors, the level, then content).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Raid/Logic/Level/Level.h"

namespace RaidWorld {

using Raid::Resources::ELocation;

// A room's content: a typed marker, a passage (PassageUp, PassageDown, Unknown for the raid's
// exit), an encounter or an arena.
using RoomShape = std::vector<ELocation>;

struct LevelShape {
    std::vector<RoomShape> rooms;
    std::vector<std::pair<std::size_t, std::size_t>> corridors;

    // A chain of the rooms in order.
    static LevelShape Chain(std::vector<RoomShape> rooms)
    {
        LevelShape shape;
        for (std::size_t i = 1; i < rooms.size(); ++i)
            shape.corridors.emplace_back(i - 1, i);
        shape.rooms = std::move(rooms);
        return shape;
    }
};

inline std::shared_ptr<Raid::LocationObject> MakeContent(Tidewell::IWorld& world, ELocation kind)
{
    switch (kind) {
    case ELocation::PassageUp:
        return Tidewell::MakeObject<Raid::Passage>(world, Raid::Passage::EType::Up);
    case ELocation::PassageDown:
        return Tidewell::MakeObject<Raid::Passage>(world, Raid::Passage::EType::Down);
    case ELocation::Unknown:
        return Tidewell::MakeObject<Raid::Passage>(world, Raid::Passage::EType::Immediate);
    case ELocation::Encounter:
        return Tidewell::MakeObject<Raid::Encounter>(
            world, Sys::Array<Raid::Resources::EBattleKind>{Raid::Resources::EBattleKind::Normal}, nullptr);
    case ELocation::Arena:
        return Tidewell::MakeObject<Raid::Arena>(world);
    default:
        return Tidewell::MakeObject<Raid::TypedLocationObject>(world, kind);
    }
}

// Each room's seed comes from `seed` (level generation draws it from its generator).
inline std::shared_ptr<Raid::Level> BuildLevel(Tidewell::IWorld& world, const LevelShape& shape,
                                               const std::function<std::int32_t()>& seed = {})
{
    Sys::Array<Raid::LocationPtr> rooms(shape.rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i)
        rooms[i] = Tidewell::MakeObject<Raid::Location>(world, seed ? seed() : static_cast<std::int32_t>(i));
    for (const auto& [a, b] : shape.corridors)
        (void)Tidewell::MakeObject<Raid::Corridor>(world, rooms[a], rooms[b]);
    auto level = Tidewell::MakeObject<Raid::Level>(world, rooms);
    for (std::size_t i = 0; i < rooms.size(); ++i)
        for (const ELocation kind : shape.rooms[i])
            rooms[i]->AddContent(MakeContent(world, kind));
    return level;
}

} // namespace RaidWorld
