#pragma once
// Test doubles of the battle objects the script framework is written against (fighters, battles,
// battle cards, buffs, abilities, dungeon events), and a small raid scene (a world, a data root,
// the raid's expression host, an environment and the raid's battle context) to make them in. The
// raid player and its relics, potions and deck cards are the real classes, made in the scene.
//
// Every double keeps its state in public fields that a test sets directly, and records the calls it
// receives so a test can state what the framework asked of the battle and in which order. Links
// between objects (a card's fighter, a buff's fighter, an item's owner) are weak, as the engine's
// back references are: a test keeps the objects it makes alive itself.
//
//     RaidDoubles::Scene scene;
//     auto player = scene.MakePlayer();                              // a real player, with its context
//     auto hero = scene.WithContext(scene.MakePlayerFighter(player, 0)); // with its FighterContext
//     auto rat = scene.MakeFighter(1);                               // no context
//     auto battle = scene.MakeBattle({hero, rat});
//     auto relic = scene.MakeRelic(player, scene.Item<Res::Relic>("Horn")); // with the empty test script

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/RaidScriptsHost.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/TestWorld.h"

// The registration table of a double, usable in a header included by several tests (the
// registration itself is a function-local static of a template, so it exists once).
#define RAID_DOUBLE_TYPE(X, FULL_NAME, BASE)                                                         \
    inline const ::Sys::TypeInfo& X::SysStaticType()                                                   \
    {                                                                                                \
        return ::Sys::Detail::Registration<X>::Info(FULL_NAME, &X::SysDescribe);                       \
    }                                                                                                \
    inline void X::SysDescribe(::Sys::TypeBuilder<X>& t) { t.Module("RaidDoubles").Base<BASE>(); }

namespace RaidDoubles {

using Raid::FighterPtr;
using Raid::WorldObjectPtr;
namespace Res = Raid::Resources;

// Records often name the recording object itself (a fighter that is its own source), so a test's
// doubles would keep each other alive; the Scene makes every double it made forget its records and
// links when it goes away.
class Recording {
public:
    virtual ~Recording() = default;
    virtual void Forget() = 0;
};

// ---- Buffs ----

struct DamagePass {
    WorldObjectPtr source;
    Raid::Damage damage; // as it came in
    FighterPtr target;
    Raid::EDamageModifier modify = Raid::EDamageModifier::None;
    bool outgoing = true;
};

// The fighter doubles keep one each; the fighter's own collection slot stays empty (NoBuffs).
class Buffs final : public Raid::Buffs {
    SYS_OBJECT(Buffs)

public:
    explicit Buffs(Tidewell::IWorld& world) : Raid::Buffs(world) {}
    // As a replica makes it.
    explicit Buffs(Sys::Blank b) noexcept : Raid::Buffs(b) {}

    // The maker the fighter doubles hand their base: no collection of the base's own, since each
    // double keeps its own buffs double.
    static std::shared_ptr<Raid::Buffs> NoBuffs(Tidewell::IWorld&, const std::shared_ptr<Raid::BattleContext>&)
    {
        return nullptr;
    }

    void ModifyOutcomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, const FighterPtr& target,
                             Raid::EDamageModifier modify) override
    {
        passes.push_back({source, damage, target, modify, true});
        if (outcome)
            outcome(damage);
    }
    void ModifyIncomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, Raid::EDamageModifier modify) override
    {
        passes.push_back({source, damage, nullptr, modify, false});
        if (income)
            income(damage);
    }

    // What the fighter's buffs do to a damage passing through them; nothing when unset.
    std::function<void(Raid::Damage&)> outcome;
    std::function<void(Raid::Damage&)> income;
    std::vector<DamagePass> passes;
};

// ---- Fighters ----

struct ApplyBuffCall {
    std::shared_ptr<Common::BaseContext> context;
    std::shared_ptr<Res::Buff> data;
    WorldObjectPtr source;
    Sys::Box valueBase;
    WorldObjectPtr tool;
};

// The state and records both fighter doubles share.
template <class TBase>
class FighterState : public TBase, public Recording {
public:
    explicit FighterState(Tidewell::IWorld& world)
        : TBase(world, nullptr, nullptr, &RaidDoubles::Buffs::NoBuffs),
          buffContainer(Tidewell::MakeObject<RaidDoubles::Buffs>(world))
    {
    }
    // As a replica makes it: no buff container of its own.
    explicit FighterState(Sys::Blank b) noexcept : TBase(b) {}

    std::int32_t Health() const override { return health; }
    std::int32_t HealthMax() const override { return healthMax; }
    std::int32_t Silver() const override { return silver; }
    std::int32_t PotionsMax() const override { return potionsMax; }
    void OnAfterStep() override {}
    bool AfterStepIdle() const override { return true; }

    void Forget() override
    {
        buffs.clear();
        buffContainer->passes.clear();
        context.reset();
        applied.clear();
        changed.clear();
    }

    std::uint32_t Side() const override { return side; }
    bool IsDormant() const override { return dormant; }
    bool IsInvulnerable() const override { return invulnerable; }
    bool GetBuff(Res::EBuff type, std::shared_ptr<Raid::BattleBuff>& buff) const override
    {
        const auto found = buffs.find(type);
        if (found == buffs.end() || found->second == nullptr) {
            buff.reset();
            return false;
        }
        buff = found->second;
        return true;
    }
    using TBase::GetBuffValue;
    bool GetBuffValue(Res::EBuff type, std::int32_t& value) const override
    {
        std::shared_ptr<Raid::BattleBuff> buff;
        value = GetBuff(type, buff) ? buff->Value() : 0;
        return buff != nullptr;
    }
    Raid::Buffs& Buffs() override { return *buffContainer; }
    std::shared_ptr<Raid::FighterContext> Context() const override { return context; }
    void ApplyBuff(const std::shared_ptr<Common::BaseContext>& ctx, const std::shared_ptr<Res::Buff>& data,
                   const WorldObjectPtr& source, const Sys::Box& valueBase, const WorldObjectPtr& tool) override
    {
        applied.push_back({ctx, data, source, valueBase, tool});
    }
    void ChangeBuff(const std::shared_ptr<Res::Buff>& data, std::int32_t value) override
    {
        changed.emplace_back(data, value);
    }
    bool Resurrect(float, Raid::EResurrect type, const WorldObjectPtr&) override
    {
        resurrections.push_back(type);
        return resurrectAnswer;
    }
    Raid::DamageResult DealDamage(const Raid::Damage& damage, const WorldObjectPtr&, const WorldObjectPtr&) override
    {
        hits.push_back(damage);
        return hitResult;
    }
    std::int32_t ChangeStat(Res::EStat stat, std::int32_t amount, const WorldObjectPtr&, const WorldObjectPtr&) override
    {
        statChanges.emplace_back(stat, amount);
        return amount;
    }
    // Counted only, unless the double is to keep its battle context (for the pile operations
    // that draw from the battle's generator).
    void Initialize(std::shared_ptr<Raid::BattleContext> bcontext) override
    {
        ++initialized;
        if (keepBattleContext)
            TBase::Initialize(std::move(bcontext));
    }

    std::int32_t health = 0;
    std::int32_t healthMax = 1;
    std::int32_t silver = 0;
    std::int32_t potionsMax = 0;
    std::uint32_t side = 0;
    bool dormant = false;
    bool invulnerable = false;
    std::map<Res::EBuff, std::shared_ptr<Raid::BattleBuff>> buffs;
    std::shared_ptr<RaidDoubles::Buffs> buffContainer;
    std::shared_ptr<Raid::FighterContext> context;
    std::vector<ApplyBuffCall> applied;
    std::vector<std::pair<std::shared_ptr<Res::Buff>, std::int32_t>> changed;
    bool resurrectAnswer = true;
    std::vector<Raid::EResurrect> resurrections;
    // Each hit as it arrived (after the modifiers) and what the fighter answers.
    std::vector<Raid::Damage> hits;
    Raid::DamageResult hitResult;
    std::vector<std::pair<Res::EStat, std::int32_t>> statChanges;
    std::int32_t initialized = 0;
    bool keepBattleContext = false;
};

// A creature.
class Fighter final : public FighterState<Raid::Fighter> {
    SYS_OBJECT(Fighter)

public:
    explicit Fighter(Tidewell::IWorld& world) : FighterState(world) {}
    explicit Fighter(Sys::Blank b) noexcept : FighterState(b) {}
};

struct DrawCall {
    std::int32_t amount = 0;
    bool useDiscarded = false;
    Res::ECardType type = Res::ECardType::None;
    bool hasFilter = false;
    bool showBlink = false;
    bool showPopup = false;
};

struct SpawnCall {
    std::shared_ptr<Res::Card> data;
    std::int32_t upgrade = 0;
    Res::EDestination dest{};
    FighterPtr sourceFighter;
    bool showBlink = false;
    bool showPopup = false;
};

class BattleCard;

class PlayerFighter final : public FighterState<Raid::PlayerFighter> {
    SYS_OBJECT(PlayerFighter)

public:
    explicit PlayerFighter(Tidewell::IWorld& world) : FighterState(world) {}
    explicit PlayerFighter(Sys::Blank b) noexcept : FighterState(b) {}

    const std::weak_ptr<Raid::Player>& OwnerRef() const noexcept override { return owner; }
    // The first `amount` cards of `drawable` that pass the filter (the pile is left as it is).
    std::vector<std::shared_ptr<Raid::BattleCard>> DrawCards(std::int32_t amount, bool useDiscarded,
                                                            Res::ECardType type,
                                                            const std::function<bool(const Raid::BattleCard&)>& filter,
                                                            bool showBlink, bool showPopup) override
    {
        draws.push_back({amount, useDiscarded, type, static_cast<bool>(filter), showBlink, showPopup});
        std::vector<std::shared_ptr<Raid::BattleCard>> result;
        for (const auto& card : drawable) {
            if (static_cast<std::int32_t>(result.size()) >= amount)
                break;
            if (!filter || filter(*card))
                result.push_back(card);
        }
        return result;
    }
    std::shared_ptr<Raid::BattleCard> FindCard(const Raid::DeckCard& card) const override;
    bool MoveCard(const std::shared_ptr<Raid::BattleCard>& card, Res::EDeck to, Res::EAddType addType,
                  const FighterPtr&, const WorldObjectPtr&) override
    {
        moves.push_back({card, to, addType});
        return true;
    }
    // A new card double of this fighter, kept in `spawned`.
    inline std::shared_ptr<Raid::BattleCard> SpawnCard(const std::shared_ptr<Res::Card>& data, std::int32_t upgrade,
                                                       Res::EDestination dest, const FighterPtr& sourceFighter,
                                                       bool showBlink, bool showPopup) override;

    void Forget() override
    {
        FighterState::Forget();
        drawable.clear();
        spawns.clear();
        spawned.clear();
        moves.clear();
    }

    struct Move {
        std::shared_ptr<Raid::BattleCard> card;
        Res::EDeck to{};
        Res::EAddType addType{};
    };

    std::weak_ptr<Raid::Player> owner;
    std::vector<std::shared_ptr<Raid::BattleCard>> drawable;
    std::vector<Move> moves;
    std::vector<DrawCall> draws;
    std::vector<SpawnCall> spawns;
    std::vector<std::shared_ptr<Raid::BattleCard>> spawned;
    // When set, spawned cards are real battle cards of this battle (with their own cost), not doubles.
    std::shared_ptr<Raid::BattleContext> realSpawns;
};

// ---- Battle ----

struct EnqueueCall {
    std::shared_ptr<Raid::PlayerFighter> player;
    std::shared_ptr<Raid::BattleCard> card;
    FighterPtr target;
    Res::EDeck dest{};
    bool autoUse = false;
};

struct EnumTargetsCall {
    FighterPtr owner;
    FighterPtr target;
    Res::ETarget mode{};
    bool allVariants = false;
};

class Battle final : public Raid::Battle, public Recording {
    SYS_OBJECT(Battle)

public:
    explicit Battle(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location = nullptr)
        : Raid::Battle(world, location)
    {
    }
    explicit Battle(Sys::Blank b) noexcept : Raid::Battle(b) {}

    bool IsFinished() const override { return status == Raid::EBattleStatus::Ended; }
    bool Join(const std::shared_ptr<Raid::Player>& player) override
    {
        joined.push_back(player);
        return joinAnswer;
    }
    bool Leave(const std::shared_ptr<Raid::Player>&, bool forced) override { return forced || leaveAnswer; }
    void CheckStatus() override { ++checks; }
    Raid::EBattleStatus Status() const override { return status; }
    bool HaveFighter(const Raid::Fighter& fighter) const override { return Holds(fighter); }
    std::shared_ptr<Raid::PlayerFighter> FindPlayer(std::uint32_t playerId) const override
    {
        for (const auto& side : sides)
            for (const auto& fighter : side)
                if (const auto pf = std::dynamic_pointer_cast<Raid::PlayerFighter>(fighter))
                    if (const auto owner = pf->Owner(); owner && owner->PlayerId() == playerId)
                        return pf;
        return nullptr;
    }
    std::uint32_t SideCurrent() const override { return sideCurrent; }
    std::shared_ptr<Raid::Side> Side0() const override { return side0; }
    std::shared_ptr<Raid::Side> Side1() const override { return side1; }
    bool OnEndTurn(const FighterPtr& fighter) override
    {
        turnsEnded.push_back(fighter);
        return true;
    }
    bool OnUseCard(const std::shared_ptr<Raid::PlayerFighter>& fighter, const std::shared_ptr<Raid::BattleCard>& card,
                   const FighterPtr&) override
    {
        cardsUsed.emplace_back(fighter, card);
        return true;
    }
    bool DoCreatureTurn(const std::shared_ptr<Raid::CreatureFighter>& creature) override
    {
        creatureTurns.push_back(creature);
        return true;
    }
    Raid::ELootResult ClaimLoot(const std::shared_ptr<Raid::Player>&, const std::string&, const Sys::Array<std::int32_t>&,
                                const Sys::Array<std::int32_t>&, const Sys::Array<std::int32_t>&,
                                const Sys::Array<std::int32_t>&, const Sys::Array<std::int32_t>&) override
    {
        ++claims;
        return claimAnswer;
    }
    void RerollCards(const std::shared_ptr<Raid::Player>&) override { ++rerolls; }
    bool CanUsePotion(const Raid::Player&, const Raid::Potion&) const override { return potionsAllowed; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override { ++initialized; }

    void Forget() override
    {
        sides.clear();
        side0.reset();
        side1.reset();
        targets.clear();
        added.clear();
        queue.clear();
        enumCalls.clear();
        joined.clear();
        turnsEnded.clear();
        cardsUsed.clear();
        creatureTurns.clear();
    }

    void AddFighter(std::uint32_t sideIndex, const FighterPtr& fighter) override
    {
        if (sides.size() <= sideIndex)
            sides.resize(sideIndex + 1);
        sides[sideIndex].push_back(fighter);
        added.emplace_back(sideIndex, fighter);
    }
    Res::EBattleKind BattleKind() const override { return kind; }
    bool EnqueueCard(const std::shared_ptr<Raid::PlayerFighter>& player, const std::shared_ptr<Raid::BattleCard>& card,
                     const FighterPtr& target, Res::EDeck dest, bool autoUse) override
    {
        for (const auto& queued : queue)
            if (queued.card == card)
                return false;
        queue.push_back({player, card, target, dest, autoUse});
        return true;
    }
    // Records the call and answers `targets` (the double does not select).
    Raid::FighterSequence EnumTargets(const FighterPtr& owner, const FighterPtr& target, Res::ETarget mode,
                                      bool allVariants) override
    {
        enumCalls.push_back({owner, target, mode, allVariants});
        return Raid::FighterSequence::Of(targets);
    }
    // Taken now, the targets are asked for (and recorded) as a sequence's would be.
    std::vector<FighterPtr> CollectTargets(const FighterPtr& owner, const FighterPtr& target, Res::ETarget mode,
                                           bool allVariants) override
    {
        return EnumTargets(owner, target, mode, allVariants).ToVector();
    }
    void CollectTargets(const FighterPtr& owner, const FighterPtr& target, Res::ETarget mode, bool allVariants,
                        std::vector<FighterPtr>& into) override
    {
        const auto fighters = CollectTargets(owner, target, mode, allVariants);
        into.insert(into.end(), fighters.begin(), fighters.end());
    }
    void CollectTargetObjects(const FighterPtr& owner, const FighterPtr& target, Res::ETarget mode, bool allVariants,
                              std::vector<WorldObjectPtr>& into) override
    {
        const auto fighters = CollectTargets(owner, target, mode, allVariants);
        into.insert(into.end(), fighters.begin(), fighters.end());
    }
    bool HasTargets(const FighterPtr& owner, const FighterPtr& target, Res::ETarget mode, bool allVariants) override
    {
        return !EnumTargets(owner, target, mode, allVariants).IsEmpty();
    }
    FighterPtr FindFighter(const Raid::Player& player) const override
    {
        for (const auto& side : sides)
            for (const auto& fighter : side)
                if (const auto pf = std::dynamic_pointer_cast<Raid::PlayerFighter>(fighter))
                    if (pf->Owner().get() == &player)
                        return fighter;
        return nullptr;
    }

    bool Holds(const Raid::Fighter& fighter) const
    {
        for (const auto& side : sides)
            for (const auto& member : side)
                if (member.get() == &fighter)
                    return true;
        return false;
    }

    Res::EBattleKind kind = Res::EBattleKind::Normal;
    // The side objects a test gives the battle; none unless set.
    std::shared_ptr<Raid::Side> side0;
    std::shared_ptr<Raid::Side> side1;
    // Members by side index.
    std::vector<std::vector<FighterPtr>> sides;
    std::vector<FighterPtr> targets;
    std::vector<std::pair<std::uint32_t, FighterPtr>> added;
    std::vector<EnqueueCall> queue;
    std::vector<EnumTargetsCall> enumCalls;
    Raid::EBattleStatus status = Raid::EBattleStatus::Pending;
    std::uint32_t sideCurrent = 0;
    bool joinAnswer = true;
    bool leaveAnswer = true;
    bool potionsAllowed = true;
    Raid::ELootResult claimAnswer = Raid::ELootResult::Failed;
    std::vector<std::shared_ptr<Raid::Player>> joined;
    std::vector<FighterPtr> turnsEnded;
    std::vector<std::pair<std::shared_ptr<Raid::PlayerFighter>, std::shared_ptr<Raid::BattleCard>>> cardsUsed;
    std::vector<std::shared_ptr<Raid::CreatureFighter>> creatureTurns;
    std::int32_t checks = 0;
    std::int32_t claims = 0;
    std::int32_t rerolls = 0;
    std::int32_t initialized = 0;
};

// ---- Cards ----

class BattleCard final : public Raid::BattleCard, public Recording {
    SYS_OBJECT(BattleCard)

public:
    explicit BattleCard(Tidewell::IWorld& world) : Raid::BattleCard(world) {}

    void Forget() override { context.reset(); }

    FighterPtr Fighter() const override { return fighter.lock(); }
    const std::shared_ptr<Res::Card>& Data() const override { return data; }
    std::shared_ptr<Raid::DeckCard> DeckCard() const override { return deckCard.lock(); }
    std::int32_t Upgrade() const override { return upgrade; }
    std::shared_ptr<Raid::BattleCardContext> Context() const override { return context; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    // The card-play members the script layer never reaches.
    bool SetUpgrade(std::int32_t value, bool, bool) override
    {
        upgrade = value;
        return true;
    }
    std::int32_t EnergyCost() const override { return 0; }
    bool IsExhaust() const override { return false; }
    bool IsAllowed() const override { return true; }
    void IsAllowed(bool) override {}
    std::int32_t StartApply(std::shared_ptr<Common::BaseContext>, const FighterPtr&) override { return 1; }
    void Apply(Raid::FighterSequence) override {}
    void FinishApply() override {}
    void OnCardUsed() override {}

    std::weak_ptr<Raid::Fighter> fighter;
    std::shared_ptr<Res::Card> data;
    std::weak_ptr<Raid::DeckCard> deckCard;
    std::int32_t upgrade = 0;
    std::shared_ptr<Raid::BattleCardContext> context;
};

inline std::shared_ptr<Raid::BattleCard> PlayerFighter::FindCard(const Raid::DeckCard& deckCard) const
{
    for (const auto& card : drawable)
        if (card->DeckCard().get() == &deckCard)
            return card;
    return nullptr;
}

inline std::shared_ptr<Raid::BattleCard> PlayerFighter::SpawnCard(const std::shared_ptr<Res::Card>& data,
                                                                  std::int32_t upgrade, Res::EDestination dest,
                                                                  const FighterPtr& sourceFighter, bool showBlink,
                                                                  bool showPopup)
{
    spawns.push_back({data, upgrade, dest, sourceFighter, showBlink, showPopup});
    if (realSpawns) {
        auto card = Tidewell::MakeObject<Raid::BattleCard>(*World(), nullptr, data,
                                                           SharedFromThisAs<Raid::PlayerFighter>(), realSpawns);
        spawned.push_back(card);
        return card;
    }
    auto card = Tidewell::MakeObject<RaidDoubles::BattleCard>(*World());
    card->fighter = SharedFromThisAs<Raid::PlayerFighter>();
    card->data = data;
    card->upgrade = upgrade;
    spawned.push_back(card);
    return card;
}

// ---- Buffs, abilities and items ----

class BattleBuff final : public Raid::BattleBuff, public Recording {
    SYS_OBJECT(BattleBuff)

public:
    explicit BattleBuff(Tidewell::IWorld& world) : Raid::BattleBuff(world) {}

    void Forget() override { context.reset(); }

    FighterPtr Fighter() const override { return fighter.lock(); }
    std::shared_ptr<Res::Buff> Data() const override { return data; }
    std::int32_t Value() const override { return value; }
    bool IsInfinite() const override { return infinite; }
    std::shared_ptr<Raid::BuffContext> Context() const override { return context; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}

    std::weak_ptr<Raid::Fighter> fighter;
    std::shared_ptr<Res::Buff> data;
    std::int32_t value = 0;
    bool infinite = false;
    std::shared_ptr<Raid::BuffContext> context;
};

class BattleAbility final : public Raid::BattleAbility, public Recording {
    SYS_OBJECT(BattleAbility)

public:
    explicit BattleAbility(Tidewell::IWorld& world) : Raid::BattleAbility(world) {}

    void Forget() override
    {
        context.reset();
        appliedTo.clear();
    }

    FighterPtr Fighter() const override { return fighter.lock(); }
    std::shared_ptr<Res::CreatureAbilityEntry> Data() const override { return data; }
    std::shared_ptr<Raid::ApplyAbilityContext> Context() const override { return context; }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    void Apply(const FighterPtr& target) override { appliedTo.push_back(target); }
    void OnEndTurn() override { ++turnsEnded; }
    std::vector<FighterPtr> appliedTo;
    std::int32_t turnsEnded = 0;

    std::weak_ptr<Raid::Fighter> fighter;
    std::shared_ptr<Res::CreatureAbilityEntry> data;
    std::shared_ptr<Raid::ApplyAbilityContext> context;
};

struct EventBattleCall {
    Res::EBattleKind kind{};
    std::vector<Res::CreatureInfo> creatures;
    std::shared_ptr<Res::TokenRewards> tokens;
    std::shared_ptr<Res::RewardsPack> rewardsPack;
};

class Event final : public Raid::Event, public Recording {
    SYS_OBJECT(Event)

public:
    // Without battle context the real event binds no script: this one records instead.
    explicit Event(Tidewell::IWorld& world) : Raid::Event(world, nullptr, nullptr, nullptr) {}

    void Forget() override
    {
        context.reset();
        battles.clear();
    }

    std::shared_ptr<Raid::Player> Owner() const override { return owner.lock(); }
    std::shared_ptr<Res::Event> Data() const override { return data; }
    std::int32_t Upgrade() const override { return upgrade; }
    std::shared_ptr<Raid::EventContext> Context() const override { return context; }
    bool IsChoiceAllowed(const std::string& choice) const override
    {
        for (const auto& name : refusedChoices)
            if (name == choice)
                return false;
        return true;
    }
    void OnChoice(const std::string& codename) override { choices.push_back(codename); }
    void Initialize(std::shared_ptr<Raid::BattleContext>) override {}
    void Finish() override { ++finished; }
    void StartBattle(Res::EBattleKind battleKind, std::vector<Res::CreatureInfo> creatures,
                     std::shared_ptr<Res::TokenRewards> tokens, std::shared_ptr<Res::RewardsPack> rewardsPack) override
    {
        battles.push_back({battleKind, std::move(creatures), std::move(tokens), std::move(rewardsPack)});
    }

    std::weak_ptr<Raid::Player> owner;
    std::shared_ptr<Res::Event> data;
    std::int32_t upgrade = 0;
    std::shared_ptr<Raid::EventContext> context;
    std::vector<std::string> refusedChoices;
    std::vector<std::string> choices;
    std::int32_t finished = 0;
    std::vector<EventBattleCall> battles;
};

// ---- The raid root as an environment ----

struct DamageCall {
    std::vector<WorldObjectPtr> targets;
    std::int32_t amount = 0;
    WorldObjectPtr attacker;
    WorldObjectPtr weapon;
    Raid::EDamageModifier modify = Raid::EDamageModifier::None;
};

struct StatCall {
    std::vector<WorldObjectPtr> targets;
    Res::EStat stat{};
    std::int32_t amount = 0;
    WorldObjectPtr source;
    WorldObjectPtr tool;
};

class Environment final : public Raid::IBattleEnvironment {
public:
    bool IsTutorial() const override { return tutorial; }
    std::shared_ptr<Raid::DungeonInfo> DungeonInfo() const override { return dungeon; }
    // The first of `battles` that holds the player's fighter.
    std::shared_ptr<Raid::Battle> FindBattleByPlayer(const Raid::Player& player) const override
    {
        ++playerLookups;
        for (const auto& battle : battles)
            if (battle->FindFighter(player) != nullptr)
                return battle;
        return nullptr;
    }
    // The first of `battles` that holds the fighter.
    std::shared_ptr<Raid::Battle> FindBattleByFighter(const Raid::Fighter& fighter) const override
    {
        ++fighterLookups;
        for (const auto& battle : battles)
            if (battle->Holds(fighter))
                return battle;
        return nullptr;
    }
    std::shared_ptr<Raid::Level> FindLevelByLocation(const Raid::Location&) const override { return nullptr; }
    Raid::DamageTotals DealDamage(const std::vector<WorldObjectPtr>& targets, std::int32_t amount,
                                  const WorldObjectPtr& attacker, const WorldObjectPtr& weapon,
                                  Raid::EDamageModifier modify) override
    {
        damages.push_back({targets, amount, attacker, weapon, modify});
        return totals;
    }
    using IBattleEnvironment::ChangeStat;
    void ChangeStat(const std::vector<WorldObjectPtr>& targets, Res::EStat stat, std::int32_t amount,
                    const WorldObjectPtr& source, const WorldObjectPtr& tool) override
    {
        stats.push_back({targets, stat, amount, source, tool});
    }
    void StartBattle(const std::shared_ptr<Raid::Location>&, const Raid::EncounterInfo&,
                     std::vector<Res::CreatureInfo>) override
    {
        ++battlesStarted;
    }
    std::shared_ptr<Raid::IContentGenerator> GetGenerator(Raid::EncounterInfo&,
                                                          const std::vector<Res::CreatureInfo>&) override
    {
        return nullptr;
    }
    void LeavePlayer(const Raid::Player&, const std::string& location) override { left.push_back(location); }
    std::shared_ptr<Res::LootDropOptions> DropOptions() const override { return drop; }
    std::shared_ptr<Res::ResurrectOptions> ResurrectOptions() const override { return resurrect; }

    // What the environment hands out; none unless a test sets them.
    std::shared_ptr<Raid::DungeonInfo> dungeon;
    std::shared_ptr<Res::LootDropOptions> drop;
    std::shared_ptr<Res::ResurrectOptions> resurrect;

    bool tutorial = false;
    std::vector<std::shared_ptr<Battle>> battles;
    Raid::DamageTotals totals;
    std::vector<DamageCall> damages;
    std::vector<StatCall> stats;
    std::vector<std::string> left;
    std::int32_t battlesStarted = 0;
    mutable std::int32_t fighterLookups = 0;
    mutable std::int32_t playerLookups = 0;
};

// ---- The scene ----

// Scripts that do nothing, for items a test needs only as objects.
class EmptyRelic final : public Raid::RelicScript {
    SYS_OBJECT(EmptyRelic)
public:
    EmptyRelic() = default;
};
class EmptyCard final : public Raid::CardScript {
    SYS_OBJECT(EmptyCard)
public:
    EmptyCard() = default;
};
class EmptyPotion final : public Raid::PotionScript {
    SYS_OBJECT(EmptyPotion)
public:
    EmptyPotion() = default;
};

inline void RegisterEmptyScripts()
{
    static const bool done = [] {
        Raid::ScriptTypes::Instantiate();
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<EmptyRelic>());
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<EmptyPotion>());
        Common::ScriptTypes::RegisterScript(Sys::TypeOf<EmptyCard>());
        return true;
    }();
    (void)done;
}

template <class T>
std::string EmptyScriptOf()
{
    if constexpr (std::is_same_v<T, Res::Relic>)
        return "EmptyRelic";
    else if constexpr (std::is_same_v<T, Res::Potion>)
        return "EmptyPotion";
    else
        return {};
}

// A data root with a fresh GUID, ready to be filled before it is handed to a Scene.
inline std::shared_ptr<Res::DataRoot> NewDataRoot()
{
    auto root = Sys::MakeShared<Res::DataRoot>();
    root->SetGuid(Sys::Guid::NewGuid());
    return root;
}

// One raid's worth of script plumbing: the world the doubles live in, the raid's expression host
// over `data` (base buffs are filed when the scene is made, so fill the root first) and the
// battle context with the environment double behind it.
class Scene {
public:
    explicit Scene(std::shared_ptr<Res::DataRoot> data = nullptr, std::shared_ptr<Sys::IRandom> rng = nullptr)
        : world(0, Tidewell::EWorldFlags::FullMask), root(data ? std::move(data) : NewDataRoot()),
          random(rng ? std::move(rng) : std::make_shared<Sys::Random>(1)),
          manager(std::make_shared<Platform::Logic::Resources::ResourceManagerOf<Res::DataRoot>>(root)),
          host(std::make_shared<Raid::ParsersHost>(manager, random)), env(std::make_shared<Environment>()),
          battle(std::make_shared<Raid::BattleContext>(host, env))
    {
        RegisterEmptyScripts();
        world.Sync();
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene()
    {
        for (const auto& weak : made)
            if (const auto object = weak.lock()) {
                if (auto* recording = dynamic_cast<Recording*>(object.get()))
                    recording->Forget();
                // With no raid root to tear the scene down, a player lets go of its activity here.
                if (auto* player = dynamic_cast<Raid::Player*>(object.get()))
                    player->ReleaseLinks();
            }
    }

    // A double in this scene's world.
    template <class T>
    std::shared_ptr<T> Make()
    {
        auto object = Tidewell::MakeObject<T>(world.Stub());
        made.push_back(object);
        return object;
    }

    // A real player of this raid (no items), with the context its initialisation builds below
    // the raid's global context.
    std::shared_ptr<Raid::Player> MakePlayer(const Raid::PlayerCreationData& data = {},
                                             std::shared_ptr<Raid::IMetaProxyFactory> proxies = nullptr,
                                             Raid::EPlayerFlags flags = Raid::EPlayerFlags::None, std::int32_t silver = 0,
                                             std::int32_t gold = 0, std::int32_t energy = 0)
    {
        auto player = Tidewell::MakeObject<Raid::Player>(world.Stub(), playersMade++, 0u, flags, silver, gold, energy,
                                                         battle, data, std::move(proxies));
        made.push_back(player);
        return player;
    }
    // An item asset the raid's resource manager knows by name; its script is the scene's empty
    // one of its family unless `scriptType` names another.
    template <class T>
    std::shared_ptr<T> Item(const std::string& name, std::string scriptType = {})
    {
        auto asset = Sys::MakeShared<T>();
        asset->SetName(name);
        asset->SetGuid(Sys::Guid::NewGuid());
        if constexpr (requires { asset->ScriptType; })
            asset->ScriptType = scriptType.empty() ? EmptyScriptOf<T>() : std::move(scriptType);
        manager->Register(asset);
        return asset;
    }
    // A real relic and potion of the player (or of none), outside its lists.
    std::shared_ptr<Raid::Relic> MakeRelic(const std::shared_ptr<Raid::Player>& owner,
                                           const std::shared_ptr<Res::Relic>& data, std::int32_t upgrade = 0)
    {
        auto relic = Tidewell::MakeObject<Raid::Relic>(world.Stub(), 0, data, owner, battle, upgrade, false);
        made.push_back(relic);
        return relic;
    }
    std::shared_ptr<Raid::Potion> MakePotion(const std::shared_ptr<Raid::Player>& owner,
                                             const std::shared_ptr<Res::Potion>& data, std::int32_t upgrade = 0)
    {
        auto potion = Tidewell::MakeObject<Raid::Potion>(world.Stub(), owner, data, upgrade, battle);
        made.push_back(potion);
        return potion;
    }
    // The fighter with the context its initialisation builds (below its player's context when it
    // is a player's fighter whose player has one, else below the raid's global context).
    template <class F>
    std::shared_ptr<F> WithContext(std::shared_ptr<F> fighter)
    {
        fighter->context = Sys::MakeShared<Raid::FighterContext>(*battle, fighter);
        return fighter;
    }

    std::shared_ptr<Fighter> MakeFighter(std::uint32_t side)
    {
        auto fighter = Make<Fighter>();
        fighter->side = side;
        return fighter;
    }
    std::shared_ptr<PlayerFighter> MakePlayerFighter(const std::shared_ptr<Raid::Player>& owner, std::uint32_t side)
    {
        auto fighter = Make<PlayerFighter>();
        fighter->side = side;
        fighter->owner = owner;
        return fighter;
    }
    // A battle holding the fighters on their sides, known to the environment.
    std::shared_ptr<Battle> MakeBattle(const std::vector<FighterPtr>& fighters)
    {
        auto made = Make<Battle>();
        for (const auto& fighter : fighters)
            made->AddFighter(fighter->Side(), fighter);
        made->added.clear();
        env->battles.push_back(made);
        return made;
    }

    Tidewell::World<TestWorld::EmptyRoot> world;
    std::vector<std::weak_ptr<Tidewell::WorldObject>> made;
    std::uint32_t playersMade = 0;
    std::shared_ptr<Res::DataRoot> root;
    std::shared_ptr<Sys::IRandom> random;
    std::shared_ptr<Platform::Logic::Resources::ResourceManagerOf<Res::DataRoot>> manager;
    std::shared_ptr<Raid::ParsersHost> host;
    std::shared_ptr<Environment> env;
    std::shared_ptr<Raid::BattleContext> battle;
};

} // namespace RaidDoubles

RAID_DOUBLE_TYPE(RaidDoubles::Buffs, "RaidDoubles.Buffs", Raid::Buffs)
RAID_DOUBLE_TYPE(RaidDoubles::Fighter, "RaidDoubles.Fighter", Raid::Fighter)
RAID_DOUBLE_TYPE(RaidDoubles::PlayerFighter, "RaidDoubles.PlayerFighter", Raid::PlayerFighter)
RAID_DOUBLE_TYPE(RaidDoubles::Battle, "RaidDoubles.Battle", Raid::Battle)
RAID_DOUBLE_TYPE(RaidDoubles::BattleCard, "RaidDoubles.BattleCard", Raid::BattleCard)
RAID_DOUBLE_TYPE(RaidDoubles::BattleBuff, "RaidDoubles.BattleBuff", Raid::BattleBuff)
RAID_DOUBLE_TYPE(RaidDoubles::BattleAbility, "RaidDoubles.BattleAbility", Raid::BattleAbility)
RAID_DOUBLE_TYPE(RaidDoubles::EmptyRelic, "RaidDoubles.EmptyRelic", Raid::RelicScript)
RAID_DOUBLE_TYPE(RaidDoubles::EmptyCard, "RaidDoubles.EmptyCard", Raid::CardScript)
RAID_DOUBLE_TYPE(RaidDoubles::EmptyPotion, "RaidDoubles.EmptyPotion", Raid::PotionScript)
RAID_DOUBLE_TYPE(RaidDoubles::Event, "RaidDoubles.Event", Raid::Event)
