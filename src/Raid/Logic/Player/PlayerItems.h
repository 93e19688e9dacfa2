#pragma once
// The items a raid player carries: the deck cards of the run deck, relics (also worn as equipment)
// and potions, with the item records each of them holds.
//
// Item records are plain objects compared by identity: every item object owns its own. Relic and
// potion behaviour comes from scripts bound through their wrappers, which exist only in the
// writable raid world; the client's replica holds the same objects without scripts. Items refer
// to their player weakly (the player owns them).
// Registered names: "Vorlenmark.Raid.PlayerItemEntry`1", "Vorlenmark.Raid.<Class>" for the rest;
// the relic and potion objects are "Vorlenmark.Raid.Relic" and "Vorlenmark.Raid.Potion".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/EventsUser.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class BattleContext;
class DeckCardContext;
class ModifiableParam;
class PotionWrapper;
class RelicWrapper;

// An item as a player holds it: the data asset and its current upgrade level.
template <class T>
class PlayerItemEntry : public Sys::Object {
    SYS_OBJECT(PlayerItemEntry)

public:
    PlayerItemEntry() = default;
    explicit PlayerItemEntry(Sys::Blank b) : Object(b), Upgrade(0) {}
    PlayerItemEntry(std::shared_ptr<T> item, std::int32_t upgrade) : Item(std::move(item)), Upgrade(upgrade) {}

    std::shared_ptr<T> Item;
    std::int32_t Upgrade = 0;
};
template <>
const Sys::TypeInfo& PlayerItemEntry<Resources::Card>::SysStaticType();
template <>
const Sys::TypeInfo& PlayerItemEntry<Resources::Relic>::SysStaticType();
template <>
const Sys::TypeInfo& PlayerItemEntry<Resources::Potion>::SysStaticType();

class PlayerCardEntry final : public PlayerItemEntry<Resources::Card> {
    SYS_OBJECT(PlayerCardEntry)

public:
    using PlayerItemEntry::PlayerItemEntry;
};

class PlayerRelicEntry final : public PlayerItemEntry<Resources::Relic> {
    SYS_OBJECT(PlayerRelicEntry)

public:
    using PlayerItemEntry::PlayerItemEntry;
};

class PlayerPotionEntry final : public PlayerItemEntry<Resources::Potion> {
    SYS_OBJECT(PlayerPotionEntry)

public:
    using PlayerItemEntry::PlayerItemEntry;
};

template <>
const Sys::TypeInfo& EventsUser<Player>::SysStaticType();

// A card of the run deck.
class DeckCard final : public EventsUser<Player> {
    SYS_OBJECT(DeckCard)

public:
    using DynamicValue = Platform::Expressions::DynamicValue;

    static constexpr std::uint32_t PriorityInnate = 0;
    static constexpr std::uint32_t PriorityHigh = 1;
    static constexpr std::uint32_t PriorityDefault = 2;
    static constexpr std::uint32_t PriorityNotSet = 4294967295u;

    explicit DeckCard(Sys::Blank b) noexcept;
    // A non-empty energyCost replaces the data's cost formula for good.
    DeckCard(Tidewell::IWorld& world, const std::shared_ptr<Resources::Card>& data, std::int32_t upgrade,
             const std::shared_ptr<Raid::Player>& owner, const std::string& energyCost);
    ~DeckCard() override;

    std::shared_ptr<Raid::Player> Player() const { return Owner(); }
    // By reference and in line: read for each card many times a battle, a copy or a call costs
    // more than the read.
    const std::shared_ptr<Resources::Card>& Data() const noexcept { return _entry ? _entry->Item : NoCard; }
    const std::shared_ptr<PlayerCardEntry>& Entry() const noexcept { return _entry; }
    std::int32_t Upgrade() const noexcept;
    std::int32_t UpgradeMax() const;
    // The highest level the owner may reach without force; 0 without owner.
    std::int32_t UpgradeAllowed() const;
    bool IsUpgraded() const noexcept { return _isUpgraded; }
    bool CanUpgrade() const { return CanUpgradeTo(Upgrade() + 1, false); }
    bool CanUpgradeForced() const { return CanUpgradeTo(Upgrade() + 1, true); }
    // Beyond UpgradeMax (or, unforced, beyond UpgradeAllowed) only for cards with UnlimRaidUpgrades.
    bool CanUpgradeTo(std::int32_t value, bool forced) const;
    bool AddUpgrade(bool forced) { return SetUpgrade(Upgrade() + 1, forced); }
    bool SetUpgrade(std::int32_t value, bool forced);

    // Innate when the Innate formula holds; else the stored priority, NotSet reading as Default.
    Resources::ECardPriority Priority() const;
    void Priority(Resources::ECardPriority value);

    // The built energy-cost text: the parameter's own, not a copy, because the evaluator knows a
    // recent formula by where its text lives (a copy on the stack would take the place of every
    // other formula read there). Valid while the card lives; the next call may rebuild it.
    const std::string& EnergyCostParam() const;
    const std::shared_ptr<ModifiableParam>& EnergyCostParamObject() const noexcept { return _energyCostParam; }
    // The data's cost formula evaluated, not clamped.
    std::int32_t EnergyCostBase() const;
    // The built cost evaluated, at least 0.
    std::int32_t EnergyCost() const;
    bool IsEnergyCostModified() const;
    void SetEnergyCost(const std::string& formula);
    void ResetEnergyCost();
    bool IsInnate() const;
    bool IsExhaust() const;

    // A fresh context per evaluation ("owner", "card", "deckcard").
    std::shared_ptr<DeckCardContext> EvalContext() const;
    DynamicValue Eval(const std::string& formula) const;
    // The card data's script variable: an integer as it is, a formula evaluated here.
    bool EvalVariable(std::string_view name, DynamicValue& value) const;

    // "upgrade", "cost", "exhaust", "innate", "is_max_upgrade", then the data's script variables.
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    void OnDestroy() override;

private:
    // What a card without an entry reads as its data.
    static inline const std::shared_ptr<Resources::Card> NoCard;

    std::shared_ptr<PlayerCardEntry> _entry;
    Resources::ECardPriority _priority = Resources::ECardPriority::NotSet;
    std::shared_ptr<ModifiableParam> _energyCostParam;
    bool _isUpgraded = false;
    // The context Eval reuses while it still sits below the owner's current context (not state:
    // a context keeps nothing an evaluation changes).
    mutable std::shared_ptr<DeckCardContext> _evalContext;
};

enum class ERelicStatusFlags : std::int32_t { None = 0, Depleted = 1 };
SYS_TYPE_OF(ERelicStatusFlags);
SYS_FLAG_ENUM(ERelicStatusFlags);

class Relic final : public EventsUser<Player> {
    SYS_OBJECT(Relic)

public:
    using DynamicValue = Platform::Expressions::DynamicValue;

    explicit Relic(Sys::Blank b) noexcept;
    // With callApply the relic's pick-up effect runs once its script is bound.
    Relic(Tidewell::IWorld& world, std::int32_t value, const std::shared_ptr<Resources::Relic>& data,
          const std::shared_ptr<Raid::Player>& owner, std::shared_ptr<BattleContext> bcontext, std::int32_t upgrade,
          bool callApply);
    ~Relic() override;

    // Builds the context and, in a writable world, the script; also after a load. A data asset
    // naming no known script class is an Sys::InvalidCastException "Missed script type (...)".
    void Initialize(std::shared_ptr<BattleContext> bcontext);

    std::int32_t Value() const noexcept { return value_; }
    void Value(std::int32_t value);
    std::shared_ptr<Resources::Relic> Data() const;
    const std::shared_ptr<PlayerRelicEntry>& Entry() const noexcept { return entry_; }
    std::int32_t Upgrade() const noexcept;
    // None in a read-only world.
    RelicWrapper* Script() const noexcept { return _wrapper.get(); }
    std::shared_ptr<RelicContext> Context() const { return _context; }
    bool IsDepleted() const noexcept { return HasAnyFlag(_statusFlags, ERelicStatusFlags::Depleted); }
    void IsDepleted(bool value) { SetFlag(ERelicStatusFlags::Depleted, value); }
    // True when the bits changed.
    bool SetFlag(ERelicStatusFlags flags, bool value);

    // Shows that the relic acted on these objects.
    void Activate(const WorldObjectPtr& target);
    void Activate(std::vector<WorldObjectPtr> targets);
    DynamicValue Eval(const std::string& formula) const;

    // "value", "upgrade", "is_max_upgrade".
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    void OnDestroy() override;

private:
    std::int32_t value_ = 0;
    std::shared_ptr<PlayerRelicEntry> entry_;
    ERelicStatusFlags _statusFlags = ERelicStatusFlags::None;
    std::unique_ptr<RelicWrapper> _wrapper;
    std::shared_ptr<RelicContext> _context;
};

class Potion final : public Tidewell::WorldObject {
    SYS_OBJECT(Potion)

public:
    explicit Potion(Sys::Blank b) noexcept;
    Potion(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
           const std::shared_ptr<Resources::Potion>& data, std::int32_t upgrade, std::shared_ptr<BattleContext> bcontext);
    ~Potion() override;

    // Builds the context and, in a writable world, the script; also after a load.
    void Initialize(std::shared_ptr<BattleContext> bcontext);

    std::shared_ptr<Resources::Potion> Data() const;
    std::int32_t Upgrade() const noexcept;
    const std::shared_ptr<PlayerPotionEntry>& Entry() const noexcept { return _entry; }
    std::shared_ptr<Raid::Player> Owner() const { return _owner.lock(); }
    std::shared_ptr<ApplyPotionContext> Context() const { return _context; }
    PotionWrapper* Script() const noexcept { return _wrapper.get(); }
    // The targets fixed by the last StartApply.
    FighterSequence Targets() const;
    // The owner's fighter in its current battle; none outside a battle.
    FighterPtr Fighter() const;

    // Whether the potion can be used there: without a target it must work in the dungeon or on
    // oneself; with one it must work in battle and the battle must hold the target.
    bool CanStartApply(const std::shared_ptr<Raid::Battle>& battle, const FighterPtr& target) const;
    // Fixes the targets and gives the number of applications; false when CanStartApply is.
    bool StartApply(const std::shared_ptr<Raid::Battle>& battle, const FighterPtr& target, std::int32_t& count);
    void Apply();

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<PlayerPotionEntry> _entry;
    std::weak_ptr<Raid::Player> _owner;
    Sys::Array<FighterPtr> _targets;
    std::unique_ptr<PotionWrapper> _wrapper;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<ApplyPotionContext> _context;
};

} // namespace Raid
