/*
 * Runs a fighter driven by an intent: an ability is chosen ahead of time, shown through
 * Raid::Intent and applied to its targets when the turn comes. RefreshIntent clears the old intent
 * and asks ChooseAbility, which uses up the queue of forced abilities before it leaves the choice
 * to the intent. DoTurn then takes the shown ability, finds its targets and hands them to the
 * BattleAbility objects in _abilities. Those objects must exist before an ability can be applied,
 * so the constructor and AddSharedAbility make them from the intent's list. Health and silver live
 * here, while block, buffs and the damage path come from Fighter.
 */
#include <cmath>
#include <limits>

#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Battle/BattleAbility.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/Intent.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Raid/Logic/World/StatUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::EBuff;
using Resources::EStat;
using Resources::EUsageType;

// Sets the class and nothing else: without an intent Data() is null and AbilityIdCurrent() is
// NullAbility, and there is no fighter context until Initialize runs.
CreatureFighter::CreatureFighter(Sys::Blank b) noexcept : Fighter(b) { SetClass(EClass::Creature); }

CreatureFighter::CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info,
                                 std::shared_ptr<BattleContext> bcontext)
    : Fighter(world, nullptr, std::move(bcontext))
{
    SetClass(EClass::Creature);
    // Fighter's constructor ran its own Initialize, which does not make the creature's context, so
    // that part is called here. It has to come before ApplyHealth in the delegating constructor,
    // as EvalAsInt throws without a context.
    InitializeOwn();
    _upgrade = info.Upgrade;
    _intent = Tidewell::MakeObject<Raid::Intent>(world, info.Data, info.Abilities);
    if (!Core::LogIsIdle(Core::ELogLevel::Message))
        Core::Log::Message(Sys::Format("name='{0}' level={1}", info.Data ? info.Data->Name() : std::string(),
                                       Sys::WrappingAdd(_upgrade, 1)));
    // Needs _intent in place: EnsureAbilityExists adds nothing while it is null.
    for (std::uint32_t id : _intent->AbilitiesAll())
        EnsureAbilityExists(id);
}

CreatureFighter::CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info,
                                 std::shared_ptr<BattleContext> bcontext, const std::string& healthMin,
                                 const std::string& healthMax, const std::shared_ptr<Sys::IRandom>& random,
                                 std::int32_t health)
    : CreatureFighter(world, info, std::move(bcontext))
{
    ApplyHealth(healthMin, healthMax, random, health);
}

CreatureFighter::CreatureFighter(Tidewell::IWorld& world, const Resources::CreatureInfo& info,
                                 std::shared_ptr<BattleContext> bcontext, std::int32_t health, std::int32_t healthMax)
    : CreatureFighter(world, info, std::move(bcontext))
{
    SetHealths(health, healthMax);
}

// For a creature with its own way of making buffs. Neither intent nor fighter context is made on
// this path, so methods that use _intent without a test, such as OnAppear, need one set first.
CreatureFighter::CreatureFighter(Tidewell::IWorld& world, const std::shared_ptr<Raid::Player>& owner,
                                 std::shared_ptr<BattleContext> bcontext, BuffsMaker makeBuffs)
    : Fighter(world, owner, std::move(bcontext), makeBuffs)
{
    SetClass(EClass::Creature);
}

std::shared_ptr<Resources::CreatureAbilityEntry> CreatureFighter::GetAbilityEntry(std::uint32_t abilityId) const
{
    return _intent ? _intent->GetAbilityEntry(abilityId) : nullptr;
}

CreatureFighter::~CreatureFighter() = default;

void CreatureFighter::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    Fighter::Initialize(std::move(bcontext));
    InitializeOwn();
}

// Ties formulas to this fighter through a FighterContext. With no battle context the old one is
// dropped, and from then on EvalAsInt throws, as does ChooseAbility once its queue is empty.
void CreatureFighter::InitializeOwn()
{
    SetContext(BContext() ? Sys::MakeShared<FighterContext>(*BContext(), SharedFromThisAs<Fighter>()) : nullptr);
}

void CreatureFighter::OnDestroy()
{
    Fighter::OnDestroy();
    // The abilities and the intent are world objects held by this creature, so they are destroyed
    // together with it.
    for (const auto& [id, ability] : _abilities)
        if (ability)
            ability->Destroy();
    if (_intent)
        _intent->Destroy();
}

// ---- what the creature is ----

std::shared_ptr<Resources::Creature> CreatureFighter::Data() const { return _intent ? _intent->Data() : nullptr; }

std::shared_ptr<Resources::CreatureAbilityEntry> CreatureFighter::IntentEntry() const
{
    return _intent ? _intent->AbilityEntry() : nullptr;
}

std::uint32_t CreatureFighter::AbilityIdCurrent() const { return _intent ? _intent->AbilityId() : Intent::NullAbility; }

FighterSequence CreatureFighter::PossibleTargets() const { return EnumTargets(AbilityIdCurrent(), true); }

std::vector<FighterPtr> CreatureFighter::Siblings() const
{
    std::vector<FighterPtr> siblings;
    const auto battle = Battle();
    // Side() answers 4294967295 for a fighter on neither side, and the test for more than 1
    // catches that.
    if (!battle || Side() > 1)
        return siblings;
    const auto side = Side() == 0 ? battle->Side0() : battle->Side1();
    if (!side)
        return siblings;
    const auto data = Data();
    for (const auto& fighter : side->ActivePresent()) {
        const auto* creature = dynamic_cast<const CreatureFighter*>(fighter.get());
        // Siblings share one Data object: the pointers are compared, not the names. The creature
        // itself is left out.
        if (creature && creature != this && creature->Data() == data)
            siblings.push_back(fighter);
    }
    return siblings;
}

std::vector<FighterPtr> CreatureFighter::AliveSiblings() const
{
    std::vector<FighterPtr> alive;
    for (const auto& sibling : Siblings())
        if (sibling->Health() >= 1 && !sibling->IsInvulnerable())
            alive.push_back(sibling);
    return alive;
}

// Where the data asks for the sibling rule, it replaces the plain IsMinion flag: the creature is a
// minion while at least one sibling has health of 1 or more and is not invulnerable, and stops
// being one when no such sibling is left.
bool CreatureFighter::IsMinion() const
{
    const auto data = Data();
    if (!data)
        return false;
    if (data->IsMinionWhenSiblingsAlive)
        return !AliveSiblings().empty();
    return data->IsMinion;
}

std::int32_t CreatureFighter::TeamSize() const
{
    if (!BContext())
        return 0;
    const FighterPtr self = SelfOwner<Raid::Fighter>(*this);
    // All allies together with the creature itself.
    const auto team = BContext()->CollectTargets(self, nullptr, static_cast<Resources::ETarget>(37), true);
    return static_cast<std::int32_t>(team.size());
}

// The level shown counts from 1 while _upgrade counts from 0: a creature named Rat with upgrade 0
// and id 17 gives Rat[1]_17.
std::string CreatureFighter::ToString() const
{
    const auto data = Data();
    // Built by hand: it heads every intent's log line.
    return (data ? data->Name() : std::string()) + "[" + std::to_string(Sys::WrappingAdd(_upgrade, 1)) + "]_" +
           std::to_string(Id());
}

// ---- health ----

void CreatureFighter::SetHealths(std::int32_t health, std::int32_t healthMax)
{
    _health = std::min(health, healthMax);
    _healthMax = healthMax;
}

// Draws the maximum between two formulas. An empty healthMin counts as 1 and an empty healthMax as
// the minimum, so one formula alone fixes both ends. The given health is kept when it is at least
// 0 and below the drawn maximum; otherwise the creature starts full. With 40 drawn, 25 stays 25,
// while -1 or 60 gives 40.
void CreatureFighter::ApplyHealth(const std::string& healthMin, const std::string& healthMax,
                                  const std::shared_ptr<Sys::IRandom>& random, std::int32_t health)
{
    const std::int32_t minimum = healthMin.empty() ? 1 : EvalAsInt(healthMin);
    const std::int32_t maximum = healthMax.empty() ? minimum : EvalAsInt(healthMax);
    const auto& generator = random ? random : Random();
    if (!generator)
        throw Sys::InvalidOperationException("Creature health has no generator");
    const std::int32_t drawn = Platform::MathUtils::RandomExtensions::Range(*generator, minimum, maximum);
    _healthMax = drawn;
    _health = health >= 0 && health < drawn ? health : drawn;
    IsDirty(true);
}

// ---- abilities and intent ----

bool CreatureFighter::EnsureAbilityExists(std::uint32_t abilityId)
{
    // True comes back just when an ability was added now; AddSharedAbility relies on that to tell
    // new abilities from known ones.
    if (_abilities.ContainsKey(abilityId) || !_intent || !GetAbilityEntry(abilityId))
        return false;
    _abilities.Add(abilityId, BattleAbility::Create(*World(), SharedFromThisAs<CreatureFighter>(), BContext(), abilityId));
    IsDirty(true);
    return true;
}

FighterSequence CreatureFighter::EnumTargets(std::uint32_t abilityId, bool allVariants) const
{
    if (abilityId == Intent::NullAbility || !BContext())
        return {};
    const FighterPtr self = SelfOwner<Raid::Fighter>(*this);
    return BContext()->EnumTargets(self, nullptr, TargetOf(abilityId), allVariants);
}

// Gives the targets of a real use. With the last argument false a pick may be drawn, so
// ApplyAbility asks once and keeps the answer; PossibleTargets and HasTargets pass true instead.
std::vector<FighterPtr> CreatureFighter::CollectTargets(std::uint32_t abilityId) const
{
    if (abilityId == Intent::NullAbility || !BContext())
        return {};
    const FighterPtr self = SelfOwner<Raid::Fighter>(*this);
    return BContext()->CollectTargets(self, nullptr, TargetOf(abilityId), false);
}

bool CreatureFighter::HasTargets(std::uint32_t abilityId) const
{
    if (abilityId == Intent::NullAbility || !BContext())
        return false;
    const FighterPtr self = SelfOwner<Raid::Fighter>(*this);
    return BContext()->HasTargets(self, nullptr, TargetOf(abilityId), true);
}

Resources::ETarget CreatureFighter::TargetOf(std::uint32_t abilityId) const
{
    // An id the intent does not know yields Inherit instead of an exception.
    const auto entry = _intent ? GetAbilityEntry(abilityId) : nullptr;
    return entry ? entry->Target : Resources::ETarget::Inherit;
}

// The targets are fixed before the first application, so what one application does to the sides
// does not alter the list. With three targets and a world that wants the event,
// CreatureCardUsedEvent goes out three times, each with its own copy of the whole list. With no
// targets nothing is sent or applied.
void CreatureFighter::ApplyAbility(std::uint32_t abilityId)
{
    const auto targets = CollectTargets(abilityId);
    const auto self = SharedFromThis();
    for (const auto& target : targets) {
        // Heard by a few buffs and relics only: a use no one hears is left unmade.
        if (Tidewell::IWorld* world = Tidewell::WorldToSend<CreatureCardUsedEvent>(World())) {
            auto evt = Sys::MakeShared<CreatureCardUsedEvent>(self);
            evt->AbilityId = abilityId;
            evt->Targets = Sys::Array<FighterPtr>(targets.size());
            std::copy(targets.begin(), targets.end(), evt->Targets.begin());
            world->SendEvent(std::move(evt));
        }
        ApplyAbility(abilityId, target);
    }
}

void CreatureFighter::ApplyAbility(std::uint32_t abilityId, const FighterPtr& target)
{
    // An id without a BattleAbility throws, so EnsureAbilityExists must have run for it before.
    const auto* ability = _abilities.Find(abilityId);
    if (ability == nullptr || !*ability)
        throw Sys::InvalidOperationException(Sys::Format("Ability not found (id={0})", abilityId));
    const auto held = *ability; // the application may add abilities to the map
    held->Apply(target);
}

// The id is read and the intent cleared before the ability runs, so an intent set during the
// application is not wiped by this Clear. OnApply comes last, once all targets are done. A
// creature with no shown ability does nothing.
void CreatureFighter::DoTurn()
{
    if (!_intent || !_intent->PeekAbilityEntry())
        return;
    const std::uint32_t id = _intent->AbilityId();
    _intent->Clear();
    ApplyAbility(id);
    _intent->OnApply(id);
}

void CreatureFighter::ClearAbility()
{
    if (_intent && _intent->PeekAbilityEntry())
        _intent->Clear();
}

std::uint32_t CreatureFighter::ChooseAbility()
{
    // Queued abilities go out oldest first: EnqueueAbility inserts at the front and this takes
    // from the back, so queuing A and then B makes [B, A], and A is chosen. They are returned
    // without asking the intent and need no context.
    if (!_queue.empty()) {
        const std::uint32_t id = _queue.back();
        _queue.pop_back();
        IsDirty(true);
        return id;
    }
    const auto context = Context();
    if (!context)
        throw Sys::InvalidOperationException("Creature has no context");
    return _intent->ChooseAbilityWithStreak(*context);
}

// The old intent goes first, so when nothing can be chosen the creature is left with none. A lack
// of targets is merely logged: the ability is shown all the same.
void CreatureFighter::RefreshIntent()
{
    ClearAbility();
    const std::uint32_t id = ChooseAbility();
    if (id == Intent::NullAbility)
        return;
    // Each creature's turn: the texts, the ability's name too, are made only for a sink that reads
    // them.
    const auto name = [this, id] { return _intent->GetAbilityName(id); };
    if (!Core::LogIsIdle(Core::ELogLevel::Message))
        Core::Log::Message("creature='" + ToString() + "' health=" + std::to_string(Health()) + " ability='" + name() +
                           "'");
    // The targets are asked only for the warning (with every variant, so no pick is drawn): a
    // log that drops warnings needs no walk of the sides.
    if (!Core::LogIsIdle(Core::ELogLevel::Warning) && !HasTargets(id))
        Core::Log::Warning(Sys::Format("Creature didn't find any targets to use on them (creature='{0}' ability='{1}')",
                                       ToString(), name()));
    _intent->Set(id);
}

void CreatureFighter::ForceSetAbility(std::uint32_t abilityId) { _intent->Set(abilityId); }

bool CreatureFighter::EnqueueAbility(const std::string& name)
{
    // An empty name queues nothing but can still refresh the intent; an unknown name returns false
    // and changes nothing.
    if (!name.empty()) {
        const std::uint32_t id = _intent->FindAbility(name);
        if (id == Intent::NullAbility)
            return false;
        _queue.insert(_queue.begin(), id);
        IsDirty(true);
    }
    // During its own side's turn the creature keeps its present intent, and the queued ability
    // waits for a later refresh. Otherwise RefreshIntent takes from the queue at once, so an
    // ability put into an empty queue becomes the intent right here.
    if (const auto battle = Battle(); battle && battle->SideCurrent() != Side())
        RefreshIntent();
    return true;
}

// The list is read after the intent has taken the shared ability. EnsureAbilityExists answers
// false for abilities already in the map, so an AppearShared ability is applied when its object is
// made and not again when another shared ability arrives.
bool CreatureFighter::AddSharedAbility(const std::shared_ptr<Resources::CreatureSharedAbility>& sharedAbility)
{
    _intent->AddSharedAbility(sharedAbility);
    for (std::uint32_t id : _intent->AbilitiesAll())
        if (EnsureAbilityExists(id) && Intent::TypeOf(id) == EUsageType::AppearShared)
            ApplyAbility(id);
    return true;
}

// ---- turns, death, leave ----

void CreatureFighter::EndTurn()
{
    Fighter::EndTurn();
    // Walked in place: an ability's turn end only forgets targets (it runs no script), so it adds
    // and removes no ability of the creature.
    for (const auto& [id, ability] : _abilities)
        if (ability)
            ability->OnEndTurn();
}

void CreatureFighter::OnAppear()
{
    for (std::uint32_t id : _intent->AbilitiesAppear())
        ApplyAbility(id);
}

// A Charging buff holds the present intent over; without it the intent is cleared and chosen anew.
void CreatureFighter::OnStartEnemyTurn()
{
    std::shared_ptr<BattleBuff> charging;
    if (!GetBuff(EBuff::Charging, charging))
        RefreshIntent();
}

void CreatureFighter::OnDeath()
{
    // The base may still end the turn and send EndTurnEvent here; the intent is dropped after
    // that.
    Fighter::OnDeath();
    ClearAbility();
}

void CreatureFighter::Leave(Resources::ELeaveKind leaveKind, EKind reason)
{
    // The intent is gone before the base sends LeaveEvent. After OnDeath has cleared it already,
    // this does nothing.
    ClearAbility();
    Fighter::Leave(leaveKind, reason);
}

// Death and departure are two steps: CheckDeath marks the fighter dead, and here it leaves with
// the recorded death kind. DoNotLeaveOnDeath keeps it in place, while a creature without data
// leaves.
void CreatureFighter::OnAfterStep()
{
    // Every step asks each creature; only one dead and still present needs its data.
    if (!IsDead() || IsLeaved())
        return;
    const auto data = Data();
    const bool stays = data && HasAnyFlag(data->Flags, Resources::ECreatureFlags::DoNotLeaveOnDeath);
    if (!stays)
        Leave(Resources::ELeaveKind::Death, DeathKind());
}

bool CreatureFighter::Resurrect(float healthCoeff, EResurrect type, const WorldObjectPtr& tool)
{
    if (!Fighter::Resurrect(healthCoeff, type, tool))
        return false;
    // The base has cleared the death kind by now; the health follows here and is at least 1. A
    // maximum of 50 at 0.5 gives 25, while 3 at 0.5 is 1.5 and gives 1. Writing the test as
    // !(health >= 2.0f) sends NaN to 1 as well, which health < 2.0f would not.
    const float health = static_cast<float>(_healthMax) * healthCoeff;
    _health = std::isinf(health) || !(health >= 2.0f) ? 1 : Sys::SaturatingCast<std::int32_t>(health);
    IsDirty(true);
    return true;
}

// ---- stats ----

std::int32_t CreatureFighter::GetStat(EStat type) const
{
    switch (type) {
    case EStat::Health: return _health;
    case EStat::HealthMax: return _healthMax;
    case EStat::Silver: return _silver;
    default: return Fighter::GetStat(type);
    }
}

std::int32_t CreatureFighter::ChangeStatInternal(EStat type, std::int32_t change, const WorldObjectPtr& source,
                                                 const WorldObjectPtr& weapon)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    if (change == 0 || IsDormant())
        return 0;
    std::int32_t result = 0;
    switch (type) {
    case EStat::Health: result = StatUtils::ChangeStat(_health, change, 0, _healthMax); break;
    case EStat::Silver: result = StatUtils::ChangeStat(_silver, change, 0, most); break;
    case EStat::HealthMax:
        // The maximum is held at 1 or more, so lowering it cannot by itself bring a living
        // creature to 0. A raise heals by the same amount: 30 of 50 plus 10 gives 40 of 60. A drop
        // cuts the health to fit: 50 of 50 minus 20 gives 30 of 30. The result tells of the
        // maximum alone, not of the health that moved with it.
        result = StatUtils::ChangeStat(_healthMax, change, 1, most);
        if (result > 0)
            StatUtils::ChangeStat(_health, result, 0, _healthMax);
        if (_health > _healthMax)
            _health = _healthMax;
        break;
    default: return Fighter::ChangeStatInternal(type, change, source, weapon);
    }
    if (result != 0)
        IsDirty(true);
    return result;
}

// The creature's own names are tried first and the rest go on to Fighter. Without an intent,
// counter and intent read as 0, so a formula that uses them still gets a number.
bool CreatureFighter::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "counter") {
        value = Sys::Box::From(_intent ? _intent->ApplyCounter() : 0);
        return true;
    }
    if (name == "team.size") {
        value = Sys::Box::From(TeamSize());
        return true;
    }
    if (name == "intent") {
        const auto entry = IntentEntry();
        value = Sys::Box::From(entry ? static_cast<std::int32_t>(entry->Intent) : 0);
        return true;
    }
    if (name == "upgrade") {
        value = Sys::Box::From(_upgrade);
        return true;
    }
    return Fighter::GetEmbeddedVariable(name, value);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::CreatureFighter, "Vorlenmark.Raid.CreatureFighter")
{
    using Raid::CreatureFighter;
    t.Module("Raid.Logic").Base<Raid::Fighter>();
    // The fighter context is not among the stored fields, which is why Initialize builds it again;
    // the creature's data is reached through the stored _intent.
    t.Field("_health", &CreatureFighter::_health).NonPublic().SerializeField();
    t.Field("_healthMax", &CreatureFighter::_healthMax).NonPublic().SerializeField();
    t.Field("_upgrade", &CreatureFighter::_upgrade).NonPublic().SerializeField();
    t.Field("_silver", &CreatureFighter::_silver).NonPublic().SerializeField();
    t.Field("_queue", &CreatureFighter::_queue).NonPublic().SerializeField();
    t.Field("_abilities", &CreatureFighter::_abilities).NonPublic().SerializeField();
    t.Field("_intent", &CreatureFighter::_intent).NonPublic().SerializeField();
}
