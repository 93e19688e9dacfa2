#pragma once
// The battle and raid objects as the script framework sees them.
//
// The battle engine and the raid world implement these classes (a concrete fighter derives from
// Fighter, the raid root implements IBattleEnvironment, and so on); the script contexts, the item
// contexts and the wrappers are written against nothing but the members declared here, so the
// engine plugs in without changing them. Each member says what the framework relies on.
//
// Ownership follows the world's rules (docs/logic-world.md): objects are owned by the object graph
// through std::shared_ptr; an object's expression context refers back to it weakly, so the
// object -> context -> object loop holds no cycle.
//
// This folder is the bottom of the raid world: it includes no other raid folder, and every other
// one builds on it. The classes here are completed above it: the raid player and its items
// (Player, DeckCard, Relic, Potion) in Raid/Logic/Player, the dungeon event (Event) in
// Raid/Logic/Events, the battle cards, buffs, abilities, the buff collection, the battle statistics
// and the members of the fighters and the battle in Raid/Logic/Battle. Code that needs one of
// them complete includes its header there. The other objects here are completed in place by the
// steps that build them, so each keeps its registered name.
//
// Registered names: "Vorlenmark.Raid.<Class>" for every class of this file.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/Activity.h"
#include "Raid/Logic/World/BattleEnums.h"
#include "Raid/Logic/World/InlineFunction.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Sys {
class IRandom;
} // namespace Sys

namespace Tidewell {
class IWorld;
} // namespace Tidewell

namespace Common {
class BaseContext;
} // namespace Common

namespace Raid::Resources {
class Buff;
class Card;
class Creature;
class CreatureAbilityEntry;
class CategoryDropOptions;
class CreatureSharedAbility;
class Event;
class Potion;
class RarityItem;
class Relic;
class LootDropOptions;
class ResurrectOptions;
class RewardsPack;
class TokenRewards;
struct CreatureInfo;
} // namespace Raid::Resources

namespace Raid {

struct EncounterInfo;

class Battle;
class BattleAbility;
class BattleBuff;
class BattleCard;
class CreatureFighter;
class DeckCard;
class Event;
class Fighter;
class Player;
class PlayerCardEntry;
class PlayerFighter;
class PlayerPotionEntry;
class PlayerRelicEntry;
class Potion;
class Relic;

class ApplyAbilityContext;
class Intent;
class Side;
class DamageAppliedEvent;
class DeathEvent;
class LootResult;
class LootResults;
class ItemAppliedEvent;
class ResurrectEvent;
class BattleContext;
class ApplyPotionContext;
class BattleCardContext;
class BuffContext;
class EventContext;
class FighterContext;
class PlayerContext;
class RelicContext;

// Raid-world objects the environment hands out; the raid world defines them.
class DungeonInfo;
class Level;
class Location;
class IContentGenerator;

using WorldObjectPtr = std::shared_ptr<Tidewell::WorldObject>;
using FighterPtr = std::shared_ptr<Fighter>;

// ---- Damage ----

enum class EDamageModifier : std::uint32_t { None = 0, Strength = 1, Weak = 2, Standard = 3, Piercing = 4 };
SYS_TYPE_OF(EDamageModifier);
SYS_FLAG_ENUM(EDamageModifier);

// The battle's damage record; modifiers change it in place.
struct Damage {
    SYS_TYPE(Damage)

    Damage() = default;
    explicit Damage(Sys::Blank) noexcept : VulnerableCoeff(0), UseBlock(false) {}
    Damage(std::int32_t amount, bool useBlock, float vulnerable)
        : Amount(amount), VulnerableCoeff(vulnerable), UseBlock(useBlock)
    {
    }

    std::int32_t Amount = 0;
    float VulnerableCoeff = 1.5f;
    bool UseBlock = true;
};

// What one hit did to its victim.
struct DamageResult {
    std::int32_t Initial = 0;
    std::int32_t Actual = 0;
    std::int32_t Blocked = 0;
    bool Fatal = false;
    std::int32_t Health = 0;
};

// (sum of Actual minus Blocked, sum of Blocked, number of fatal hits).
struct DamageTotals {
    std::int32_t Passed = 0;
    std::int32_t Blocked = 0;
    std::int32_t Fatal = 0;
};

// ---- Lazy fighter sequences ----

// A sequence of fighters computed step by step. Each enumeration (begin(), or Enumerate()) starts
// afresh from the factory, so a stored sequence sees the battle of the moment it is enumerated.
// An enumerator cannot be reset: Reset() raises Sys::NotSupportedException.
class FighterSequence {
public:
    // Fills `next` and answers true while there are fighters.
    using Step = Detail::InlineFunction<bool(FighterPtr& next), 80>;
    // Called when an enumeration takes its first step.
    using Factory = Detail::InlineFunction<Step(), 80>;

    FighterSequence() = default;
    explicit FighterSequence(Factory factory)
        : _factory(factory ? std::make_shared<const Factory>(std::move(factory)) : nullptr)
    {
    }
    // A sequence over a fixed list.
    static FighterSequence Of(std::vector<FighterPtr> fighters);
    // The same over fighters held as world objects (every one a fighter), kept as they are: the
    // list is what the scripts' damage, buff and stat calls take, lent to them without a copy.
    static FighterSequence OfObjects(std::vector<WorldObjectPtr> fighters);
    // The same over a list made by its caller, which the sequence then shares.
    static FighterSequence OfObjects(std::shared_ptr<std::vector<WorldObjectPtr>> fighters);

    // Shares the factory (or the fixed list) with its sequence, so an enumerator taken from a
    // temporary sequence (`ctx.Targets().Enumerate()`) stays valid after the sequence is gone.
    class Enumerator {
    public:
        explicit Enumerator(std::shared_ptr<const Factory> factory) : _factory(std::move(factory)) {}
        bool MoveNext();
        const FighterPtr& Current() const noexcept { return _current; }
        [[noreturn]] void Reset();

    private:
        friend class FighterSequence;
        using List = std::vector<WorldObjectPtr>;
        explicit Enumerator(std::shared_ptr<const List> list) : _list(std::move(list)) {}

        std::shared_ptr<const Factory> _factory;
        // A fixed list is walked in place: no step function to make.
        std::shared_ptr<const List> _list;
        std::size_t _at = 0;
        Step _step;
        FighterPtr _current;
        bool _started = false;
        bool _done = false;
    };

    // An absent sequence (no factory) is empty.
    Enumerator Enumerate() const { return _list ? Enumerator(_list) : Enumerator(_factory); }
    bool HasValue() const noexcept { return _factory != nullptr || _list != nullptr; }
    // The fixed list of a sequence made by Of(), which enumerates it as it stands; none for a
    // computed one.
    const std::shared_ptr<const std::vector<WorldObjectPtr>>& List() const noexcept { return _list; }
    std::vector<FighterPtr> ToVector() const;
    // Whether an enumeration would meet no fighter: it takes only the first step, so it suits
    // sequences whose steps draw nothing (a random pick draws as it is reached).
    bool IsEmpty() const;
    // The step function of a fresh enumeration, made now: what an enumerator's first step would
    // make. A sequence that forwards another one returns this from its own factory, so it walks
    // the other's steps without an enumerator of its own.
    Step Steps() const;

    // Holds its enumerator in place, so a range-for allocates nothing of its own. An input
    // iterator: it moves but does not copy, since two copies could not share one enumeration.
    class iterator {
    public:
        using value_type = FighterPtr;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(Enumerator e) : _e(std::move(e)) { Advance(); }
        iterator(iterator&&) noexcept = default;
        iterator& operator=(iterator&&) noexcept = default;
        iterator(const iterator&) = delete;
        iterator& operator=(const iterator&) = delete;
        const FighterPtr& operator*() const { return _e->Current(); }
        iterator& operator++()
        {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        // Ended iterators are equal; a live one equals only itself.
        bool operator==(const iterator& other) const
        {
            return _e.has_value() == other._e.has_value() && (!_e.has_value() || this == &other);
        }

    private:
        void Advance()
        {
            if (_e && !_e->MoveNext())
                _e.reset();
        }
        std::optional<Enumerator> _e;
    };
    iterator begin() const { return iterator(Enumerate()); }
    iterator end() const { return iterator(); }

private:
    std::shared_ptr<const Factory> _factory;
    std::shared_ptr<const Enumerator::List> _list;
};

// ---- Battle events ----

// The base of the raid's world events. An event is a read-only variable host for formulas: each
// event class answers the names it offers through ResolveVariable and falls back to this one.
class RaidEvent : public Tidewell::WorldEvent, public Common::IReadOnlyVariableHost {
    SYS_OBJECT(RaidEvent)

public:
    RaidEvent() = default;
    explicit RaidEvent(Sys::Blank b) noexcept : WorldEvent(b) {}
    explicit RaidEvent(WorldObjectPtr target) noexcept : WorldEvent(std::move(target)) {}

    // True when ResolveVariable knows the name.
    bool Get(std::string_view name, Sys::Box& value) const override;
    // An event cannot list its variables: always empty.
    const Common::VariableMap& Values() const override;
    // "target.Id": the target's id (-1 without a target); none for any other name.
    virtual Sys::Box ResolveVariable(std::string_view name) const;

    // The object's id as formulas see it; -1 for none.
    static std::int32_t GetId(const Tidewell::WorldObject* obj) noexcept;
};

// Sent with the battle as target.
class ToggleBattleEvent : public RaidEvent {
    SYS_OBJECT(ToggleBattleEvent)

public:
    using RaidEvent::RaidEvent;
    // The target when it is a battle, else none.
    std::shared_ptr<Raid::Battle> Battle() const;
};

class StartBattleEvent final : public ToggleBattleEvent {
    SYS_OBJECT(StartBattleEvent)

public:
    using ToggleBattleEvent::ToggleBattleEvent;
};

class FinishBattleEvent final : public ToggleBattleEvent {
    SYS_OBJECT(FinishBattleEvent)

public:
    using ToggleBattleEvent::ToggleBattleEvent;
};

class EndBattleEvent final : public ToggleBattleEvent {
    SYS_OBJECT(EndBattleEvent)

public:
    using ToggleBattleEvent::ToggleBattleEvent;
};

// Sent with the fighter as target.
class TurnToggledEvent : public RaidEvent {
    SYS_OBJECT(TurnToggledEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Raid::Battle> Battle;
};

class StartTurnEvent final : public TurnToggledEvent {
    SYS_OBJECT(StartTurnEvent)

public:
    using TurnToggledEvent::TurnToggledEvent;
    std::int32_t Turn = 0;
};

class EndTurnEvent final : public TurnToggledEvent {
    SYS_OBJECT(EndTurnEvent)

public:
    using TurnToggledEvent::TurnToggledEvent;
    std::int32_t Health = 0;
    std::int32_t Block = 0;
};

// ---- Card dialogs ----

// A card offered in a card choice; an answer names entries by Id.
struct CardDialogEntry {
    SYS_TYPE(CardDialogEntry)

    std::uint32_t Id = 0;
    std::shared_ptr<Resources::Card> Card;
    std::int32_t Upgrade = 0;
};

// The chosen entries, in the order of the answer.
using CardDialogCallback = std::function<void(const std::vector<CardDialogEntry>& chosen)>;

// ---- The objects ----

// A fighter's buffs: Raid/Logic/Battle/Buffs.h.
class Buffs;
// What makes a fighter's buff collection (Buffs::Create, or a test double's maker).
using BuffsMaker = std::shared_ptr<Buffs> (*)(Tidewell::IWorld& world, const std::shared_ptr<BattleContext>& bcontext);

// An owner of items that may be out of play (dead, or gone from the raid or the battle).
class IOwner {
public:
    SYS_TYPE(IOwner)
    virtual ~IOwner() = default;
    virtual bool IsDormant() const = 0;
};

// A battle participant: a world object with named variables, its buffs, block, flags, turn and hit
// counters and the kind of its death; the victim's side of the damage pipeline. Its subclasses
// keep health and the other stats.
class Fighter : public Common::WorldVariableHost, public IOwner {
    SYS_OBJECT(Fighter)

public:
    // (passed, amount after the defence, blocked).
    struct Defence {
        std::int32_t Passed = 0;
        std::int32_t Actual = 0;
        std::int32_t Blocked = 0;
    };

    explicit Fighter(Sys::Blank b) noexcept : WorldVariableHost(b) {}
    // Makes the buff collection through Buffs::Create, waits for its first turn (TurnEnded) and
    // calls Initialize. `owner` is the raid player of a player's fighter, none for a creature.
    Fighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner, std::shared_ptr<BattleContext> bcontext);
    ~Fighter() override;

    // Self when the source is also the weapon, else the weapon's kind.
    static EKind GetKind(const WorldObjectPtr& source, const WorldObjectPtr& weapon);
    // No tool: Rules; a buff: Buff; a relic: Relic; a card or a creature ability: Card; anything
    // else (a potion too): Rules.
    static EKind GetKindStatic(const Tidewell::WorldObject* tool);
    // The data asset of a battle card (its deck card's when dealt); none for any other tool.
    static std::shared_ptr<Resources::RarityItem> CardData(const Tidewell::WorldObject* tool);
    // Self when the tool is this fighter, else the static kind.
    EKind GetKind(const WorldObjectPtr& tool) const;

    // ---- state ----
    bool IsDead() const noexcept { return _deathKind != EKind::None; }
    bool IsLeaved() const noexcept { return HasFlag(EFighterFlag::IsLeaved); }
    // Dead or left.
    bool IsDormant() const override { return IsDead() || IsLeaved(); }
    bool IsTurnEnded() const noexcept { return HasFlag(EFighterFlag::TurnEnded); }
    void IsTurnEnded(bool value) { SetFlag(EFighterFlag::TurnEnded, value); }
    bool IsUndead() const noexcept { return HasFlag(EFighterFlag::IsUndead); }
    void IsUndead(bool value) { SetFlag(EFighterFlag::IsUndead, value); }
    virtual bool IsInvulnerable() const { return HasFlag(EFighterFlag::IsInvulnerable); }
    // A new value sends FighterStatusChangedEvent (Flag IsInvulnerable).
    void IsInvulnerable(bool value);
    // 0 with Side0, 1 with Side1, else 4294967295.
    virtual std::uint32_t Side() const;
    // Health over maximum health.
    float HealthCoeff() const;
    std::int32_t Turn() const noexcept { return _turn; }
    std::int32_t HitsTotal() const noexcept { return _hitsTotal; }
    std::int32_t Block() const noexcept { return _block_; }
    std::int32_t Index() const noexcept { return _index; }
    EKind DeathKind() const noexcept { return _deathKind; }
    EFighterFlag Flags() const noexcept { return _flags; }
    // The player this fighter plays for: none for a creature, or once the player is gone.
    std::shared_ptr<Raid::Player> Owner() const { return OwnerRef().lock(); }
    // The same without an owner taken, for a read through it that lets nothing go meanwhile: the
    // player's figures are read through its fighter at every card, turn and damage test.
    const Raid::Player* PeekOwner() const noexcept;
    // Where both read the player from; a test double answers with a reference of its own.
    virtual const std::weak_ptr<Raid::Player>& OwnerRef() const noexcept { return _owner; }
    // This fighter as a player's or a creature's fighter, or none: what a cast to either class
    // answers, without the cast's look-up or a call (the battle sorts its sides' fighters at every
    // step). Each of the two classes names itself first thing in its constructors.
    const PlayerFighter* AsPlayerFighter() const noexcept;
    const CreatureFighter* AsCreatureFighter() const noexcept;
    const std::shared_ptr<BattleContext>& BContext() const noexcept { return _bcontext; }
    // Built when the fighter is initialised, also in the read-only replica.
    virtual std::shared_ptr<FighterContext> Context() const { return _context; }
    // The environment's battle of this fighter; none without a battle context.
    std::shared_ptr<Raid::Battle> Battle() const;
    // The battle context's generator.
    const std::shared_ptr<Sys::IRandom>& Random() const;
    // A slot the client hangs its view object on; the logic never reads it.
    std::shared_ptr<void> ClientObject;

    // Sets or clears the bits; true when the flags changed. No event.
    bool SetFlag(EFighterFlag flags, bool value);
    bool HasFlag(EFighterFlag flag) const noexcept { return (_flags & flag) != EFighterFlag::None; }
    // Side 0 or 1 adds its side bit (never cleared); the index is stored in every case.
    void Join(std::uint32_t side, std::int32_t index);
    std::int32_t EvalAsInt(const std::string& formula);

    // ---- buffs ----
    virtual Raid::Buffs& Buffs();
    const std::shared_ptr<Raid::Buffs>& BuffsPtr() const noexcept { return _buffs; }
    // The value of the buff of that type, 0 without it.
    std::int32_t GetBuffValue(Resources::EBuff type) const;
    // The value read where the buffs hold it, with no owner of the buff taken: a class that answers
    // GetBuff itself answers this with it.
    virtual bool GetBuffValue(Resources::EBuff type, std::int32_t& value) const;
    // Whether the fighter holds a buff of that type, asked as its value is.
    bool HasBuff(Resources::EBuff type) const
    {
        std::int32_t value = 0;
        return GetBuffValue(type, value);
    }
    // True and the buff when the fighter holds a buff of that type.
    virtual bool GetBuff(Resources::EBuff type, std::shared_ptr<BattleBuff>& buff) const;
    bool GetBuff(const std::shared_ptr<Resources::Buff>& data, std::shared_ptr<BattleBuff>& buff) const;
    // Applies the buff through the fighter's buffs: its Value formula is evaluated in `context`
    // with the variable "base" = `valueBase`; stacks onto an existing buff of that data or makes a
    // new one, and reaches the buff's script. A buff that cannot be applied is deflected.
    virtual void ApplyBuff(const std::shared_ptr<Common::BaseContext>& context,
                           const std::shared_ptr<Resources::Buff>& data, const WorldObjectPtr& source,
                           const Sys::Box& valueBase, const WorldObjectPtr& tool);
    // Sets the value of the fighter's buff of that data.
    virtual void ChangeBuff(const std::shared_ptr<Resources::Buff>& data, std::int32_t value);
    void ChangeBuff(Resources::EBuff type, std::int32_t value);
    void ClearBuffs();

    // ---- the damage pipeline ----
    // The victim's side of a hit: defence, block, health, events and the death check.
    virtual DamageResult DealDamage(const Damage& damage, const WorldObjectPtr& attacker, const WorldObjectPtr& weapon);
    Defence PassDefence(const Damage& damage, const WorldObjectPtr& source, const WorldObjectPtr& weapon);
    // The change applied; a nonzero health change is followed by the death check.
    virtual std::int32_t ChangeStat(Resources::EStat stat, std::int32_t amount, const WorldObjectPtr& source,
                                    const WorldObjectPtr& tool);
    // The change applied, reported with StatChangedEvent. With `useDealDamageForHealth` a health
    // change runs as a hit of -change without block, and the result is the health lost.
    std::int32_t ChangeStatProxy(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                 const WorldObjectPtr& weapon, bool useDealDamageForHealth);
    void CheckDeath(const WorldObjectPtr& source, const WorldObjectPtr& weapon);
    // With the fighter itself as source and weapon (kind Self).
    void CheckDeath();
    // Health down by the whole health, this fighter as source, the tool (else itself) as weapon.
    void Suicide(const WorldObjectPtr& tool);

    // ---- the subclass hooks ----
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);
    virtual std::int32_t Health() const = 0;
    virtual std::int32_t HealthMax() const = 0;
    virtual std::int32_t Silver() const = 0;
    virtual std::int32_t PotionsMax() const = 0;
    virtual std::int32_t Energy() const { return 0; }
    virtual void OnStartCombat(const StartBattleEvent& evt);
    virtual void EndTurn();
    virtual void OnAppear() {}
    virtual void OnPreStartTurn();
    virtual void OnStartTurn();
    virtual void OnStartEnemyTurn() {}
    virtual void OnDeath();
    virtual void Leave(Resources::ELeaveKind leaveKind, EKind reason);
    // Block; any other stat: Sys::InvalidOperationException named for the stat.
    virtual std::int32_t GetStat(Resources::EStat type) const;
    virtual std::int32_t ChangeStatInternal(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                            const WorldObjectPtr& weapon);
    // Brings a dead fighter back with that share of its maximum health; false when refused.
    virtual bool Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool);
    virtual void OnBeforeStep();
    virtual void OnAfterStep() = 0;
    // True when OnAfterStep would change nothing now: the battle then need not walk its sides for
    // it. A class that overrides OnAfterStep overrides this with it.
    virtual bool AfterStepIdle() const { return false; }

    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    // For fighters that bring their own kind of buff collection (test doubles).
    Fighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner, std::shared_ptr<BattleContext> bcontext,
            BuffsMaker makeBuffs);

    // Which of the two classes this fighter is; only their constructors name one.
    enum class EClass : std::uint8_t { Other, Player, Creature };

    void OnDestroy() override;
    void SetContext(std::shared_ptr<FighterContext> context) { _context = std::move(context); }
    void SetClass(EClass value) noexcept { _class = value; }

private:
    std::int32_t _block_ = 0;
    EFighterFlag _flags = EFighterFlag::None;
    std::shared_ptr<Raid::Buffs> _buffs;
    std::int32_t _hitsTotal = 0;
    std::int32_t _index = 0;
    std::int32_t _turn = 0;
    std::weak_ptr<Raid::Player> _owner;
    EKind _deathKind = EKind::None;
    EClass _class = EClass::Other;
    std::shared_ptr<BattleContext> _bcontext;
    std::shared_ptr<FighterContext> _context;
};

// The figures of one player fighter in one battle: Raid/Logic/Battle/BattleStats.h.
class BattleStats;

// What keeps a card from being played (flags).
enum class ECardUsage : std::uint8_t { Ok = 0, NotActive = 1, NotPlayable = 2, NotAllowed = 4, NotEnoughEnergy = 8, Limit = 16 };
SYS_TYPE_OF(ECardUsage);
SYS_FLAG_ENUM(ECardUsage);

// The hero of one raid player in one battle: the battle's cards in six piles, the energy of the
// turn and the card types it may play. Health, silver and potion slots are its player's.
class PlayerFighter : public Fighter {
    SYS_OBJECT(PlayerFighter)

public:
    using CardPtr = std::shared_ptr<BattleCard>;
    using Pile = std::vector<CardPtr>;
    using CardCheck = std::function<bool(const BattleCard&)>;

    explicit PlayerFighter(Sys::Blank b) noexcept;
    // One battle card per deck card, in order, onto the draw pile (the first is the top).
    PlayerFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player,
                  const std::vector<std::shared_ptr<DeckCard>>& deck, std::shared_ptr<BattleContext> bcontext);
    ~PlayerFighter() override;

    std::uint32_t PlayerId() const;
    const Pile& Drawable() const noexcept { return _drawable; }
    const Pile& Active() const noexcept { return _active; }
    Pile& ActiveInternal() noexcept { return _active; }
    const Pile& Discarded() const noexcept { return _discarded; }
    const Pile& Exhausted() const noexcept { return _exhausted; }
    const Pile& Thrashed() const noexcept { return _thrash; }
    const Pile& InStasis() const noexcept { return _inStasis; }
    Resources::ECardTypeFlags AllowedCards() const noexcept { return _allowedCards; }
    const std::shared_ptr<BattleStats>& Stats() const noexcept { return _stats; }
    std::int32_t SilverMultiplier() const;
    // The hand limit: the hero's Turn.ActiveCardsAmountMax.
    std::int32_t ActiveCardsAmountMax() const;
    std::string ToString() const override;

    std::int32_t Health() const override;
    std::int32_t HealthMax() const override;
    std::int32_t Silver() const override;
    std::int32_t PotionsMax() const override;
    std::int32_t Energy() const override { return _energy; }

    // ---- piles ----
    // None for EDeck::None.
    const Pile* GetPile(Resources::EDeck deck) const;
    CardPtr FindCard(Resources::EDeck deck, std::uint32_t id) const;
    // The battle card dealt from that deck card (hand, draw pile, discard pile, exhausted pile).
    virtual CardPtr FindCard(const DeckCard& card) const;
    // In the hand, the discard pile or the draw pile.
    bool HaveCard(const BattleCard& card) const;
    // Out of the first pile that holds it (hand, draw, discard, exhausted); None when in none.
    Resources::EDeck Take(const CardPtr& card);
    // Takes the card out of its pile and puts it into `to`; false when it is in no pile.
    virtual bool MoveCard(const CardPtr& card, Resources::EDeck to, Resources::EAddType addType, const FighterPtr& fighter,
                          const WorldObjectPtr& source);
    bool MoveCard(const CardPtr& card, Resources::EDeck to, bool head, const WorldObjectPtr& source);
    bool ExhaustCard(const CardPtr& card);
    bool DiscardCard(const CardPtr& card);
    bool ReturnCardFromStasis(const CardPtr& card, Resources::EDeck dest, const WorldObjectPtr& source,
                              Resources::EAddType addType);
    void ThrashAllActiveCards();
    void ExhaustCards(Resources::ECardTypeFlags filter, Resources::ECardScope scope);
    // Into `to`, then CardMovedEvent.
    void AddCard(const CardPtr& card, Resources::EDeck from, Resources::EDeck to, Resources::EAddType addType,
                 const FighterPtr& fighter, const WorldObjectPtr& source, bool showBlink, bool showPopup);
    void AddCardInternal(const CardPtr& card, Resources::EDeck destination, Resources::EAddType addType);
    // Destroys the thrash pile.
    void FlushCards();

    // ---- new cards ----
    // A deck card of the player outside its run deck, then the battle card placed by `dest`.
    virtual CardPtr SpawnCard(const std::shared_ptr<Resources::Card>& data, std::int32_t upgrade,
                              Resources::EDestination dest, const FighterPtr& sourceFighter, bool showBlink, bool showPopup);
    CardPtr SpawnCard(const std::shared_ptr<DeckCard>& cardDeck, std::int32_t upgrade, Resources::EDestination dest,
                      const FighterPtr& sourceFighter, bool showBlink, bool showPopup);
    static Resources::EDestination GetDestination(Resources::EDeck deck) noexcept;

    // ---- drawing ----
    // Up to `amount` cards; when short and `useDiscarded`, the discard pile is shuffled on top of
    // the draw pile and the rest drawn. None with a NoDraw buff.
    virtual std::vector<CardPtr> DrawCards(std::int32_t amount, bool useDiscarded, Resources::ECardType type,
                                           const CardCheck& checkFunc, bool showBlink, bool showPopup);
    // Without reshuffling, stopping at a hand of `amountMax`.
    std::vector<CardPtr> DrawCards(std::int32_t amount, std::int32_t amountMax, Resources::ECardType type,
                                   const CardCheck& checkFunc, bool showBlink, bool showPopup);
    void DrawCard(const CardPtr& card, bool showBlink, bool showPopup);
    // To the hand, or to the discard pile when the hand is full.
    void AddActiveCard(const CardPtr& card, Resources::EDeck source, const FighterPtr& fighter, bool showBlink,
                       bool showPopup);
    void ShuffleDiscardPile();

    // ---- use ----
    ECardUsage GetCardUsage(const BattleCard& card, bool checkActive) const;
    // Whether GetCardUsage answers Ok.
    bool IsCardUsable(const BattleCard& card, bool checkActive) const;
    bool CanUseCard(const BattleCard& card, const FighterPtr& target) const;
    bool IsCardAllowed(const BattleCard& card) const;
    bool IsEnoughEnergy(const BattleCard& card) const;
    void ToggleCards(Resources::ECardTypeFlags flags, bool value);
    // One queued play of a card already taken out of `source`; the caller holds `card` to the end
    // of the play, which reads it through that pointer.
    void OnApplyCard(const CardPtr& card, const FighterPtr& target, Resources::EDeck source,
                     Resources::EDeck destination, bool autoUse);
    void ForceUseCard(const CardPtr& card, const FighterPtr& target);
    std::shared_ptr<Raid::Potion> FindPotion(const PlayerPotionEntry& entry) const;

    // ---- fighter hooks ----
    void Initialize(std::shared_ptr<BattleContext> bcontext) override;
    void EndTurn() override;
    void OnStartTurn() override;
    std::int32_t GetStat(Resources::EStat type) const override;
    std::int32_t ChangeStatInternal(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                    const WorldObjectPtr& weapon) override;
    bool Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool) override;
    void OnBeforeStep() override;
    void OnAfterStep() override;
    bool AfterStepIdle() const override { return !IsDead() || DeathKind() != EKind::Self || IsLeaved(); }

protected:
    // For fighters that bring their own kind of buffs and no statistics (test doubles).
    PlayerFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& player,
                  std::shared_ptr<BattleContext> bcontext, BuffsMaker makeBuffs);

    void OnDestroy() override;

private:
    void InitializeOwn();
    Pile* PileOf(Resources::EDeck deck);
    // GetCardUsage, or with `FirstReasonOnly` its first reason alone (IsCardUsable).
    template <bool FirstReasonOnly>
    ECardUsage UsageOf(const BattleCard& card, bool checkActive) const;
    void OnDamageApplied(const DamageAppliedEvent& evt);
    void OnUseItem(const ItemAppliedEvent& evt);
    void OnResurrect(const ResurrectEvent& evt);

    Pile _exhausted;
    Pile _drawable;
    Pile _discarded;
    Pile _active;
    Pile _thrash;
    Pile _inStasis;
    std::int32_t _energy = 0;
    Resources::ECardTypeFlags _allowedCards = Resources::ECardTypeFlags::Any;
    std::shared_ptr<BattleStats> _stats;
};

// A creature of an encounter: its own health, maximum health, silver and upgrade, one battle
// ability per ability id, the abilities scripts force on it, and its intent.
class CreatureFighter : public Fighter {
    SYS_OBJECT(CreatureFighter)

public:
    using Abilities = Sys::Dictionary<std::uint32_t, std::shared_ptr<BattleAbility>>;

    explicit CreatureFighter(Sys::Blank b) noexcept;
    // Health drawn from the expressions (Range over minimum and maximum); a given health of 0 or
    // more below the drawn maximum is kept (the smallest 32-bit value starts at full health). No
    // generator: the battle's.
    CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info, std::shared_ptr<BattleContext> bcontext,
                    const std::string& healthMin, const std::string& healthMax,
                    const std::shared_ptr<Sys::IRandom>& random, std::int32_t health = -2147483647 - 1);
    // The given health within the given maximum.
    CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info, std::shared_ptr<BattleContext> bcontext,
                    std::int32_t health, std::int32_t healthMax);
    ~CreatureFighter() override;

    virtual std::shared_ptr<Resources::Creature> Data() const;
    const std::shared_ptr<Raid::Intent>& Intent() const noexcept { return _intent; }
    std::shared_ptr<Resources::CreatureAbilityEntry> IntentEntry() const;
    std::uint32_t AbilityIdCurrent() const;
    FighterSequence PossibleTargets() const;
    const Abilities& AbilitiesMap() const noexcept { return _abilities; }
    const std::vector<std::uint32_t>& Queue() const noexcept { return _queue; }
    std::int32_t Upgrade() const noexcept { return _upgrade; }
    bool IsMinion() const;
    std::vector<FighterPtr> Siblings() const;
    std::vector<FighterPtr> AliveSiblings() const;
    std::int32_t TeamSize() const;
    std::string ToString() const override;

    std::int32_t Health() const override { return _health; }
    std::int32_t HealthMax() const override { return _healthMax; }
    std::int32_t Silver() const override { return _silver; }
    std::int32_t PotionsMax() const override { return 0; }

    void SetHealths(std::int32_t health, std::int32_t healthMax);
    void ApplyHealth(const std::string& healthMin, const std::string& healthMax, const std::shared_ptr<Sys::IRandom>& random,
                     std::int32_t health);
    // Plays the shown ability, then counts it.
    void DoTurn();
    void ApplyAbility(std::uint32_t abilityId);
    // Sys::InvalidOperationException "Ability not found (id=...)" without an instance.
    void ApplyAbility(std::uint32_t abilityId, const FighterPtr& target);
    FighterSequence EnumTargets(std::uint32_t abilityId, bool allVariants) const;
    void RefreshIntent();
    std::uint32_t ChooseAbility();
    void ClearAbility();
    void ForceSetAbility(std::uint32_t abilityId);
    // The named default ability first in the queue (false when unknown); re-chooses at once
    // outside the creature's own side's turn.
    bool EnqueueAbility(const std::string& name);
    bool EnsureAbilityExists(std::uint32_t abilityId);
    // The entry an ability id names: the creature's own lists, or its shared abilities'; none for
    // an id that names nothing (or without an intent).
    virtual std::shared_ptr<Resources::CreatureAbilityEntry> GetAbilityEntry(std::uint32_t abilityId) const;
    bool AddSharedAbility(const std::shared_ptr<Resources::CreatureSharedAbility>& sharedAbility);

    void Initialize(std::shared_ptr<BattleContext> bcontext) override;
    void EndTurn() override;
    void OnAppear() override;
    void OnStartEnemyTurn() override;
    void OnDeath() override;
    void Leave(Resources::ELeaveKind leaveKind, EKind reason) override;
    std::int32_t GetStat(Resources::EStat type) const override;
    std::int32_t ChangeStatInternal(Resources::EStat type, std::int32_t change, const WorldObjectPtr& source,
                                    const WorldObjectPtr& weapon) override;
    bool Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool) override;
    void OnAfterStep() override;
    bool AfterStepIdle() const override { return !IsDead() || IsLeaved(); }
    bool GetEmbeddedVariable(std::string_view name, Sys::Box& value) const override;

protected:
    // For creatures that bring their own kind of buffs and no intent (test doubles).
    CreatureFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
                    std::shared_ptr<BattleContext> bcontext, BuffsMaker makeBuffs);

    void OnDestroy() override;

private:
    CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info, std::shared_ptr<BattleContext> bcontext);
    void InitializeOwn();

    // The targets EnumTargets would walk, taken now: all of them, or whether there is one.
    std::vector<FighterPtr> CollectTargets(std::uint32_t abilityId) const;
    bool HasTargets(std::uint32_t abilityId) const;
    // The target mode of an ability (Inherit for one without an entry).
    Resources::ETarget TargetOf(std::uint32_t abilityId) const;

    std::int32_t _health = 0;
    std::int32_t _healthMax = 0;
    std::int32_t _upgrade = 0;
    std::int32_t _silver = 0;
    std::vector<std::uint32_t> _queue;
    Abilities _abilities;
    std::shared_ptr<Raid::Intent> _intent;
};

inline const PlayerFighter* Fighter::AsPlayerFighter() const noexcept
{
    return _class == EClass::Player ? static_cast<const PlayerFighter*>(this) : nullptr;
}

inline const CreatureFighter* Fighter::AsCreatureFighter() const noexcept
{
    return _class == EClass::Creature ? static_cast<const CreatureFighter*>(this) : nullptr;
}

// The reward set-up of a battle, filled when its enemies are made.
struct BattleInfo {
    SYS_TYPE(BattleInfo)

    Resources::EBattleKind Kind = Resources::EBattleKind::Normal;
    std::shared_ptr<Resources::TokenRewards> Tokens;
    std::shared_ptr<Resources::RewardsPack> Pack;
    // The expression text of the silver reward.
    std::string Silver;
};

// The battle's status and, once generated, the players' loot: Raid/Logic/Battle/BattleStatus.h.
class BattleStatus;

// One battle: the activity of an encounter or arena room. Two sides fight turn by turn; the
// status check (once per world step) starts side turns, applies the queued card uses, passes the
// turn when a side is done and decides the battle when a side has nobody left. Completed in
// Raid/Logic/Battle/Battle.cpp; the members stay virtual so test doubles can stand in.
class Battle : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(Battle)

public:
    ICheckable* AsCheckable() noexcept override { return this; }
    IJoinableActivity* AsJoinable() noexcept override { return this; }
    // One queued card use.
    struct QueuedCard {
        std::shared_ptr<PlayerFighter> Player;
        std::shared_ptr<BattleCard> Card;
        FighterPtr Target;
        Resources::EDeck Dest = Resources::EDeck::None;
        bool AutoUse = false;
    };

    explicit Battle(Sys::Blank b) noexcept;
    // Two new sides, a status object in Starting, then Initialize.
    Battle(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location, std::shared_ptr<BattleContext> bcontext,
           std::int32_t seed, std::int32_t encountersBefore);
    ~Battle() override;

    Resources::ELocation LocationType() const override { return Resources::ELocation::Encounter; }
    const Raid::Battle* AsBattle() const noexcept override { return this; }
    virtual EBattleStatus Status() const;
    const std::shared_ptr<BattleStatus>& StatusObj() const noexcept { return _status; }
    std::shared_ptr<LootResults> Results() const;
    // Status below Looting.
    bool IsActive() const { return Status() < EBattleStatus::Looting; }
    bool IsStarted() const { return Status() > EBattleStatus::Starting; }
    bool IsFinished() const override;
    std::int32_t TurnTotal() const noexcept { return _turnTotal; }
    // The turn total over the number of sides, toward zero.
    std::int32_t SideTurn() const noexcept { return _turnTotal / 2; }
    const BattleInfo& Info() const noexcept { return _info; }
    void Info(BattleInfo info);
    std::int32_t Seed() const noexcept { return _seed; }
    std::int32_t EncountersBefore() const noexcept { return _encountersBefore; }
    const std::vector<FighterPtr>& Leaved() const noexcept { return _leaved; }
    const std::deque<QueuedCard>& Queue() const noexcept { return _queue; }
    // The members of side 0, then of side 1 (not the newcomers).
    std::vector<FighterPtr> AllFighters() const;
    // Side by side, the player fighters among each side's members and newcomers.
    std::vector<std::shared_ptr<PlayerFighter>> PlayerFighters() const;
    std::vector<std::shared_ptr<CreatureFighter>> CreatureFighters() const;
    // The same into `into`, emptied first: a caller that asks every step keeps the list's room.
    void CreatureFighters(std::vector<std::shared_ptr<CreatureFighter>>& into) const;

    // Binds the raid's services again (after a load): a fresh queue, and the death and
    // resurrection reactions where the world allows subscriptions.
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext);

    // ---- joining and leaving ----
    // Refused past Pending or for a player already fighting here.
    bool Join(const std::shared_ptr<Player>& player) override;
    // Refused without the player's fighter, and unforced before Stopping.
    bool Leave(const std::shared_ptr<Player>& player, bool forced) override;
    // False when the target has left already or fights in no side of this battle.
    bool Leave(const FighterPtr& target, Resources::ELeaveKind kind);
    // The player's starting deck: one shuffle per priority group, in ascending priority.
    std::shared_ptr<PlayerFighter> CreatePlayerFighter(const std::shared_ptr<Player>& player);
    // Joins the fighter to the side at the side's current count.
    virtual void AddFighter(std::uint32_t sideIndex, const FighterPtr& fighter);
    void JoinFighter(std::uint32_t side, const FighterPtr& fighter);
    void JoinFighters(std::uint32_t side, const std::vector<FighterPtr>& fighters);
    // The enemies the generator makes for the encounter, seeded with the room's seed, on side 1.
    void JoinEnemies(const EncounterInfo& info, IContentGenerator& contentGenerator);
    void StartBattle();

    // ---- the step ----
    void CheckStatus() override;
    virtual bool OnEndTurn(const FighterPtr& fighter);
    // Starts the fighter's own turn when it has ended (also the host's forced side turns).
    void OnStartTurn(const FighterPtr& fighter);
    virtual bool DoCreatureTurn(const std::shared_ptr<CreatureFighter>& creature);
    void FinishBattle();
    void EndBattle();

    // ---- loot ----
    virtual ELootResult ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                                  const Sys::Array<std::int32_t>& cardIndices,
                                  const Sys::Array<std::int32_t>& potionIndices,
                                  const Sys::Array<std::int32_t>& relicIndices,
                                  const Sys::Array<std::int32_t>& tokenIndices,
                                  const Sys::Array<std::int32_t>& currencyIndices);
    std::shared_ptr<LootResult> GetLoot(const std::shared_ptr<Player>& player) const;
    // Replaces the player's card loot with a new draw.
    virtual void RerollCards(const std::shared_ptr<Player>& player);

    // ---- operations ----
    virtual Resources::EBattleKind BattleKind() const { return _info.Kind; }
    // Enemies (the side after the owner's) first, then the owner's side; lazy.
    virtual FighterSequence EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                        bool allVariants);
    // The same walk taken now, for callers that read it at once: every fighter it meets (what
    // ToVector of the sequence holds), or whether its first step meets one (the opposite of
    // IsEmpty), without a sequence, a step function or a walk made on the heap.
    virtual std::vector<FighterPtr> CollectTargets(const FighterPtr& owner, const FighterPtr& target,
                                                   Resources::ETarget mode, bool allVariants);
    // The same appended to `into`, so an ability's use refills the list its script keeps for it.
    virtual void CollectTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                bool allVariants, std::vector<FighterPtr>& into);
    // The same, held as world objects: the list a sequence made of them lends to the scripts.
    // Appended to `into`, so a card use fills the list its sequence lends without making one.
    virtual void CollectTargetObjects(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                      bool allVariants, std::vector<WorldObjectPtr>& into);
    virtual bool HasTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                            bool allVariants);
    // Queues a use of a card in the hand on a valid target.
    virtual bool OnUseCard(const std::shared_ptr<PlayerFighter>& fighter, const std::shared_ptr<BattleCard>& card,
                           const FighterPtr& target);
    // True when the card was appended to the card-use queue; false when it was already waiting.
    virtual bool EnqueueCard(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<BattleCard>& card,
                             const FighterPtr& target, Resources::EDeck dest, bool autoUse);
    void ProcessQueue();
    // Whether the battle lets the player use the potion now.
    virtual bool CanUsePotion(const Player& player, const Potion& potion) const;
    bool IsValidTarget(const FighterPtr& target) const;
    FighterPtr CheckTarget(const FighterPtr& target, std::uint32_t playerId) const;
    // Upgrades a card in the hand of a player whose turn goes on.
    virtual bool OnUpgradeCard(std::uint32_t playerId, const std::shared_ptr<BattleCard>& card, bool forced);
    // Whether an item of that target mode applies without a chosen target: a mode that neither
    // spreads nor picks at random needs exactly one candidate. `target` is the first candidate.
    bool CanApplyItemIndirectly(const FighterPtr& player, Resources::ETarget filter, FighterPtr& target);
    bool CanApplyCardIndirectly(const FighterPtr& player, const BattleCard& card, FighterPtr& target);
    bool CanApplyPotionIndirectly(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<Potion>& potion,
                                  FighterPtr& target);
    // Which loot categories a won battle (or an encounter's loot) may drop for the player.
    static bool FilterLootCategory(const Resources::CategoryDropOptions* options, const Player& player);
    // The buff's value is the formula in the target's context; false for no or a dormant target.
    bool ApplyBuff(const FighterPtr& target, Resources::EBuff type, const std::string& formula);
    bool ApplyBuff(const FighterPtr& target, const std::shared_ptr<Resources::Buff>& buff, const std::string& formula);

    // ---- lookups ----
    // A fighter of one of the sides (members or newcomers).
    virtual bool HaveFighter(const Fighter& fighter) const;
    // The fighter of the player with that id, or none.
    virtual std::shared_ptr<PlayerFighter> FindPlayer(std::uint32_t playerId) const;
    // The fighter of that player in this battle, or none.
    virtual FighterPtr FindFighter(const Player& owner) const;
    // The index of the side whose turn it is.
    virtual std::uint32_t SideCurrent() const { return _sideCurrent; }
    virtual std::shared_ptr<Raid::Side> Side0() const { return SideAt(0); }
    virtual std::shared_ptr<Raid::Side> Side1() const { return SideAt(1); }
    const Sys::Array<std::shared_ptr<Raid::Side>>& Sides() const noexcept { return _sides; }
    static std::uint32_t GetNextSideIndex(std::uint32_t index) noexcept { return index + 1 >= 2 ? 0 : index + 1; }
    static std::uint32_t GetPreviousSideIndex(std::uint32_t index) noexcept { return index == 0 ? 1 : index - 1; }
    // Side `index`, or the next one when not `sideOwn`; none out of range.
    std::shared_ptr<Raid::Side> GetSide(std::uint32_t index, bool sideOwn) const;
    std::shared_ptr<Raid::Side> FindSide(const Fighter& fighter) const;
    // The side that holds the fighter, where the battle keeps it; null for none.
    const std::shared_ptr<Raid::Side>* SideHolding(const Fighter& fighter) const;

protected:
    // For test doubles: no sides, no status object.
    Battle(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location);
    void OnDestroy() override;

private:
    // One walk over the targets, as EnumTargets defines it (Battle.cpp).
    struct TargetWalk;

    std::shared_ptr<Raid::Side> SideAt(std::uint32_t index) const;
    void CheckStatusInternal();
    // True when some side has nobody present, with `winners` the kinds present over all sides;
    // otherwise false, with no kind in `winners`.
    bool CalcStatus(std::uint8_t& winners) const;
    void CheckTurns();
    bool CheckSideEnded(Raid::Side& side);
    void OnStartTurn(Raid::Side& active, Raid::Side& passive);
    void StepSides();
    void ProcessNewbies();
    void GenerateLoot();
    void SetStatus(EBattleStatus status);
    FighterPtr SelectRandomly(std::uint32_t side, const FighterPtr& skip);
    static bool FilterLootCategoryOf(const Resources::CategoryDropOptions& options, const Player& player);
    void OnDeath(const DeathEvent& evt);
    void OnResurrect(const ResurrectEvent& evt);

    // Blank (as a replica or a load makes it) until filled; the battle's own constructor sets the
    // starting values.
    Sys::Array<std::shared_ptr<Raid::Side>> _sides;
    std::int32_t _turnTotal = 0;
    BattleInfo _info;
    std::shared_ptr<BattleStatus> _status;
    std::vector<FighterPtr> _leaved;
    std::uint32_t _sideCurrent = 0;
    bool _sideStarted = false;
    std::int32_t _seed = 0;
    std::int32_t _encountersBefore = 0;
    std::shared_ptr<BattleContext> _bcontext;
    std::deque<QueuedCard> _queue;
    std::vector<FighterPtr> _cache;
};

// A card in a battle: Raid/Logic/Battle/BattleCard.h.
// A buff on a fighter: Raid/Logic/Battle/BattleBuff.h.

// A creature ability in a battle: Raid/Logic/Battle/BattleAbility.h.

// The raid root's face towards scripts.
class IBattleEnvironment {
public:
    virtual ~IBattleEnvironment() = default;

    virtual bool IsTutorial() const = 0;
    virtual std::shared_ptr<Raid::DungeonInfo> DungeonInfo() const = 0;
    virtual std::shared_ptr<Battle> FindBattleByPlayer(const Player& player) const = 0;
    // The same battle without an owner taken, for a caller that reads it at once: it is held by
    // its room while anyone is in it.
    virtual Battle* PeekBattleByPlayer(const Player& player) const { return FindBattleByPlayer(player).get(); }
    virtual std::shared_ptr<Battle> FindBattleByFighter(const Fighter& fighter) const = 0;
    // Borrowed as well.
    virtual Battle* PeekBattleByFighter(const Fighter& fighter) const { return FindBattleByFighter(fighter).get(); }
    virtual std::shared_ptr<Level> FindLevelByLocation(const Location& location) const = 0;
    virtual DamageTotals DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                                    const WorldObjectPtr& attacker, const WorldObjectPtr& weapon,
                                    EDamageModifier modify) = 0;
    virtual void ChangeStat(const std::vector<WorldObjectPtr>& targets, Resources::EStat stat, std::int32_t amount,
                            const WorldObjectPtr& source, const WorldObjectPtr& tool) = 0;
    // The list form with a one-element list.
    virtual void ChangeStat(const WorldObjectPtr& target, Resources::EStat stat, std::int32_t amount,
                            const WorldObjectPtr& source, const WorldObjectPtr& tool)
    {
        ChangeStat(std::vector<WorldObjectPtr>{target}, stat, amount, source, tool);
    }
    // The room gets an encounter with these creatures; its battle is made when the room's
    // activities are next made.
    virtual void StartBattle(const std::shared_ptr<Location>& location, const EncounterInfo& info,
                             std::vector<Resources::CreatureInfo> creatures) = 0;
    virtual std::shared_ptr<IContentGenerator> GetGenerator(EncounterInfo& info,
                                                            const std::vector<Resources::CreatureInfo>& creatures) = 0;
    virtual void LeavePlayer(const Player& player, const std::string& location) = 0;
    virtual std::shared_ptr<Resources::LootDropOptions> DropOptions() const = 0;
    virtual std::shared_ptr<Resources::ResurrectOptions> ResurrectOptions() const = 0;
};

} // namespace Raid
