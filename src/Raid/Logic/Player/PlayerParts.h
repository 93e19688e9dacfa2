#pragma once
// The companions of a raid player: its status (ids, flags, counters, the mirrors of the meta
// world's balances), its state (health, strength, potion slots), the holder of its statistics and
// its creation data with the loot tables derived from it. Each is a world object of its own, owned
// by the player. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Player/Statistics.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid {

class CreatureFighter;

enum class EPlayerFlags : std::int32_t {
    None = 0,
    AllowDebug = 1,
    Joined = 2,
    IsBot = 4,
    DisableRest = 8,
    DisableHealing = 16,
    DisableSmite = 32,
    WalletExpanded = 64,
    Dead = 128,
    AutoLeaveOnDeath = 256,
    ImmediateLeave = 512,
    DisableLoot = 1024,
    CritterclashEvents = 2048,
};
SYS_TYPE_OF(EPlayerFlags);
SYS_FLAG_ENUM(EPlayerFlags);

// How a player left the raid; None while in it.
enum class ELeave : std::int32_t { None = 0, Dead = 1, Escaped = 2, Half = 3, Full = 4, ToVillage = 5, Technical = 6 };
SYS_TYPE_OF(ELeave);

class PlayerStatus final : public Tidewell::WorldObject {
    SYS_OBJECT(PlayerStatus)

public:
    explicit PlayerStatus(Sys::Blank b) noexcept;
    PlayerStatus(Tidewell::IWorld& world, std::uint32_t playerId, std::uint32_t team, EPlayerFlags flags,
                 const PlayerCreationData& data, std::int32_t silverMeta, std::int32_t goldMeta, std::int32_t energyMeta);

    std::uint32_t PlayerId() const noexcept { return _playerId; }
    std::uint32_t Team() const noexcept { return _team; }
    EPlayerFlags Flags() const noexcept { return _flags; }
    void Flags(EPlayerFlags value) { Set(_flags, value); }
    bool HasFlag(EPlayerFlags flag) const noexcept { return HasAnyFlag(_flags, flag); }
    // Sets or clears the bits and marks the status changed.
    void SetFlag(EPlayerFlags flag, bool value);
    static void SetFlag(EPlayerFlags& flags, EPlayerFlags flag, bool value) noexcept;

    bool IsJoined() const noexcept { return HasFlag(EPlayerFlags::Joined); }
    void IsJoined(bool value) { SetFlag(EPlayerFlags::Joined, value); }
    bool IsWalletExpanded() const noexcept { return HasFlag(EPlayerFlags::WalletExpanded); }
    void IsWalletExpanded(bool value) { SetFlag(EPlayerFlags::WalletExpanded, value); }
    bool IsDead() const noexcept { return HasFlag(EPlayerFlags::Dead); }
    void IsDead(bool value) { SetFlag(EPlayerFlags::Dead, value); }
    bool HasCritterclashEvents() const noexcept { return HasFlag(EPlayerFlags::CritterclashEvents); }
    void HasCritterclashEvents(bool value) { SetFlag(EPlayerFlags::CritterclashEvents, value); }

    std::int32_t MaxDepth() const noexcept { return _maxDepth; }
    void MaxDepth(std::int32_t value) { Set(_maxDepth, value); }
    std::int32_t HexReRolls() const noexcept { return _hexReRolls; }
    void HexReRolls(std::int32_t value) { Set(_hexReRolls, value); }
    std::int32_t FreeHexReRolls() const noexcept { return _freeHexReRolls; }
    void FreeHexReRolls(std::int32_t value) { Set(_freeHexReRolls, value); }
    std::int32_t EnchantmentsReRolls() const noexcept { return _enchantmentsReRolls; }
    void EnchantmentsReRolls(std::int32_t value) { Set(_enchantmentsReRolls, value); }
    std::int32_t FreeEnchantmentsReRolls() const noexcept { return _freeEnchantmentsReRolls; }
    void FreeEnchantmentsReRolls(std::int32_t value) { Set(_freeEnchantmentsReRolls, value); }
    std::int32_t EnergyRestorePrice() const noexcept { return _energyRestorePrice; }
    void EnergyRestorePrice(std::int32_t value) { Set(_energyRestorePrice, value); }
    std::int32_t Resurrects() const noexcept { return _resurrects; }
    void Resurrects(std::int32_t value) { Set(_resurrects, value); }
    std::int32_t ResurrectsFree() const noexcept { return _resurrectsFree; }
    void ResurrectsFree(std::int32_t value) { Set(_resurrectsFree, value); }
    ELeave Leaved() const noexcept { return _leaved; }
    void Leaved(ELeave value) { Set(_leaved, value); }
    bool IsLeaved() const noexcept { return _leaved != ELeave::None; }
    std::int32_t GoldMeta() const noexcept { return _goldMeta; }
    void GoldMeta(std::int32_t value) { Set(_goldMeta, value); }
    std::int32_t SilverMeta() const noexcept { return _silverMeta; }
    void SilverMeta(std::int32_t value) { Set(_silverMeta, value); }
    std::int32_t EnergyMeta() const noexcept { return _energyMeta; }
    void EnergyMeta(std::int32_t value) { Set(_energyMeta, value); }
    std::int32_t EnchantmentUnlock() const noexcept { return _enchantmentUnlock; }
    void EnchantmentUnlock(std::int32_t value) { Set(_enchantmentUnlock, value); }

    // The meta world's balances as the raid mirrors them.
    void SyncResources(std::int32_t silver, std::int32_t gold, std::int32_t energy);

private:
    std::uint32_t _playerId = 0;
    EPlayerFlags _flags = EPlayerFlags::None;
    std::uint32_t _team = 0;
    std::int32_t _maxDepth = 0;
    std::int32_t _hexReRolls = 0;
    std::int32_t _freeHexReRolls = 0;
    std::int32_t _enchantmentsReRolls = 0;
    std::int32_t _freeEnchantmentsReRolls = 0;
    std::int32_t _energyRestorePrice = 0;
    std::int32_t _resurrects = 0;
    std::int32_t _resurrectsFree = 0;
    ELeave _leaved = ELeave::None;
    std::int32_t _goldMeta = 0;
    std::int32_t _silverMeta = 0;
    std::int32_t _energyMeta = 0;
    std::int32_t _enchantmentUnlock = 0;
};

class PlayerState final : public Tidewell::WorldObject {
    SYS_OBJECT(PlayerState)

public:
    explicit PlayerState(Sys::Blank b) noexcept : WorldObject(b), _strengthBase(0), _health(0), _healthMax(0), _potionsMax(0) {}
    // Health starts at the maximum.
    PlayerState(Tidewell::IWorld& world, std::int32_t healthMax, std::int32_t potionsMax);

    std::int32_t StrengthBase() const noexcept { return _strengthBase; }
    std::int32_t Health() const noexcept { return _health; }
    std::int32_t HealthMax() const noexcept { return _healthMax; }
    float HealthCoeff() const noexcept;
    std::int32_t PotionsMax() const noexcept { return _potionsMax; }
    void PotionsMax(std::int32_t value) { Set(_potionsMax, value); }

    // Each answers the change applied and marks the state only when it is not 0. Health may go
    // below 0; a lower maximum lowers the health to it.
    std::int32_t ChangeHealth(std::int32_t change);
    std::int32_t ChangeHealthMax(std::int32_t change);
    std::int32_t ChangeStrengthBase(std::int32_t change);

private:
    std::int32_t _strengthBase = 0;
    std::int32_t _health = 0;
    std::int32_t _healthMax = 0;
    std::int32_t _potionsMax = 0;
};

// The holder of the player's statistics record: every change marks it.
class PlayerStats final : public Tidewell::WorldObject {
    SYS_OBJECT(PlayerStats)

public:
    explicit PlayerStats(Sys::Blank b) noexcept : WorldObject(b) {}
    explicit PlayerStats(Tidewell::IWorld& world) : WorldObject(world) {}

    const Statistics& Value() const noexcept { return _stats; }

    void AddWin();
    void AddOwnDeath();
    void AddShowDialog(const std::shared_ptr<Common::Resources::VillageCharacter>& character, std::int32_t index);
    void AddCardsDrop(Resources::EBattleKind battleKind, std::vector<std::shared_ptr<Resources::Card>> cards);
    void AddHeal(const std::shared_ptr<Resources::RarityItem>& item, std::int32_t amount);
    void AddCardUpgraded(const std::shared_ptr<Resources::Card>& card);
    void AddCardUsed(const std::shared_ptr<Resources::Card>& card);
    void AddBuffApplied(const std::shared_ptr<Resources::Buff>& buff, bool onEnemy);
    void AddRelicFound(const std::shared_ptr<PlayerRelicEntry>& entry);
    void AddPotionUsed(const std::shared_ptr<PlayerPotionEntry>& entry);
    // By the creature's battle kind, then by its data.
    void AddCreatureKill(const CreatureFighter& creature);
    void AddSpend(Common::Resources::ECurrency kind, std::uint32_t amount);
    void AddDroppedCard(const std::shared_ptr<Resources::Card>& card);
    void AddDroppedRelic(const std::shared_ptr<Resources::Relic>& relic);
    void AddDroppedPotion(const std::shared_ptr<Resources::Potion>& potion);

    std::uint32_t SilverSpent() const { return _stats.SilverSpent(); }
    void SilverSpent(std::uint32_t value);
    std::int32_t EncounterCounter() const noexcept { return _stats.EncounterCounter; }
    void EncounterCounter(std::int32_t value);
    std::uint32_t RoomsExplored() const noexcept { return _stats.RoomsExplored; }
    void RoomsExplored(std::uint32_t value);
    std::uint32_t LevelMaxReached() const noexcept { return _stats.LevelMaxReached; }
    void LevelMaxReached(std::uint32_t value);
    std::uint32_t TotalRoomsInDungeon() const noexcept { return _stats.TotalRoomsInDungeon; }
    void TotalRoomsInDungeon(std::uint32_t value);
    std::uint32_t TimeSpentInSeconds() const noexcept { return _stats.TimeSpentInSeconds; }
    void TimeSpentInSeconds(std::uint32_t value);

    bool IsCardDroppedInLastBattle(Resources::EBattleKind battleKind, const std::shared_ptr<Resources::Card>& card) const
    {
        return _stats.IsCardDroppedInLastBattle(battleKind, card);
    }
    bool IsCardDropped(const std::shared_ptr<Resources::Card>& card) const;
    bool IsPotionDropped(const std::shared_ptr<Resources::Potion>& potion) const;
    bool IsRelicDropped(const std::shared_ptr<Resources::Relic>& relic) const;

private:
    // Changes the record, then marks the holder.
    template <class F>
    void Change(F&& change)
    {
        change(_stats);
        IsDirty(true);
    }

    Statistics _stats;
};

// The creation record a player was made with, and the loot tables by rarity derived from it. Only
// the record is stored; Initialize derives the tables again after a load.
class PlayerData final : public Tidewell::WorldObject {
    SYS_OBJECT(PlayerData)

public:
    template <class Info>
    using ByRarity = Sys::Dictionary<Common::Resources::ERarity, std::vector<std::shared_ptr<Info>>>;

    explicit PlayerData(Sys::Blank b) noexcept;
    PlayerData(Tidewell::IWorld& world, const PlayerCreationData& data);
    ~PlayerData() override;

    void Initialize();

    const PlayerCreationData& Data() const noexcept { return _data; }
    const ByRarity<PlayerCardInfo>& LootCardsByRarity() const noexcept { return _cardsLoot; }
    const ByRarity<PlayerPotionInfo>& LootPotionsByRarity() const noexcept { return _potionsLoot; }
    const ByRarity<PlayerRelicInfo>& LootRelicsByRarity() const noexcept { return _relicsLoot; }
    const ByRarity<PlayerCardInfo>& ColorlessCardsByRarity() const noexcept { return _cardsColorless; }

    // The items by their rarity, in order of first appearance; infos without an item are skipped.
    template <class Info>
    static ByRarity<Info> SplitByRarity(const Sys::Array<std::shared_ptr<Info>>& infos)
    {
        ByRarity<Info> result;
        for (const auto& info : infos) {
            if (!info || !info->Item)
                continue;
            auto* list = result.Find(info->Item->Rarity);
            if (list == nullptr) {
                result.Add(info->Item->Rarity, {});
                list = result.Find(info->Item->Rarity);
            }
            list->push_back(info);
        }
        return result;
    }
    // The first level given for a card wins; a conflicting later one is logged.
    void FillAllowedUpgrades(const Sys::Array<std::shared_ptr<PlayerCardInfo>>& cards);
    // 0 for a card without entry.
    std::int32_t GetUpgradeAllowed(const std::shared_ptr<Resources::Card>& card) const;
    bool IsCardDropInMaxPriority(const std::shared_ptr<Resources::Card>& card) const;
    bool IsPotionDropInMaxPriority(const std::shared_ptr<Resources::Potion>& potion) const;
    bool IsRelicDropInMaxPriority(const std::shared_ptr<Resources::Relic>& relic) const;

    // "cards/relics/potions" of the deck and of the loot; the colorless card count.
    std::string DeckStats() const;
    std::string LootStats() const;
    std::string OtherStats() const;

private:
    PlayerCreationData _data;
    ByRarity<PlayerPotionInfo> _potionsLoot;
    ByRarity<PlayerRelicInfo> _relicsLoot;
    ByRarity<PlayerCardInfo> _cardsLoot;
    ByRarity<PlayerCardInfo> _cardsColorless;
    Sys::Dictionary<std::shared_ptr<Resources::Card>, std::int32_t> _cardsUpgradesAllowed;
};

} // namespace Raid
