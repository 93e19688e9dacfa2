/*
 * Implements the parts that hold a raid player's own data: flags and mirrored balances, health and
 * strength, statistics, and the creation record with its lookups. Writes end by marking the part
 * dirty, either directly or through PlayerStats::Change, so code that bypasses these methods must
 * do the marking itself. The numeric changes go through StatUtils::ChangeStat with a range per
 * stat and answer what was really applied, which Player relies on for its events and payments.
 * PlayerData differs: its tables are derived from the stored record, so Initialize has to run
 * before any lookup. The registrations at the end list the fields that are serialized.
 */
#include "Raid/Logic/Player/PlayerParts.h"

#include <algorithm>
#include <limits>

#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/StatUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

// Lower bound for health, which lets a hit push it below 0 instead of stopping there.
constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();

// Compares pointers, not contents: an equal item held in another object is not found. A null item
// answers false even if the list holds a null entry.
template <class T>
bool Contains(const Sys::Array<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    return item && std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
bool Contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    return item && std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// ---- PlayerStatus ----

PlayerStatus::PlayerStatus(Sys::Blank b) noexcept : WorldObject(b), _leaved(ELeave::None) {}

// Only the restore price is taken from the creation data; the counters not listed here start at
// the header's 0. The balances come in the order silver, gold, energy, and since all three have
// the same type, a swapped call still compiles.
PlayerStatus::PlayerStatus(Tidewell::IWorld& world, std::uint32_t playerId, std::uint32_t team, EPlayerFlags flags,
                           const PlayerCreationData& data, std::int32_t silverMeta, std::int32_t goldMeta,
                           std::int32_t energyMeta)
    : WorldObject(world), _playerId(playerId), _flags(flags), _team(team), _energyRestorePrice(data.EnergyRestorePrice),
      _goldMeta(goldMeta), _silverMeta(silverMeta), _energyMeta(energyMeta)
{
}

// Works on any flags variable and marks nothing, so a caller that passes stored flags must mark
// the owner. Clearing keeps the other bits: 3 (AllowDebug and Joined) without Joined is 3 & ~2 =
// 1.
void PlayerStatus::SetFlag(EPlayerFlags& flags, EPlayerFlags flag, bool value) noexcept
{
    flags = value ? flags | flag : flags & ~flag;
}

void PlayerStatus::SetFlag(EPlayerFlags flag, bool value)
{
    SetFlag(_flags, flag, value);
    // Marks the status even when the bit already had this value.
    IsDirty(true);
}

// Writes the three fields directly and marks once, so the mirrors change as one update. The values
// replace the old balances; they are not added to them.
void PlayerStatus::SyncResources(std::int32_t silver, std::int32_t gold, std::int32_t energy)
{
    _silverMeta = silver;
    _goldMeta = gold;
    _energyMeta = energy;
    IsDirty(true);
}

// ---- PlayerState ----

PlayerState::PlayerState(Tidewell::IWorld& world, std::int32_t healthMax, std::int32_t potionsMax)
    : WorldObject(world), _health(healthMax), _healthMax(healthMax), _potionsMax(potionsMax)
{
}

// Follows health below 0, so -5 of 20 gives -0.25; callers that need a 0 to 1 range must clamp.
// Both sides are cast first because integer division would give 0 for any partial health.
float PlayerState::HealthCoeff() const noexcept { return static_cast<float>(_health) / static_cast<float>(_healthMax); }

std::int32_t PlayerState::ChangeHealth(std::int32_t change)
{
    // The upper bound is the current maximum, so healing by 20 at 45 of 50 applies only 5.
    const std::int32_t applied = StatUtils::ChangeStat(_health, change, IntMin, _healthMax);
    if (applied != 0)
        IsDirty(true);
    return applied;
}

// The maximum never drops below 1 through this method, which keeps HealthCoeff's divisor positive.
// The answer covers the maximum alone: at 50 of 50, a change of -20 gives 30 of 30 and answers
// -20, without telling that health fell too.
std::int32_t PlayerState::ChangeHealthMax(std::int32_t change)
{
    const std::int32_t applied = StatUtils::ChangeStat(_healthMax, change, 1, IntMax);
    // Health is only cut here, never raised; Player::ChangeStatInternal adds the matching health
    // when the maximum grows.
    if (_health > _healthMax)
        _health = _healthMax;
    if (applied != 0)
        IsDirty(true);
    return applied;
}

std::int32_t PlayerState::ChangeStrengthBase(std::int32_t change)
{
    // Strength stops at 0, unlike health, so a larger reduction is applied only in part.
    const std::int32_t applied = StatUtils::ChangeStat(_strengthBase, change, 0, IntMax);
    if (applied != 0)
        IsDirty(true);
    return applied;
}

// ---- PlayerStats ----

void PlayerStats::AddWin()
{
    Change([](Statistics& s) { ++s.Wins; });
}
void PlayerStats::AddOwnDeath()
{
    Change([](Statistics& s) { ++s.Deaths; });
}
void PlayerStats::AddShowDialog(const std::shared_ptr<Common::Resources::VillageCharacter>& character, std::int32_t index)
{
    Change([&](Statistics& s) { s.AddShowedDialog(character, index); });
}
// The cards are taken by value so that the lambda can move them into the record. Capturing them by
// reference is fine because Change runs the lambda before it returns.
void PlayerStats::AddCardsDrop(Resources::EBattleKind battleKind, std::vector<std::shared_ptr<Resources::Card>> cards)
{
    Change([&](Statistics& s) { s.AddLastBattleCardsDrop(battleKind, std::move(cards)); });
}
// Player passes the health really gained, not the amount asked for, and only when that is at least
// 1.
void PlayerStats::AddHeal(const std::shared_ptr<Resources::RarityItem>& item, std::int32_t amount)
{
    Change([&](Statistics& s) { s.AddHeal(item, amount); });
}
void PlayerStats::AddCardUpgraded(const std::shared_ptr<Resources::Card>& card)
{
    Change([&](Statistics& s) { s.AddCardUpgraded(card); });
}
void PlayerStats::AddCardUsed(const std::shared_ptr<Resources::Card>& card)
{
    Change([&](Statistics& s) { s.AddCardUsed(card); });
}
void PlayerStats::AddBuffApplied(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy)
{
    Change([&](Statistics& s) { s.AddBuffApplied(buff, onEnemy); });
}
void PlayerStats::AddRelicFound(const std::shared_ptr<PlayerRelicEntry>& entry)
{
    Change([&](Statistics& s) { s.AddRelicFound(entry); });
}
void PlayerStats::AddPotionUsed(const std::shared_ptr<PlayerPotionEntry>& entry)
{
    Change([&](Statistics& s) { s.AddPotionUsed(entry); });
}
// Takes the creature's data once, before the change, and uses it both for the kind counter and for
// the kill entry.
void PlayerStats::AddCreatureKill(const CreatureFighter& creature)
{
    const std::shared_ptr<Resources::Creature> data = creature.Data();
    Change([&](Statistics& s) {
        // Leaves only the lambda: nothing is counted, but Change still marks the holder
        // afterwards.
        if (!data)
            return;
        switch (data->Kind) {
        case Resources::EBattleKind::Normal:
            ++s.EnemiesNormalKilled;
            break;
        case Resources::EBattleKind::Elite:
            ++s.EnemiesEliteKilled;
            break;
        case Resources::EBattleKind::Boss:
            ++s.EnemiesBossKilled;
            break;
        // Other kinds raise no counter of their own, yet the kill is still recorded below.
        default:
            break;
        }
        s.AddKill(data);
    });
}
void PlayerStats::AddSpend(Common::Resources::ECurrency kind, std::uint32_t amount)
{
    Change([&](Statistics& s) { s.AddSpend(kind, amount); });
}
void PlayerStats::AddDroppedCard(const std::shared_ptr<Resources::Card>& card)
{
    Change([&](Statistics& s) { s.AddDroppedCard(card); });
}
void PlayerStats::AddDroppedRelic(const std::shared_ptr<Resources::Relic>& relic)
{
    Change([&](Statistics& s) { s.AddDroppedRelic(relic); });
}
void PlayerStats::AddDroppedPotion(const std::shared_ptr<Resources::Potion>& potion)
{
    Change([&](Statistics& s) { s.AddDroppedPotion(potion); });
}
void PlayerStats::SilverSpent(std::uint32_t value)
{
    // Goes through a method of the record, while the setters below assign plain fields.
    Change([&](Statistics& s) { s.SilverSpent(value); });
}
// Replaces the value, as do the setters after it; unlike the Add methods, calling it twice with 5
// leaves 5, not 10.
void PlayerStats::EncounterCounter(std::int32_t value)
{
    Change([&](Statistics& s) { s.EncounterCounter = value; });
}
void PlayerStats::RoomsExplored(std::uint32_t value)
{
    Change([&](Statistics& s) { s.RoomsExplored = value; });
}
void PlayerStats::LevelMaxReached(std::uint32_t value)
{
    Change([&](Statistics& s) { s.LevelMaxReached = value; });
}
void PlayerStats::TotalRoomsInDungeon(std::uint32_t value)
{
    Change([&](Statistics& s) { s.TotalRoomsInDungeon = value; });
}
void PlayerStats::TimeSpentInSeconds(std::uint32_t value)
{
    Change([&](Statistics& s) { s.TimeSpentInSeconds = value; });
}
// A linear search by pointer through the record's list, so the caller must hold the same card
// object that was recorded.
bool PlayerStats::IsCardDropped(const std::shared_ptr<Resources::Card>& card) const
{
    return Contains(_stats.CardsDropped, card);
}
bool PlayerStats::IsPotionDropped(const std::shared_ptr<Resources::Potion>& potion) const
{
    return Contains(_stats.PotionsDropped, potion);
}
bool PlayerStats::IsRelicDropped(const std::shared_ptr<Resources::Relic>& relic) const
{
    return Contains(_stats.RelicsDropped, relic);
}

// ---- PlayerData ----

PlayerData::PlayerData(Sys::Blank b) noexcept : WorldObject(b) {}

// The record is copied before Initialize reads it. The blank constructor does not derive the
// tables, so a loaded object has them empty until Initialize is called.
PlayerData::PlayerData(Tidewell::IWorld& world, const PlayerCreationData& data) : WorldObject(world), _data(data)
{
    Initialize();
}

PlayerData::~PlayerData() = default;

// Can be run again: the rarity tables are replaced as a whole, and the upgrade table is cleared
// first because filling it only adds entries. Without the clearing, old levels would win over
// those of a newly loaded record.
void PlayerData::Initialize()
{
    _cardsUpgradesAllowed.Clear();
    _potionsLoot = SplitByRarity(_data.LootPotions);
    _relicsLoot = SplitByRarity(_data.LootRelics);
    _cardsColorless = SplitByRarity(_data.ColorlessCards);
    // The order of the fills decides conflicts, colorless before loot before deck. A card with
    // level 2 among the colorless cards and 3 in the deck keeps 2, and the deck's 3 is logged.
    FillAllowedUpgrades(_data.ColorlessCards);
    _cardsLoot = SplitByRarity(_data.LootCards);
    FillAllowedUpgrades(_data.LootCards);
    FillAllowedUpgrades(_data.DeckCards);
}

void PlayerData::FillAllowedUpgrades(const Sys::Array<std::shared_ptr<PlayerCardInfo>>& cards)
{
    for (const auto& info : cards) {
        // Skips the same entries as SplitByRarity, so a card missing from the rarity tables for
        // this reason gets no level either.
        if (!info || !info->Item)
            continue;
        const std::int32_t* stored = _cardsUpgradesAllowed.Find(info->Item);
        // A repeated card with the same level passes silently. In the message, "actual" is the
        // level kept and "expected" the later one that was dropped.
        if (stored == nullptr)
            _cardsUpgradesAllowed.Add(info->Item, info->UpgradeAllowed);
        else if (*stored != info->UpgradeAllowed)
            Core::Log::Error(
                Sys::Format("Unexpected max upgrade (actual={0} expected={1})", *stored, info->UpgradeAllowed));
    }
}

// A missing card and a card stored with level 0 look the same to the caller.
std::int32_t PlayerData::GetUpgradeAllowed(const std::shared_ptr<Resources::Card>& card) const
{
    return _cardsUpgradesAllowed.GetValueOrDefault(card, 0);
}

bool PlayerData::IsCardDropInMaxPriority(const std::shared_ptr<Resources::Card>& card) const
{
    return Contains(_data.MaxDropPriority.Cards, card);
}
bool PlayerData::IsPotionDropInMaxPriority(const std::shared_ptr<Resources::Potion>& potion) const
{
    return Contains(_data.MaxDropPriority.Potions, potion);
}
bool PlayerData::IsRelicDropInMaxPriority(const std::shared_ptr<Resources::Relic>& relic) const
{
    return Contains(_data.MaxDropPriority.Relics, relic);
}

std::string PlayerData::DeckStats() const
{
    // Counts the raw entries, including those without an item that the tables skip. 12 cards, 3
    // relics and 2 potions give "12/3/2".
    return Sys::Format("{0}/{1}/{2}", static_cast<std::int32_t>(_data.DeckCards.size()),
                       static_cast<std::int32_t>(_data.DeckRelics.size()), static_cast<std::int32_t>(_data.DeckPotions.size()));
}

std::string PlayerData::LootStats() const
{
    return Sys::Format("{0}/{1}/{2}", static_cast<std::int32_t>(_data.LootCards.size()),
                       static_cast<std::int32_t>(_data.LootRelics.size()), static_cast<std::int32_t>(_data.LootPotions.size()));
}

std::string PlayerData::OtherStats() const
{
    return Sys::Format("{0}", static_cast<std::int32_t>(_data.ColorlessCards.size()));
}

SYS_DEFINE_TYPE_OF(EPlayerFlags, "Vorlenmark.Raid.EPlayerFlags")
{
    using E = EPlayerFlags;
    // Registered as flags because each value is a single bit and a player can hold several at
    // once.
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("AllowDebug", E::AllowDebug).Member("Joined", E::Joined).Member("IsBot", E::IsBot);
    t.Member("DisableRest", E::DisableRest).Member("DisableHealing", E::DisableHealing);
    t.Member("DisableSmite", E::DisableSmite).Member("WalletExpanded", E::WalletExpanded).Member("Dead", E::Dead);
    t.Member("AutoLeaveOnDeath", E::AutoLeaveOnDeath).Member("ImmediateLeave", E::ImmediateLeave);
    t.Member("DisableLoot", E::DisableLoot).Member("CritterclashEvents", E::CritterclashEvents);
}

SYS_DEFINE_TYPE_OF(ELeave, "Vorlenmark.Raid.ELeave")
{
    using E = ELeave;
    // Not a flag type: the values just count up, so Half (3) would be the same bits as Dead (1)
    // with Escaped (2). Compare them for equality only.
    t.Module("Raid.Logic");
    t.Member("None", E::None).Member("Dead", E::Dead).Member("Escaped", E::Escaped).Member("Half", E::Half);
    t.Member("Full", E::Full).Member("ToVillage", E::ToVillage).Member("Technical", E::Technical);
}

} // namespace Raid

using namespace Raid;

// Each private field declared in the header has a line here, so a new field needs one as well to
// be serialized. The names are string literals and do not follow when a member is renamed.
SYS_DEFINE_TYPE(Raid::PlayerStatus, "Vorlenmark.Raid.PlayerStatus")
{
    using S = PlayerStatus;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_playerId", &S::_playerId).NonPublic().SerializeField();
    t.Field("_flags", &S::_flags).NonPublic().SerializeField();
    t.Field("_team", &S::_team).NonPublic().SerializeField();
    t.Field("_maxDepth", &S::_maxDepth).NonPublic().SerializeField();
    t.Field("_hexReRolls", &S::_hexReRolls).NonPublic().SerializeField();
    t.Field("_freeHexReRolls", &S::_freeHexReRolls).NonPublic().SerializeField();
    t.Field("_enchantmentsReRolls", &S::_enchantmentsReRolls).NonPublic().SerializeField();
    t.Field("_freeEnchantmentsReRolls", &S::_freeEnchantmentsReRolls).NonPublic().SerializeField();
    t.Field("_energyRestorePrice", &S::_energyRestorePrice).NonPublic().SerializeField();
    t.Field("_resurrects", &S::_resurrects).NonPublic().SerializeField();
    t.Field("_resurrectsFree", &S::_resurrectsFree).NonPublic().SerializeField();
    t.Field("_leaved", &S::_leaved).NonPublic().SerializeField();
    t.Field("_goldMeta", &S::_goldMeta).NonPublic().SerializeField();
    t.Field("_silverMeta", &S::_silverMeta).NonPublic().SerializeField();
    t.Field("_energyMeta", &S::_energyMeta).NonPublic().SerializeField();
    t.Field("_enchantmentUnlock", &S::_enchantmentUnlock).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Raid::PlayerState, "Vorlenmark.Raid.PlayerState")
{
    using S = PlayerState;
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    t.Field("_strengthBase", &S::_strengthBase).NonPublic().SerializeField();
    t.Field("_health", &S::_health).NonPublic().SerializeField();
    t.Field("_healthMax", &S::_healthMax).NonPublic().SerializeField();
    t.Field("_potionsMax", &S::_potionsMax).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Raid::PlayerStats, "Vorlenmark.Raid.PlayerStats")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    // The whole record is one field, so what is stored inside it is decided by the registration of
    // Statistics.
    t.Field("_stats", &PlayerStats::_stats).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Raid::PlayerData, "Vorlenmark.Raid.PlayerData")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldObject>();
    // The derived tables are left out on purpose of the line above the constructor's Initialize
    // call: they can be rebuilt from this field.
    t.Field("_data", &PlayerData::_data).NonPublic().SerializeField();
}
