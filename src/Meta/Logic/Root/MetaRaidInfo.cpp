/*
 * Records one raid at a time by overwriting whole values: the start call fills every field from
 * the command, the wallet and statistics updates replace their field, and the finish call resets
 * all but the last dungeon. The `_dungeon` pointer doubles as the in-progress flag, so the reward
 * expansion and the star calculation both depend on it being set first. Each successful change
 * ends with `IsDirty(true)`.
 */
#include "Meta/Logic/Root/MetaRaidInfo.h"

#include <cmath>

#include "Meta/Logic/Root/MetaCommands.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::MetaRaidInfo, "Vorlenmark.Meta.MetaRaidInfo")
{
    using R = Meta::MetaRaidInfo;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_act", &R::_act).NonPublic().SerializeField();
    t.Field("_dungeonKind", &R::_dungeonKind).NonPublic().SerializeField();
    t.Field("_dungeon", &R::_dungeon).NonPublic().SerializeField();
    t.Field("_raidId", &R::_raidId).NonPublic().SerializeField();
    t.Field("_fingerPrint", &R::_fingerPrint).NonPublic().SerializeField();
    t.Field("_dungeonLast", &R::_dungeonLast).NonPublic().SerializeField();
    t.Field("_raidItems", &R::_raidItems).NonPublic().SerializeField();
    t.Field("_stats", &R::_stats).NonPublic().SerializeField();
    // Stored next to `_raidItems` so that the once-per-raid rule still holds after the record is
    // saved and loaded.
    t.Field("_isRaidItemsExpanded", &R::_isRaidItemsExpanded).NonPublic().SerializeField();
}

namespace Meta {

using Raid::EPlayerCreationFlag;

EPlayerCreationFlag CreateRaidParams::Flags() const noexcept
{
    auto flags = EPlayerCreationFlag::None;
    if (IsRaidLoaded)
        flags = flags | EPlayerCreationFlag::RaidLoaded;
    // One parameter sets two bits, because relics and potions have separate creation flags.
    if (IgnoreStartingRelicAndPotions)
        flags = flags | EPlayerCreationFlag::IgnoreStartingRelics | EPlayerCreationFlag::IgnoreStartingPotions;
    if (IgnoreStartingEquipments)
        flags = flags | EPlayerCreationFlag::IgnoreStartingEquipments;
    return flags;
}

MetaRaidInfo::MetaRaidInfo(Sys::Blank b) noexcept : WorldObject(b), _fingerPrint(0), _isRaidItemsExpanded(false) {}
MetaRaidInfo::MetaRaidInfo(Tidewell::IWorld& world) : WorldObject(world) {}
MetaRaidInfo::~MetaRaidInfo() = default;

void MetaRaidInfo::OnStartRaid(const StartRaidCommand& cmd, std::shared_ptr<Resources::Act> actData)
{
    _raidId = cmd.RaidId;
    _fingerPrint = cmd.RaidFingerPrint;
    _dungeonKind = cmd.Kind;
    _dungeon = cmd.Dungeon;
    _act = std::move(actData);
    // Set at the start, so during a raid it equals `_dungeon` and the finish has nothing to copy.
    _dungeonLast = cmd.Dungeon;
    _stats = Raid::Statistics();
    _raidItems = Items_t();
    _isRaidItemsExpanded = false;
    IsDirty(true);
}

void MetaRaidInfo::OnFinishRaid()
{
    _raidId.clear();
    _fingerPrint = 0;
    _dungeonKind = Raid::Resources::EDungeonKind::None;
    _dungeon = nullptr;
    _act = nullptr;
    _stats = Raid::Statistics();
    _raidItems = Items_t();
    _isRaidItemsExpanded = false;
    IsDirty(true);
}

bool MetaRaidInfo::OnUpdateRaidWallet(const Items_t& items)
{
    // Replaces the whole dictionary instead of merging, so an entry absent from `items`
    // disappears. The expanded flag is left as it is.
    _raidItems = items;
    IsDirty(true);
    return true;
}

bool MetaRaidInfo::OnUpdateRaidStats(const Raid::Statistics& stats)
{
    _stats = stats;
    IsDirty(true);
    return true;
}

bool MetaRaidInfo::IncreaseRaidReward(float expandCoeff)
{
    // The negated comparison also rejects NaN, which a plain `expandCoeff < 1` would let through.
    if (!(expandCoeff >= 1) || _isRaidItemsExpanded || !WasRaid())
        return false;
    Items_t expanded;
    for (const auto& [entry, amount] : _raidItems) {
        // An amount of 7 with a factor of 1.5 gives 10.5 and is stored as 11. A result beyond the
        // 32-bit range is clamped by the saturating cast.
        const float scaled = static_cast<float>(amount) * expandCoeff;
        expanded.Set(entry, Common::Resources::CurrencyEntry::IsShardHuntPoint(entry.Type)
                                ? amount
                                : Sys::SaturatingCast<std::int32_t>(static_cast<double>(std::ceil(scaled))));
    }
    _raidItems = std::move(expanded);
    _isRaidItemsExpanded = true;
    IsDirty(true);
    return true;
}

Resources::ActDungeon::EStars MetaRaidInfo::CalculateCurrentStars(Raid::ELeave leaveType) const
{
    // Casting a null pointer gives null, so this one test covers both a missing dungeon and one of
    // another type.
    const auto dungeon = std::dynamic_pointer_cast<Resources::ActDungeon>(_dungeon);
    return dungeon ? dungeon->CalculateStars(leaveType, _stats) : Resources::ActDungeon::EStars::Zero;
}

} // namespace Meta
