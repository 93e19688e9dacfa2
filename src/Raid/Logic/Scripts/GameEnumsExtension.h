#pragma once
// The raid's flag tests.

#include <type_traits>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleObjects.h"

namespace Raid {

// Flag enumerations that IsAnySet accepts. An enumeration defined elsewhere joins with a
// specialisation next to its definition:
//     template <> inline constexpr bool IsRaidFlagEnum<EFighterFlag> = true;
template <class E>
inline constexpr bool IsRaidFlagEnum = false;

template <> inline constexpr bool IsRaidFlagEnum<Resources::ECardFlag> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::ETarget> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::ECardTypeFlags> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::EBuffFlag> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::EIntent> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::EDeckFlags> = true;
template <> inline constexpr bool IsRaidFlagEnum<EDamageModifier> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::ELocationFilter> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::ERelicFlag> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::EPotionFlag> = true;
template <> inline constexpr bool IsRaidFlagEnum<Resources::ECreatureFlags> = true;

class GameEnumsExtension {
public:
    GameEnumsExtension() = delete;

    // True when the two values share a bit, in the enumeration's own width.
    template <class E>
        requires(std::is_enum_v<E> && IsRaidFlagEnum<E>)
    static constexpr bool IsAnySet(E mask, E flags) noexcept
    {
        using U = std::underlying_type_t<E>;
        return static_cast<U>(static_cast<U>(mask) & static_cast<U>(flags)) != 0;
    }

    // Items of the live-ops dungeons: daily dungeon, dragon heart, arena and shard hunt.
    static bool IsLiveOpsItem(Resources::EDungeonKind source) noexcept;
};

} // namespace Raid
