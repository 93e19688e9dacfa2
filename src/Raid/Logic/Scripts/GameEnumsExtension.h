#pragma once
// The raid's flag tests.

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid {

class GameEnumsExtension {
public:
    GameEnumsExtension() = delete;

    // True when the two values share a bit, in the enumeration's own width.
    template <Sys::FlagEnum E>
    static constexpr bool IsAnySet(E mask, E flags) noexcept
    {
        return Sys::FlagOperators::HasAnyFlag(mask, flags);
    }

    // Items of the live-ops dungeons: daily dungeon, dragon heart, arena and shard hunt.
    static bool IsLiveOpsItem(Resources::EDungeonKind source) noexcept;
};

} // namespace Raid
