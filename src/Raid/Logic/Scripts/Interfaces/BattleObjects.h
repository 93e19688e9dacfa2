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
// The raid player and its items (Player, DeckCard, Relic, Potion) are complete classes of their own
// headers (Raid/Logic/Player); the activities a battle shares with the rooms are in
// Raid/Logic/Activities; the battle cards, buffs, abilities and the buff collection are complete in
// Raid/Logic/Battle. The other objects here are completed in place by the steps that build them,
// so each keeps its registered name.
//
// Registered names: "Vorlenmark.Raid.<Class>" for every class of this file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Activities/Activity.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleEnums.h"
#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/Box.h"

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
    using Step = std::function<bool(FighterPtr& next)>;
    // Called when an enumeration takes its first step.
    using Factory = std::function<Step()>;

    FighterSequence() = default;
    explicit FighterSequence(Factory factory)
        : _factory(factory ? std::make_shared<const Factory>(std::move(factory)) : nullptr)
    {
    }
    // A sequence over a fixed list.
    static FighterSequence Of(std::vector<FighterPtr> fighters);

    // Shares the factory with its sequence, so an enumerator taken from a temporary sequence
    // (`ctx.Targets().Enumerate()`) stays valid after the sequence is gone.
    class Enumerator {
    public:
        explicit Enumerator(std::shared_ptr<const Factory> factory) : _factory(std::move(factory)) {}
        bool MoveNext();
        const FighterPtr& Current() const noexcept { return _current; }
        [[noreturn]] void Reset();

    private:
        std::shared_ptr<const Factory> _factory;
        Step _step;
        FighterPtr _current;
        bool _started = false;
        bool _done = false;
    };

    // An absent sequence (no factory) is empty.
    Enumerator Enumerate() const { return Enumerator(_factory); }
    bool HasValue() const noexcept { return static_cast<bool>(_factory); }
    std::vector<FighterPtr> ToVector() const;

    class iterator {
    public:
        using value_type = FighterPtr;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(Enumerator e) : _e(std::make_shared<Enumerator>(std::move(e))) { Advance(); }
        const FighterPtr& operator*() const { return _e->Current(); }
        iterator& operator++()
        {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(const iterator& other) const { return _e == other._e; }

    private:
        void Advance()
        {
            if (_e && !_e->MoveNext())
                _e.reset();
        }
        std::shared_ptr<Enumerator> _e;
    };
    iterator begin() const { return iterator(Enumerate()); }
    iterator end() const { return iterator(); }

private:
    std::shared_ptr<const Factory> _factory;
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

// An owner of items that may be out of play (dead, or gone from the raid or the battle).
class IOwner {
public:
    SYS_TYPE(IOwner)
    virtual ~IOwner() = default;
    virtual bool IsDormant() const = 0;
};

// A battle participant.
class Fighter : public Common::WorldVariableHost {
    SYS_OBJECT(Fighter)

public:
    using WorldVariableHost::WorldVariableHost;

    // Self when the source is also the weapon, else the weapon's kind.
    static EKind GetKind(const WorldObjectPtr& source, const WorldObjectPtr& weapon);
    // No tool: Rules; a buff: Buff; a relic: Relic; a card or a creature ability: Card; anything
    // else (a potion too): Rules.
    static EKind GetKindStatic(const Tidewell::WorldObject* tool);

    // The index of the fighter's side.
    virtual std::uint32_t Side() const = 0;
    virtual bool IsDormant() const = 0;
    virtual bool IsInvulnerable() const = 0;
    // True and the buff when the fighter holds a buff of that type.
    virtual bool GetBuff(Resources::EBuff type, std::shared_ptr<BattleBuff>& buff) const = 0;
    virtual Raid::Buffs& Buffs() = 0;
    // Built when the fighter is initialised, also in the read-only replica.
    virtual std::shared_ptr<FighterContext> Context() const = 0;
    // Applies the buff through the fighter's buffs: its Value formula is evaluated in `context`
    // with the variable "base" = `valueBase`; stacks onto an existing buff of that data or makes a
    // new one, and reaches the buff's script. A buff that cannot be applied is deflected.
    virtual void ApplyBuff(const std::shared_ptr<Common::BaseContext>& context,
                           const std::shared_ptr<Resources::Buff>& data, const WorldObjectPtr& source,
                           const Sys::Box& valueBase, const WorldObjectPtr& tool) = 0;
    // Sets the value of the fighter's buff of that data.
    virtual void ChangeBuff(const std::shared_ptr<Resources::Buff>& data, std::int32_t value) = 0;
    // Brings a dead fighter back with that share of its maximum health; false when refused.
    virtual bool Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool) = 0;
    // The victim's side of a hit: defence, block, health, events and the death check.
    virtual DamageResult DealDamage(const Damage& damage, const WorldObjectPtr& attacker, const WorldObjectPtr& weapon) = 0;
    // The change applied.
    virtual std::int32_t ChangeStat(Resources::EStat stat, std::int32_t amount, const WorldObjectPtr& source,
                                    const WorldObjectPtr& tool) = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
};

// The fighter of a raid player.
class PlayerFighter : public Fighter {
    SYS_OBJECT(PlayerFighter)

public:
    using Fighter::Fighter;

    virtual std::shared_ptr<Raid::Player> Owner() const = 0;
    // Cards drawn for this fighter; `filter` may be empty.
    virtual std::vector<std::shared_ptr<BattleCard>>
    DrawCards(std::int32_t amount, bool useDiscarded, Resources::ECardType type,
              const std::function<bool(const BattleCard&)>& filter, bool showBlink, bool showPopup) = 0;
    // One card made for this fighter in the destination pile.
    virtual std::shared_ptr<BattleCard> SpawnCard(const std::shared_ptr<Resources::Card>& data, std::int32_t upgrade,
                                                  Resources::EDestination dest, const FighterPtr& sourceFighter,
                                                  bool showBlink, bool showPopup) = 0;
    // The battle card dealt from that deck card (hand, draw pile, discard pile, exhausted pile).
    virtual std::shared_ptr<BattleCard> FindCard(const DeckCard& card) const = 0;
    // Takes the card out of its pile and puts it into `to`; false when it is in no pile.
    virtual bool MoveCard(const std::shared_ptr<BattleCard>& card, Resources::EDeck to, Resources::EAddType addType,
                          const FighterPtr& fighter, const WorldObjectPtr& source) = 0;
};

// A creature of an encounter.
class CreatureFighter : public Fighter {
    SYS_OBJECT(CreatureFighter)

public:
    using Fighter::Fighter;

    virtual std::shared_ptr<Resources::Creature> Data() const = 0;
    // The entry an ability id names: the creature's own lists, or its shared abilities'; none for
    // an id that names nothing.
    virtual std::shared_ptr<Resources::CreatureAbilityEntry> GetAbilityEntry(std::uint32_t abilityId) const = 0;
};

// One battle: the activity of an encounter or arena room.
class Battle : public Activity, public IJoinableActivity, public ICheckable {
    SYS_OBJECT(Battle)

public:
    using Activity::Activity;

    Resources::ELocation LocationType() const override { return Resources::ELocation::Encounter; }
    virtual EBattleStatus Status() const = 0;
    // Status below Looting.
    bool IsActive() const { return Status() < EBattleStatus::Looting; }
    // A fighter of one of the sides (members or newcomers).
    virtual bool HaveFighter(const Fighter& fighter) const = 0;
    // The fighter of the player with that id, or none.
    virtual std::shared_ptr<PlayerFighter> FindPlayer(std::uint32_t playerId) const = 0;
    // The commands' entries (the command checks the battle's activity where it must).
    virtual bool OnEndTurn(const FighterPtr& fighter) = 0;
    virtual bool OnUseCard(const std::shared_ptr<PlayerFighter>& fighter, const std::shared_ptr<BattleCard>& card,
                           const FighterPtr& target) = 0;
    virtual bool DoCreatureTurn(const std::shared_ptr<CreatureFighter>& creature) = 0;
    virtual ELootResult ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                                  const Sys::Array<std::int32_t>& cardIndices,
                                  const Sys::Array<std::int32_t>& potionIndices,
                                  const Sys::Array<std::int32_t>& relicIndices,
                                  const Sys::Array<std::int32_t>& tokenIndices,
                                  const Sys::Array<std::int32_t>& currencyIndices) = 0;
    // Replaces the player's card loot with a new draw.
    virtual void RerollCards(const std::shared_ptr<Player>& player) = 0;
    // Whether the battle lets the player use the potion now.
    virtual bool CanUsePotion(const Player& player, const Potion& potion) const = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;

    // Joins the fighter to the side at the side's current member count.
    virtual void AddFighter(std::uint32_t sideIndex, const FighterPtr& fighter) = 0;
    virtual Resources::EBattleKind BattleKind() const = 0;
    // True when the card was appended to the card-use queue; false when it was already waiting.
    virtual bool EnqueueCard(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<BattleCard>& card,
                             const FighterPtr& target, Resources::EDeck dest, bool autoUse) = 0;
    // Enemies (the side after the owner's) first, then the owner's side; lazy.
    virtual FighterSequence EnumTargets(const FighterPtr& owner, const FighterPtr& target, Resources::ETarget mode,
                                        bool allVariants) = 0;
    // The fighter of that player in this battle, or none.
    virtual FighterPtr FindFighter(const Player& owner) const = 0;
};

// A card in a battle: Raid/Logic/Battle/BattleCard.h.
// A buff on a fighter: Raid/Logic/Battle/BattleBuff.h.

// A creature ability in a battle: Raid/Logic/Battle/BattleAbility.h.

// A player's instance of a dungeon event.
class Event : public Common::WorldVariableHost {
    SYS_OBJECT(Event)

public:
    using WorldVariableHost::WorldVariableHost;

    virtual std::shared_ptr<Raid::Player> Owner() const = 0;
    virtual std::shared_ptr<Resources::Event> Data() const = 0;
    virtual std::int32_t Upgrade() const = 0;
    virtual std::shared_ptr<EventContext> Context() const = 0;
    // True when the event data has no condition for that choice, else the condition evaluated in
    // the event's context as a flag.
    virtual bool IsChoiceAllowed(const std::string& choice) const = 0;
    // Passes the player's choice to the event's script.
    virtual void OnChoice(const std::string& codename) = 0;
    // Binds the raid's services again (after a load).
    virtual void Initialize(std::shared_ptr<BattleContext> bcontext) = 0;
    virtual void Finish() = 0;
    virtual void StartBattle(Resources::EBattleKind battleKind, std::vector<Resources::CreatureInfo> creatures,
                             std::shared_ptr<Resources::TokenRewards> tokens,
                             std::shared_ptr<Resources::RewardsPack> rewardsPack) = 0;
};

// The raid root's face towards scripts.
class IBattleEnvironment {
public:
    virtual ~IBattleEnvironment() = default;

    virtual bool IsTutorial() const = 0;
    virtual std::shared_ptr<Raid::DungeonInfo> DungeonInfo() const = 0;
    virtual std::shared_ptr<Battle> FindBattleByPlayer(const Player& player) const = 0;
    virtual std::shared_ptr<Battle> FindBattleByFighter(const Fighter& fighter) const = 0;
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
