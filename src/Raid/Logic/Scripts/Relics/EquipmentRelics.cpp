/*
 * Implements relic scripts as small overrides of battle hooks that evaluate formula strings and
 * send the results to the relic context as buffs, stat changes, damage or spawned cards. Each
 * OnStartBattle runs its base class's hook first and then adds its own effect. What must last from
 * one hook to the next sits in the relic's counter, while two relics also leave named variables on
 * the fighter. The closing part registers each class with its base and serialized fields, so the
 * class, its Describe function and its registration line have to stay in step.
 */
#include "Raid/Logic/Scripts/Relics/EquipmentRelics.h"

#include <algorithm>
#include <vector>

#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Relics/RelicHelpers.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

using namespace Detail;
using Resources::EStat;

namespace {

// A card cost lowered to the threshold for the rest of the turn; a card already at or below it
// keeps its cost.
void CapCostForTurn(BattleCard& card, std::int32_t threshold)
{
    // The cap only ever lowers: with a threshold of 1, a cost of 3 becomes 1 while a cost of 0
    // stays 0.
    if (threshold < card.EnergyCost())
        card.SetEnergyCost(std::to_string(threshold), ModifiableParam::LifetimeTurn);
}

} // namespace

void Helmet::OnStartBattle()
{
    // The counter is overwritten, not added to, so turns left over from a battle that ended early
    // do not carry into this one.
    RelicScript::OnStartBattle();
    Counter(*this, EvalInt(*this, Turns));
}

void Helmet::OnEndTurn(const EndTurnEvent&)
{
    // With Turns at 2 the counter reads 2, then 1, and Block is given both times; from the third
    // turn end it reads 0 and the hook leaves here. An empty Turns evaluates to 0, so nothing
    // happens at all.
    if (Counter(*this) <= 0)
        return;
    Activate(*this, _fighter);
    Ctx().ChangeStat(_fighter, EStat::Block, EvalInt(*this, Value), _fighter, Tool(*this));
    Counter(*this, Counter(*this) - 1);
}

void Pants::OnApply()
{
    // The player is both target and source of the change, so no battle fighter is needed when the
    // relic is obtained.
    IRelicContext& ctx = Ctx();
    const auto player = ctx.Player();
    ctx.ChangeStat(player, EStat::HealthMax, EvalInt(*this, Value), player, Tool(*this));
}

void BladeMaster::OnStartBattle()
{
    StartRelic::OnStartBattle();
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

void BowlOfSoup::OnStartBattle()
{
    // The counter is written first and read back as the buff's value, so later deflections count
    // down from the number that was really applied.
    BaseBuffRelic::OnStartBattle();
    Counter(*this, EvalInt(*this, BuffValue));
    Ctx().ApplyBaseBuff(_fighter, _fighter, Buff, Counter(*this), Tool(*this));
}

void BowlOfSoup::MakeBattleSubscriptions()
{
    BaseBuffRelic::MakeBattleSubscriptions();
    // Any fighter's deflection counts, the enemies' too.
    Ctx().Subscribe<BuffDeflectedEvent>(
        [this](const std::shared_ptr<BuffDeflectedEvent>& evt) { OnBuffDeflected(*evt); });
}

void BowlOfSoup::OnBuffDeflected(const BuffDeflectedEvent& evt)
{
    // The cast gives null for a missing buff and for one that is not a built-in buff; both are
    // ignored, as is a built-in buff other than Weak.
    const auto base = std::dynamic_pointer_cast<Resources::BaseBuff>(evt.Buff);
    if (base == nullptr || base->Type != Resources::EBuff::Weak)
        return;
    // The counter drops before it is read as the new value: with BuffValue at 3, the first
    // deflected Weak applies 2 and the second applies 1.
    Counter(*this, Counter(*this) - 1);
    Ctx().ApplyBaseBuff(_fighter, _fighter, Buff, Counter(*this), Tool(*this));
}

void ClockworkSouvenir::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // The source handed over is the relic itself, where the other buff relics here pass the
    // fighter.
    Ctx().ApplyBaseBuff(_fighter, Tool(*this), Resources::EBuff::Artifact, EvalInt(*this, Artifact), Tool(*this));
}

// Works in three steps: gather the eligible cards of both pools, draw all random indexes, then
// spawn the picked cards and cap their costs.
void CrystalDragon::OnStartBattle()
{
    RelicScript::OnStartBattle();
    IRelicContext& ctx = Ctx();
    const auto player = ctx.Player();
    if (player == nullptr)
        return;
    std::vector<std::shared_ptr<PlayerCardInfo>> candidates;
    // One filter serves both pools, so loot and colorless cards end up in a single list and
    // compete on equal terms for each draw.
    const auto collect = [&candidates](const auto& infos) {
        using Resources::ECardFlag;
        for (const auto& info : infos) {
            // The null tests must stay in front, since the type and flag tests read through Item.
            // One of the two flags is enough to exclude a card.
            if (info == nullptr || info->Item == nullptr || info->Item->Type != Resources::ECardType::Power ||
                HasAnyFlag(info->Item->Flags, ECardFlag::Special | ECardFlag::Exploitable))
                continue;
            candidates.push_back(info);
        }
    };
    collect(player->Data().LootCards);
    collect(player->Data().ColorlessCards);
    // An empty list has no valid index to draw, so the relic stops before it touches the random
    // generator.
    if (candidates.empty())
        return;
    const std::int32_t amount = EvalInt(*this, Amount);
    const std::int32_t threshold = EvalInt(*this, EnergyThreshold);
    // Every pick is drawn before the first card is made.
    std::vector<std::int32_t> picks;
    // Draws are independent and nothing leaves the list, so the same card can be picked twice.
    // With 5 candidates and Amount at 3, three indexes from 0 to 4 are stored. An Amount of 0 or
    // less stores none, and the spawn loop below then does nothing.
    for (std::int32_t i = 0; i < amount; ++i)
        picks.push_back(Platform::MathUtils::RandomExtensions::Range(*ctx.Random(), 0,
                                                                     static_cast<std::int32_t>(candidates.size())));
    for (const std::int32_t pick : picks) {
        const auto& info = candidates[static_cast<std::size_t>(pick)];
        // The cap goes on the card that was just spawned, not on the pool entry, so a second pick
        // of the same entry starts again from its ordinary cost.
        for (const auto& card :
             ctx.SpawnCard(_fighter, info->Item, info->UpgradeAllowed, Resources::EDestination::Active, 1, false, false))
            if (card != nullptr)
                CapCostForTurn(*card, threshold);
    }
}

void EmpoweredCommons::OnStartBattle()
{
    StartRelic::OnStartBattle();
    // The piles are reached through PlayerFighter, so another kind of fighter, or none, ends the
    // hook here.
    const auto fighter = std::dynamic_pointer_cast<PlayerFighter>(_fighter);
    if (fighter == nullptr)
        return;
    const std::int32_t level = EvalInt(*this, Level);
    // The list holds the addresses of the piles, so no pile is copied. The pass happens once at
    // battle start: a card created later in the battle is not upgraded by it.
    for (const auto* pile : {&fighter->Active(), &fighter->Drawable(), &fighter->Discarded()})
        for (const auto& card : *pile) {
            const auto data = card->Data();
            if (data == nullptr || data->Rarity != Common::Resources::ERarity::Common)
                continue;
            // A card at upgrade 1 with a maximum of 2 and a Level of 3 would reach 4, so the
            // minimum brings it to 2.
            card->SetUpgrade(std::min(card->Upgrade() + level, card->UpgradeMax()), true, false);
        }
}

void FerociousAssault::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    if (_fighter == nullptr)
        return;
    // One evaluation feeds both the fighter variable and the buff's value, so the two agree. The
    // variables are set before the buff is applied and are therefore in place while ApplyBuff
    // runs.
    const std::int32_t bonus = EvalInt(*this, AttackBonus);
    _fighter->Set(AttackBonusVar, Sys::Box::From(bonus));
    _fighter->Set(DamageIncreaseVar, Sys::Box::From(EvalInt(*this, DamageIncrease)));
    Ctx().ApplyBuff(_fighter, _fighter, Buff, bonus, Tool(*this));
}

void FuryOfTheBerserker::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    // The guard is for the two Set calls, which go through the pointer; ApplyBuffToFighter checks
    // for a missing fighter itself. As in FerociousAssault, the variables come before the buff.
    if (_fighter == nullptr)
        return;
    _fighter->Set(DamageMulVar, Sys::Box::From(EvalInt(*this, DamageX)));
    _fighter->Set(ProbabilityVar, Sys::Box::From(EvalInt(*this, Probability)));
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

void GourdPumpkinBottle::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    // Activation precedes the buff here, whereas ThreadAndNeedle, TigerTooth and MutagenicStrength
    // apply first and activate afterwards.
    Activate(*this, _fighter);
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

void GremlinVisage::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    // Buff and BuffValue are inherited fields, so the asset's data alone decides which built-in
    // buff is given and how much of it.
    ApplyBaseBuffToFighter(*this, Buff, BuffValue);
}

// Kettlebell derives from this class and adds nothing, so a change here alters both relics.
void OddlySmoothStone::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    ApplyBaseBuffToFighter(*this, Buff, BuffValue);
}

void SnakeCirclet::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    ApplyBaseBuffToFighter(*this, Buff, BuffValue);
}

void GreenBook::OnStartBattle()
{
    RelicScript::OnStartBattle();
    Ctx().ApplyBaseBuff(_fighter, _fighter, Resources::EBuff::NoDiscard, EvalInt(*this, Amount), Tool(*this));
}

// Only signals the relic's activation; the buff itself was given once at battle start and is not
// renewed here.
void GreenBook::OnEndTurn(const EndTurnEvent&) { Activate(*this, _fighter); }

void Hibiscus::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // The enemies receive the Strength while the fighter counts as its source. The targets are
    // listed once, so this call does not reach an enemy that joins later.
    Ctx().ApplyBaseBuff(TargetsOf(*this, _fighter, Resources::ETarget::AllEnemies), _fighter,
                        Resources::EBuff::Strength, EvalInt(*this, Strength), Tool(*this));
}

void Hibiscus::OnStartTurn(const StartTurnEvent&)
{
    // No counter limits this, so the gain comes at each turn start for as long as the battle
    // lasts.
    Ctx().ChangeStat(_fighter, EStat::Mana, EvalInt(*this, Energy), _fighter, Tool(*this));
}

void MercuryHourglass::OnStartBattle()
{
    RelicScript::OnStartBattle();
    if (_fighter == nullptr)
        return;
    // The empty case is tested apart because EvalInt turns an empty formula into 0, which would
    // mean no hits. A Count that evaluates to 0 still gives none.
    const std::int32_t count = Count.empty() ? 1 : EvalInt(*this, Count);
    // Damage is evaluated inside the loop as well, so each round works from the state the previous
    // one left behind.
    for (std::int32_t i = 0; i < count; ++i)
        Ctx().DealDamage(TargetsOf(*this, _fighter, Resources::ETarget::AllEnemies), EvalInt(*this, Damage), _fighter,
                         Tool(*this), EDamageModifier::Standard);
}

void MutagenicStrength::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    IRelicContext& ctx = Ctx();
    // Both buffs take this single value: evaluating again after the first was applied could give a
    // different number, and BuffDown would no longer match Buff.
    const std::int32_t value = EvalInt(*this, BuffValue);
    ctx.ApplyBaseBuff(_fighter, _fighter, Buff, value, Tool(*this));
    ctx.ApplyBuff(_fighter, _fighter, BuffDown, value, Tool(*this));
    Activate(*this, _fighter);
}

// The counter is filled here and not in OnStartBattle, which is what makes the limit run across
// battles.
void NeowsLament::OnApply() { Counter(*this, EvalInt(*this, ActivateCount)); }

void NeowsLament::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // With ActivateCount at 3, successive battles read 3, 2 and 1 here and take effect; the next
    // reads 0 and leaves.
    const std::int32_t left = Counter(*this);
    if (left < 1)
        return;
    Counter(*this, left - 1);
    const auto relic = Ctx().Relic();
    // In the last battle left is 1, so the relic is marked depleted first, yet the code below
    // still changes this battle's enemies.
    if (left - 1 < 1 && relic)
        relic->IsDepleted(true);
    // The same list serves the activation and the loop, so the enemies signalled are the ones
    // whose health changes.
    const auto enemies = TargetsOf(*this, _fighter, Resources::ETarget::AllEnemies);
    if (relic)
        relic->Activate(enemies);
    const std::int32_t healthMax = EvalInt(*this, HealthMax);
    // ChangeStat takes a difference, not a target value: with HealthMax at 1 and an enemy at 40,
    // the change sent is 1 - 40 = -39, which leaves 1.
    for (const auto& target : enemies)
        if (const auto enemy = std::dynamic_pointer_cast<Fighter>(target))
            // Wrapping: the difference of two health values may pass the 32-bit range.
            Ctx().ChangeStat(enemy, EStat::HealthMax,
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(healthMax) -
                                                       static_cast<std::uint32_t>(enemy->HealthMax())),
                             _fighter, Tool(*this));
}

void ShieldMastery::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    if (_fighter == nullptr)
        return;
    auto allies = TargetsOf(*this, _fighter, Resources::ETarget::AllAllies);
    // The owner is to have the buff whether or not the target search lists him; looking first
    // keeps him from being added twice.
    if (std::find(allies.begin(), allies.end(), WorldObjectPtr(_fighter)) == allies.end())
        allies.push_back(_fighter);
    Ctx().ApplyBuff(allies, _fighter, Buff, EvalInt(*this, BuffValue), Tool(*this));
}

void Spike::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

void StrikeDummy::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

void ThreadAndNeedle::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    ApplyBuffToFighter(*this, Buff, BuffValue);
    Activate(*this, _fighter);
}

void TigerTooth::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    // The base hook has already run in every kind of battle; only the buff and the activation
    // depend on the elite check.
    if (Ctx().BattleKind() != Resources::EBattleKind::Elite)
        return;
    ApplyBaseBuffToFighter(*this, Buff, BuffValue);
    Activate(*this, _fighter);
}

void WeakenedStrikes::OnStartBattle()
{
    BuffRelic::OnStartBattle();
    ApplyBuffToFighter(*this, Buff, BuffValue);
}

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Registers one class under a name built from its C++ name, so renaming the class also changes the
// registered name. The macro calls Describe followed by that name, which must be declared above
// the point of use.
#define RELIC_SCRIPT(Name, BaseClass)                                                                                  \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// The member's own name becomes the registered field name, so renaming a member changes the name
// it is serialized under.
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()
// A class without fields of its own still needs this empty function, because RELIC_SCRIPT calls
// one for each class.
#define RELIC_NO_FIELDS(Name)                                                                                          \
    void Describe##Name(Sys::TypeBuilder<Name>&) {}

namespace {

// No fields here does not mean no data: what these classes inherit is described by their bases.
RELIC_NO_FIELDS(Boots)
RELIC_NO_FIELDS(Cloak)
RELIC_NO_FIELDS(Gloves)
RELIC_NO_FIELDS(Bracers)
RELIC_NO_FIELDS(Plate)
RELIC_NO_FIELDS(Shoulders)
RELIC_NO_FIELDS(Sword)
void DescribeHelmet(Sys::TypeBuilder<Helmet>& t)
{
    RELIC_FIELD(Helmet, Value);
    RELIC_FIELD(Helmet, Turns);
}
void DescribePants(Sys::TypeBuilder<Pants>& t) { RELIC_FIELD(Pants, Value); }
void DescribeBladeMaster(Sys::TypeBuilder<BladeMaster>& t)
{
    RELIC_FIELD(BladeMaster, Buff);
    RELIC_FIELD(BladeMaster, BuffValue);
}
// Buff and BuffValue reach both classes through BaseBuffRelic; the running value is the relic's
// counter and needs no field.
RELIC_NO_FIELDS(BowlOfSoup)
RELIC_NO_FIELDS(Turnip)
void DescribeClockworkSouvenir(Sys::TypeBuilder<ClockworkSouvenir>& t) { RELIC_FIELD(ClockworkSouvenir, Artifact); }
void DescribeCrystalDragon(Sys::TypeBuilder<CrystalDragon>& t)
{
    RELIC_FIELD(CrystalDragon, Amount);
    RELIC_FIELD(CrystalDragon, EnergyThreshold);
}
void DescribeEmpoweredCommons(Sys::TypeBuilder<EmpoweredCommons>& t) { RELIC_FIELD(EmpoweredCommons, Level); }
// Only the two added formulas are listed. Naming Buff or BuffValue here too would describe fields
// that BuffRelic already registers.
void DescribeFerociousAssault(Sys::TypeBuilder<FerociousAssault>& t)
{
    RELIC_FIELD(FerociousAssault, AttackBonus);
    RELIC_FIELD(FerociousAssault, DamageIncrease);
}
void DescribeFuryOfTheBerserker(Sys::TypeBuilder<FuryOfTheBerserker>& t)
{
    RELIC_FIELD(FuryOfTheBerserker, DamageX);
    RELIC_FIELD(FuryOfTheBerserker, Probability);
}
RELIC_NO_FIELDS(GourdPumpkinBottle)
RELIC_NO_FIELDS(GremlinVisage)
RELIC_NO_FIELDS(OddlySmoothStone)
RELIC_NO_FIELDS(Kettlebell)
RELIC_NO_FIELDS(SnakeCirclet)
void DescribeGreenBook(Sys::TypeBuilder<GreenBook>& t) { RELIC_FIELD(GreenBook, Amount); }
void DescribeHibiscus(Sys::TypeBuilder<Hibiscus>& t)
{
    RELIC_FIELD(Hibiscus, Energy);
    RELIC_FIELD(Hibiscus, Strength);
}
void DescribeMercuryHourglass(Sys::TypeBuilder<MercuryHourglass>& t)
{
    RELIC_FIELD(MercuryHourglass, Damage);
    RELIC_FIELD(MercuryHourglass, Count);
}
// BuffDown is the one field added here; the buff it is paired with and their common value belong
// to BaseBuffRelic.
void DescribeMutagenicStrength(Sys::TypeBuilder<MutagenicStrength>& t) { RELIC_FIELD(MutagenicStrength, BuffDown); }
void DescribeNeowsLament(Sys::TypeBuilder<NeowsLament>& t)
{
    RELIC_FIELD(NeowsLament, HealthMax);
    RELIC_FIELD(NeowsLament, ActivateCount);
}
RELIC_NO_FIELDS(ShieldMastery)
RELIC_NO_FIELDS(Spike)
RELIC_NO_FIELDS(StrikeDummy)
RELIC_NO_FIELDS(ThreadAndNeedle)
RELIC_NO_FIELDS(TigerTooth)
RELIC_NO_FIELDS(WeakenedStrikes)

} // namespace

// The second argument has to match the base in the class declaration, since inherited fields are
// found through it. Turnip and Kettlebell therefore name BowlOfSoup and OddlySmoothStone rather
// than BaseBuffRelic.
RELIC_SCRIPT(Boots, EquipBaseBuffStarter)
RELIC_SCRIPT(Cloak, EquipBaseBuffStarter)
RELIC_SCRIPT(Gloves, EquipBaseBuffStarter)
RELIC_SCRIPT(Bracers, EquipBuffStarter)
RELIC_SCRIPT(Plate, EquipBuffStarter)
RELIC_SCRIPT(Shoulders, EquipBuffStarter)
RELIC_SCRIPT(Sword, EquipBuffStarter)
RELIC_SCRIPT(Helmet, Raid::RelicScript)
RELIC_SCRIPT(Pants, Raid::RelicScript)
RELIC_SCRIPT(BladeMaster, StartRelic)
RELIC_SCRIPT(BowlOfSoup, BaseBuffRelic)
RELIC_SCRIPT(Turnip, BowlOfSoup)
RELIC_SCRIPT(ClockworkSouvenir, Raid::RelicScript)
RELIC_SCRIPT(CrystalDragon, Raid::RelicScript)
RELIC_SCRIPT(EmpoweredCommons, StartRelic)
RELIC_SCRIPT(FerociousAssault, BuffRelic)
RELIC_SCRIPT(FuryOfTheBerserker, BuffRelic)
RELIC_SCRIPT(GourdPumpkinBottle, BuffRelic)
RELIC_SCRIPT(GremlinVisage, BaseBuffRelic)
RELIC_SCRIPT(OddlySmoothStone, BaseBuffRelic)
RELIC_SCRIPT(Kettlebell, OddlySmoothStone)
RELIC_SCRIPT(SnakeCirclet, BaseBuffRelic)
RELIC_SCRIPT(GreenBook, Raid::RelicScript)
RELIC_SCRIPT(Hibiscus, Raid::RelicScript)
RELIC_SCRIPT(MercuryHourglass, Raid::RelicScript)
RELIC_SCRIPT(MutagenicStrength, BaseBuffRelic)
RELIC_SCRIPT(NeowsLament, Raid::RelicScript)
RELIC_SCRIPT(ShieldMastery, BuffRelic)
RELIC_SCRIPT(Spike, BuffRelic)
RELIC_SCRIPT(StrikeDummy, BuffRelic)
RELIC_SCRIPT(ThreadAndNeedle, BuffRelic)
RELIC_SCRIPT(TigerTooth, BaseBuffRelic)
RELIC_SCRIPT(WeakenedStrikes, BuffRelic)
