#pragma once
// `Player`: one participant of a raid, the whole run state of one hero in and between battles. The
// raid root creates it and keeps it in its player table by player id. It is a named-variable host:
// scripts store variables on it, and a fixed set of embedded names exposes its health, strength,
// energy and currencies to formulas.
//
// Gold, silver and energy belong to the meta world: the player mirrors the meta balances in its
// status, puts what it wins into its raid wallet and spends from the wallet first, the rest through
// its meta proxy; energy is spent only through the proxy.
//
// Ownership: the player owns its companions, items and dialogs; it names its level and room weakly
// (the root and the level own them) and its activity strongly, so an activity the root destroyed
// while the player still names it stays a valid, destroyed object. Registered "Vorlenmark.Raid.Player".
//
// Members that walk the level (rooms, levels, paths) and the type table, whose fields name the
// level and the room, are defined beside the level (Raid/Logic/Level/PlayerOnLevel.cpp); the loot
// re-roll beside the looting activities (Raid/Logic/Activities/TreasureActivities.cpp).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Raid::Resources {
class ChancedDropOptions;
class DataRoot;
class Hero;
} // namespace Raid::Resources

namespace Raid {

class ApplyCardDialogCommand;
class BattleContext;
class DeathEvent;
class Dialog;
class DialogCommand;
class IMetaProxy;
class IMetaProxyFactory;
class LeaveEvent;
class Level;
class Location;
class PlayerContext;

class Player final : public Common::WorldVariableHost, public IOwner, public Common::ICurrencyContainer {
    SYS_OBJECT(Player)

public:
    // Active time is counted in periods of this many seconds.
    static constexpr std::int32_t TickActityPeriodInSeconds = 15;

    explicit Player(Sys::Blank b) noexcept;
    // Builds the companions, binds the services, then gives the starting deck (shuffled with the
    // raid random), relics, potions and equipment of the creation data.
    Player(Tidewell::IWorld& world, std::uint32_t playerId, std::uint32_t team, EPlayerFlags flags,
           std::int32_t silverMeta, std::int32_t goldMeta, std::int32_t energyMeta,
           std::shared_ptr<BattleContext> bcontext, const PlayerCreationData& data,
           std::shared_ptr<IMetaProxyFactory> metaProxies);
    ~Player() override;

    // Binds the raid's services and the death and leave subscriptions; also after a load.
    void Initialize(std::shared_ptr<BattleContext> bcontext, std::shared_ptr<IMetaProxyFactory> metaProxies);
    // Lets go of the activity (the one reference that can close a cycle with it) when the raid is
    // torn down.
    void ReleaseLinks() noexcept;

    // "<hero name>_<player id>".
    std::string ToString() const override;

    // ---- Identity, flags and life ----
    std::uint32_t PlayerId() const noexcept { return _status ? _status->PlayerId() : 0; }
    std::uint32_t Team() const noexcept { return _status ? _status->Team() : 0; }
    EPlayerFlags Flags() const noexcept { return _status ? _status->Flags() : EPlayerFlags::None; }
    void Flags(EPlayerFlags value);
    bool IsJoined() const noexcept { return HasAnyFlag(Flags(), EPlayerFlags::Joined); }
    void IsJoined(bool value);
    bool IsWalletExpanded() const noexcept;
    bool IsBot() const noexcept;
    bool IsLootDisabled() const noexcept;
    // Health below 1 (the Dead flag follows at the next death check).
    bool IsDead() const noexcept { return Health() < 1; }
    bool IsLeaved() const noexcept { return LeaveType() != ELeave::None; }
    ELeave LeaveType() const noexcept { return _status ? _status->Leaved() : ELeave::None; }
    void LeaveType(ELeave value);
    bool IsDormant() const override;
    bool CanRest() const;
    bool CanSmite() const;

    std::int32_t Health() const noexcept { return _state ? _state->Health() : 0; }
    std::int32_t HealthMax() const noexcept;
    float HealthCoeff() const noexcept;
    std::int32_t StrengthBase() const noexcept;
    std::int32_t PotionsMax() const noexcept;
    std::int32_t Resurrects() const noexcept;
    std::int32_t ResurrectsFree() const noexcept;
    std::int32_t ResurrectsFreeMax() const;
    std::int32_t HexReRolls() const noexcept;
    std::int32_t EnchantmentsReRolls() const noexcept;

    const std::string& Nickname() const noexcept;
    const std::string& PlayerUId() const noexcept;
    const std::shared_ptr<Resources::Hero>& HData() const noexcept;
    const PlayerCreationData& Data() const noexcept;
    const std::shared_ptr<PlayerData>& PData() const noexcept { return _data; }
    const std::shared_ptr<PlayerStatus>& Status() const noexcept { return _status; }
    const std::shared_ptr<PlayerState>& State() const noexcept { return _state; }
    const std::shared_ptr<PlayerStats>& Stats() const noexcept { return _stats; }
    const std::shared_ptr<Common::Wallet>& Wallet() const noexcept { return _wallet; }
    std::shared_ptr<PlayerContext> Context() const { return _context; }
    const std::shared_ptr<BattleContext>& BContext() const noexcept { return _bcontext; }
    std::int32_t CardRemovePrice() const noexcept { return _cardRemovePrice; }
    void CardRemovePrice(std::int32_t value) { WorldObject::Set(_cardRemovePrice, value); }

    // ---- Where the player is ----
    std::shared_ptr<Raid::Location> Location() const { return _location.lock(); }
    std::shared_ptr<Raid::Level> Level() const { return _level.lock(); }
    // The same two as held, for a reader that only asks whether they are still the ones it saw.
    const std::weak_ptr<Raid::Location>& LocationRef() const noexcept { return _location; }
    const std::weak_ptr<Raid::Level>& LevelRef() const noexcept { return _level; }
    // Entering a level resets the room and the encounter counter and counts the level's rooms.
    void Level(const std::shared_ptr<Raid::Level>& value);
    const std::shared_ptr<Raid::Activity>& Activity() const noexcept { return _activity; }
    // The activity when it is a battle.
    std::shared_ptr<Raid::Battle> Battle() const;
    std::shared_ptr<Raid::DungeonInfo> DungeonInfo() const;
    std::int32_t MaxDepth() const;
    std::shared_ptr<Resources::DataRoot> DataRoot() const;
    // EnterCostRoom of the level's data; 0 without level or data.
    std::int32_t EnterRoomCost() const;
    // The energy mirror covers the level's leave cost (asked only while on a level).
    bool CanLeaveLevel() const;
    std::int32_t RoomsOnLevelTotal() const;
    std::uint32_t RoomsOnLevelExplored() const noexcept { return _roomsOnLevelExplored; }
    void RoomsOnLevelExplored(std::uint32_t value) { WorldObject::Set(_roomsOnLevelExplored, value); }
    std::int32_t EncounterCounter() const noexcept;
    void EncounterCounter(std::int32_t value);
    // (depth + 1) * 100 / MaxDepth, to the nearest integer, halves to even.
    std::int32_t PercentPassed() const;
    // The source text of wallet and meta changes: "Battle" without activity, else the name of the
    // activity's room kind.
    std::string ResourcesLocation() const;
    std::int64_t TickTmActive() const noexcept { return _tickTmActiveLast + TickActityPeriodInSeconds; }
    std::int64_t TickTm() const noexcept { return TickTmActive(); }

    // Leaves the old room and enters the new one, counting a first visit.
    void SetLocation(const std::shared_ptr<Raid::Location>& location);
    // False when the old activity refuses the leave (nothing changes) or the new one the join (the
    // new one stays stored).
    bool SetActivity(const std::shared_ptr<Raid::Activity>& activity, bool forced);
    // The creatures of the battle the player last began, as its "last_battle_creatures" variable.
    void LastBattleCreatures(std::string names);
    bool CanExecute(Resources::ELocation action) const;
    // A visited room, or an unvisited one next to the player's room or to a visited room.
    bool CheckPassability(const Raid::Location& location) const;
    bool CanReach(const Raid::Location& destination) const;
    // From the destination back to the player's room; empty when there is no way.
    std::vector<std::shared_ptr<Raid::Location>> FindPath(const Raid::Location& destination) const;

    void CheckDeath();
    // Forced counts nothing; Paid pays ResurrectPrice first; Free is limited. With a source the
    // health becomes that share of the maximum (at least 1, never lowered).
    bool Resurrect(EResurrect type, float healthCoeff, const WorldObjectPtr& source);
    // Back to full health; the Dead flag is left alone.
    void Resurrect();
    void Leave(ELeave type, const std::string& location);
    // The root's step: drops used potions no dialog holds, checks death, leaves by the raid's exit.
    void OnStep(float delta);
    // Counts at most one active-time period per tick; always true.
    bool OnTick(std::int64_t now);

    // "health", "health_max", "strength", "strength_base", "energy", "gold", "silver".
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

    // ---- Drop bookkeeping of the loot generators ----
    float GetDropChance(const std::shared_ptr<Resources::ChancedDropOptions>& options) const;
    void SetDropChance(const std::shared_ptr<Resources::ChancedDropOptions>& options, float value);
    // One roll against the current chance, which then moves by the options' deltas.
    bool RollChancedGeneration(const std::shared_ptr<Resources::ChancedDropOptions>& options);
    // The item leads the drops until it has dropped once.
    bool IsCardDropInMaxPriority(const std::shared_ptr<Resources::Card>& card) const;
    bool IsPotionDropInMaxPriority(const std::shared_ptr<Resources::Potion>& potion) const;
    bool IsRelicDropInMaxPriority(const std::shared_ptr<Resources::Relic>& relic) const;

    // ---- Deck, relics and potions ----
    const std::vector<std::shared_ptr<DeckCard>>& Cards() const noexcept { return _deck; }
    const std::vector<std::shared_ptr<Relic>>& Relics() const noexcept { return _relics; }
    const std::vector<std::shared_ptr<Relic>>& Equipments() const noexcept { return _equipments; }
    const std::vector<std::shared_ptr<Potion>>& Potions() const noexcept { return _potions; }
    const std::vector<std::shared_ptr<Potion>>& PotionsUsed() const noexcept { return _potionsUsed; }
    std::vector<std::shared_ptr<DeckCard>> UpgradableCards() const;
    bool CanAddPotion() const;

    std::shared_ptr<DeckCard> Give(const std::shared_ptr<Resources::Card>& card, std::int32_t upgrade,
                                   Resources::ECardPriority priority, bool sendEvent);
    std::shared_ptr<DeckCard> FindCard(std::uint32_t id) const;
    bool RemoveCard(std::uint32_t id);
    bool RemoveCard(const DeckCard& card) { return RemoveCard(card.Id()); }
    bool UpgradeCard(const std::shared_ptr<DeckCard>& card, bool forced);
    std::shared_ptr<Relic> Give(const std::shared_ptr<Resources::Relic>& relic, std::int32_t upgrade, bool sendEvent,
                                bool callApply);
    std::shared_ptr<Relic> Wear(const std::shared_ptr<Resources::Relic>& relic, std::int32_t upgrade);
    std::shared_ptr<Relic> CreateRelic(const std::shared_ptr<Resources::Relic>& data, std::int32_t upgrade,
                                       bool intoEquipments, bool sendEvent, bool callApply);
    // Among the relics (equipment not included).
    bool HaveRelic(const Resources::Relic& relic) const;
    void RemoveRelic(const std::shared_ptr<Relic>& relic);
    // An instant potion is used at once; otherwise false when every slot is taken.
    bool Give(const std::shared_ptr<Resources::Potion>& potion, std::int32_t upgrade, bool sendEvent);
    // Not added to any list.
    std::shared_ptr<Potion> CreatePotion(const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade);
    std::shared_ptr<Potion> FindPotion(const PlayerPotionEntry& entry) const;
    bool CanUsePotion(const std::shared_ptr<Potion>& potion) const;
    bool UsePotion(const std::shared_ptr<Potion>& potion, const FighterPtr& target);
    // Out of the slots into the used list, where the step destroys it.
    bool MarkPotionUsed(const std::shared_ptr<Potion>& potion);
    bool UsePotionInstant(const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade);
    // The relics' hooks on a hit, in relic-list order, over the relics held when the hit came
    // (each kept alive until the walk ends). Nothing of the player itself changes.
    void ModifyIncomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& attacker,
                            EDamageModifier modify) const;
    void ModifyOutcomeDamage(const WorldObjectPtr& source, Damage& damage, const FighterPtr& target,
                             EDamageModifier modify) const;

    // ---- Stats, wallet and prices ----
    // False, and the int minimum, for a stat the player does not keep.
    bool GetStat(Resources::EStat type, std::int32_t& value) const;
    static Resources::EStat ConvertStat(Common::Resources::ECurrency kind) noexcept;
    // The change applied (0 when refused); sends PlayerStatChangedEvent for every nonzero request.
    std::int32_t ChangeStat(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                            const WorldObjectPtr& weapon, bool checkLimits);
    // The same, and for health a DamageAppliedEvent of the player.
    std::int32_t ChangeStatDirect(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                  const WorldObjectPtr& weapon, bool checkLimits);
    using Common::ICurrencyContainer::Item;
    std::int32_t Item(const Common::Resources::CurrencyEntry& currency) const override;
    std::int32_t Item(const Common::Resources::CurrencyEntry& currency, const Common::ResourcePtr& context) const override;
    // Meta mirror plus raid wallet.
    std::int32_t Gold() const override;
    std::int32_t Silver() const override;
    std::int32_t GoldMeta() const noexcept;
    std::int32_t SilverMeta() const noexcept;
    std::int32_t Energy() const noexcept { return EnergyMeta(); }
    std::int32_t EnergyMeta() const noexcept;
    std::uint32_t SilverSpent() const;
    static const Common::Resources::CurrencyEntry& GoldEntry() noexcept { return Common::Resources::CurrencyEntry::Gold; }
    static const Common::Resources::CurrencyEntry& SilverEntry() noexcept
    {
        return Common::Resources::CurrencyEntry::Silver;
    }
    void Give(const Common::Resources::CurrencyEntry& currency, std::int32_t amount, const std::string& location);
    void Give(const Common::Resources::PriceEntry& price, const std::string& location);
    bool GetMetaProxy(std::shared_ptr<IMetaProxy>& proxy) const;
    Common::Resources::PriceEntry ResurrectPrice() const;
    Common::Resources::PriceEntry HexReRollPrice() const;
    Common::Resources::PriceEntry EnchantmentRerollPrice() const;
    Common::Resources::PriceEntry EnergyRestorePrice() const;
    bool CanResurrect() const;
    // Pays (unless free) and re-rolls the loot of the player's looting activity.
    bool ReRollLoot(bool isFree);
    bool RestoreEnergy(bool isForced);
    std::int32_t PercentLootRefuseGoDeeper() const;
    // Keeps `coeff` percent of every positive balance (at least 1; points whole); 0 takes all.
    void ShrinkWallet(std::int32_t coeff, const std::string& location);
    // What shrinking to `coeff` percent would take, by currency.
    Sys::Dictionary<Common::Resources::CurrencyEntry, std::uint32_t> GetShrinkedWalletSpends(std::int32_t coeff) const;
    // Once per raid: every balance but points times the factor, rounded up.
    bool ExpandWallet(float expandCoeff, const std::string& location);

    // ---- Dialogs ----
    // False, with the error "Dialog already exists", while that source has a pending dialog.
    bool ShowCardDialog(const WorldObjectPtr& source, const std::shared_ptr<Resources::RarityItem>& sourceItem,
                        std::int32_t upgrade, std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                        std::int32_t amountMax, CardDialogCallback callback);
    std::shared_ptr<Dialog> FindDialog(const Tidewell::WorldObject& source) const;
    // Reattaches the continuation of the source's pending card dialog (scripts do it after a load).
    void RestoreCardDialog(const WorldObjectPtr& source, CardDialogCallback callback);
    // Answers the oldest pending dialog; an accepted answer closes it.
    bool OnApplyCardDialog(const DialogCommand& cmd);
    // The oldest pending dialog.
    std::shared_ptr<Dialog> CurrentDialog() const;
    const std::vector<std::shared_ptr<Dialog>>& Dialogs() const noexcept { return _dialogs; }

protected:
    void OnDestroy() override;

private:
    // Where the names set at every activity, battle and level were last found among the variables
    // (SetValue's slots).
    std::int32_t _lastActivitySlot = -1;
    std::int32_t _lastActivityExitSlot = -1;
    std::int32_t _lastBattleCreaturesSlot = -1;
    std::int32_t _levelRoomsSlot = -1;

    void OnDeath(const DeathEvent& evt);
    void OnLeave(const LeaveEvent& evt);
    std::int32_t ChangeStatInternal(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                    const WorldObjectPtr& weapon, bool checkLimits);
    // Sets reportOnly when the change is only reported (the meta world applies it).
    std::int32_t ChangeEnergy(std::int32_t change, bool& reportOnly);
    std::int32_t ChangeMetaStat(const Common::Resources::CurrencyEntry& currency, std::int32_t totalAmount,
                                std::int32_t change, const std::string& location);
    // Pays a price through the stat of its currency; true only when it was paid in full.
    bool Pay(const Common::Resources::PriceEntry& price, const WorldObjectPtr& weapon);
    // Bonus upgrades granted by player variables (relic scripts set them).
    std::int32_t BonusUpgrade(const char* countVariable, const char* bonusVariable, std::int32_t upgrade,
                              std::int32_t maxUpgrade);
    bool Use(const std::shared_ptr<Potion>& potion, const FighterPtr& target);
    std::shared_ptr<Resources::ResurrectOptions> ResurrectOptions() const;
    std::shared_ptr<IBattleEnvironment> Env() const;

    std::shared_ptr<PlayerData> _data;
    std::shared_ptr<Common::Wallet> _wallet;
    std::vector<std::shared_ptr<DeckCard>> _deck;
    std::vector<std::shared_ptr<Relic>> _relics;
    std::vector<std::shared_ptr<Relic>> _equipments;
    std::vector<std::shared_ptr<Potion>> _potions;
    std::weak_ptr<Raid::Location> _location;
    std::shared_ptr<Raid::Activity> _activity;
    std::weak_ptr<Raid::Level> _level;
    Sys::Dictionary<std::shared_ptr<Resources::ChancedDropOptions>, float> _dropChances;
    std::vector<std::shared_ptr<Dialog>> _dialogs;
    std::int32_t _cardRemovePrice = 0;
    std::shared_ptr<PlayerStats> _stats;
    std::int64_t _tickTmActiveLast = 0;
    std::vector<std::shared_ptr<Potion>> _potionsUsed;
    std::shared_ptr<PlayerStatus> _status;
    std::shared_ptr<PlayerState> _state;
    std::uint32_t _roomsOnLevelExplored = 0;
    std::shared_ptr<PlayerContext> _context;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<IMetaProxyFactory> _metaProxies;
};

} // namespace Raid
