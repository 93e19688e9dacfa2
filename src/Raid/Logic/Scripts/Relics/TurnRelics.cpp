/*
 * Pays out relic effects at turn boundaries, either straight from the turn handlers or from battle
 * events subscribed to in MakeBattleSubscriptions. State that must outlive one call sits in the
 * relic's counter, which the relics here use as a countdown, a tally or a turn number, and in a
 * few player or context variables. Amounts are formula strings that EvalInt works out at the
 * moment of use, and the changes go through the relic context with the relic as tool. Overrides of
 * OnStartBattle and MakeBattleSubscriptions run the base version first. The macros at the end
 * register each type with its serialized fields.
 */
#include "Raid/Logic/Scripts/Relics/TurnRelics.h"

#include <algorithm>
#include <vector>

#include "Raid/Logic/Battle/BattleBuff.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Relics/RelicHelpers.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

using namespace Detail;
using Resources::EStat;

namespace {

// Lowers the counter by 1 (wrapping, as the 32-bit world field does) and answers whether the new
// counter is 0 or below.
bool CountDown(const RelicScript& script)
{
    // Subtracting as unsigned keeps the lowest value defined: INT32_MIN becomes INT32_MAX, where a
    // signed subtraction would be undefined behaviour.
    const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(Counter(script)) - 1u);
    Counter(script, left);
    // A counter set to 3 goes 2, 1, 0 and answers true on the third call. It keeps answering true
    // on later calls until the caller sets it back, so a repeating relic must rearm it itself.
    return left <= 0;
}

// The fighter a turn event is about.
FighterPtr FighterOf(const TurnToggledEvent& evt) { return std::dynamic_pointer_cast<Fighter>(evt.Target); }

// The fighter is passed twice, as the one changed and as the source of the change. The amount is
// evaluated on each call, so a formula may give a different result from turn to turn.
void ChangeOwn(const RelicScript& script, const FighterPtr& fighter, EStat stat, const std::string& amount)
{
    script.Ctx().ChangeStat(fighter, stat, EvalInt(script, amount), fighter, Tool(script));
}

} // namespace

void StoneTower::OnStartTurn(const StartTurnEvent& evt)
{
    // Turn numbers restart with each battle, so this test replaces a counter and nothing has to be
    // reset between battles.
    if (evt.Turn == 0)
        ChangeOwn(*this, _fighter, Stat, StatValue);
}

// With no turn test and no counter, the stat changes at every turn start.
void Calipers::OnStartTurn(const StartTurnEvent&) { ChangeOwn(*this, _fighter, Stat, StatValue); }

void Chrysanthemums::OnApply()
{
    // Stored negated, as an amount to add: a CardDropPenalty of 2 is written as -2. It is
    // evaluated once here, so later changes to what the formula depends on do not reach the stored
    // value.
    if (const auto player = Ctx().Player())
        player->Set(CardDropPenaltyVar, Sys::Box::From(-EvalInt(*this, CardDropPenalty)));
}

void Chrysanthemums::OnDestroy()
{
    // The variable lives on the player, not on the relic, so it would outlast the relic if it were
    // not removed here.
    if (const auto player = Ctx().Player())
        player->Remove(CardDropPenaltyVar);
}

void Chrysanthemums::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // Every battle starts a full countdown; turns left over from the last battle are dropped.
    Counter(*this, EvalInt(*this, Turn));
}

void Chrysanthemums::OnStartTurn(const StartTurnEvent&)
{
    if (!CountDown(*this))
        return;
    // With Turn at 3 the counter runs 2, 1, 0, pays at the third start and is back at 3, so the
    // next payment comes at the sixth. Without this line it would pay at every start from the
    // third on.
    Counter(*this, EvalInt(*this, Turn));
    ChangeOwn(*this, _fighter, EStat::Mana, Energy);
    Activate(*this, _fighter);
}

void CoffeeDripper::OnApply()
{
    // The flag is OR-ed in so the player's other flags stay set. This class has no OnDestroy to
    // clear it, which is what makes the ban outlast the relic.
    if (const auto player = Ctx().Player())
        player->Flags(player->Flags() | EPlayerFlags::DisableRest);
}

// Pays the fighter named by the event instead of the stored _fighter.
void CoffeeDripper::OnStartTurn(const StartTurnEvent& evt) { ChangeOwn(*this, FighterOf(evt), EStat::Mana, Energy); }

void GlassTower::OnEndTurn(const EndTurnEvent& evt)
{
    // Tests the block value carried by the event, not the fighter's block at this moment;
    // ShatteredDefense reads the fighter instead.
    if (evt.Block != 0)
        return;
    ChangeOwn(*this, _fighter, Stat, StatValue);
    Activate(*this, _fighter);
}

namespace {

// Asked again at each turn start rather than remembered, so it must give the same answer all
// through a battle for the counter set in Lily::OnStartBattle to make sense.
bool IsEliteOrBoss(const RelicScript& script)
{
    const auto kind = script.Ctx().BattleKind();
    return kind == Resources::EBattleKind::Elite || kind == Resources::EBattleKind::Boss;
}

} // namespace

void Lily::OnStartBattle()
{
    StatChangeRelic::OnStartBattle();
    // In other battles the counter just rests at 0: OnStartTurn tests the battle kind first, and
    // the short circuit keeps CountDown from lowering it.
    Counter(*this, IsEliteOrBoss(*this) ? EvalInt(*this, Turn) : 0);
}

void Lily::OnStartTurn(const StartTurnEvent&)
{
    // Never set back: it fires at the Turn-th start and at every one after it.
    if (!IsEliteOrBoss(*this) || !CountDown(*this))
        return;
    ChangeOwn(*this, _fighter, Stat, StatValue);
    Activate(*this, _fighter);
}

// Stat and StatValue are this class's own fields, since its base is DrawCardRelic and not
// StatChangeRelic.
void MarkOfPain::OnStartTurn(const StartTurnEvent& evt) { ChangeOwn(*this, FighterOf(evt), Stat, StatValue); }

void MeditationPendant::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    Counter(*this, EvalInt(*this, Turn));
}

void MeditationPendant::OnEndTurn(const EndTurnEvent&)
{
    // This countdown runs on turn ends, not starts. With Turn at 2 the buff arrives at the end of
    // the second turn, is taken back at the next start, and arrives again at the end of the
    // fourth.
    if (!CountDown(*this))
        return;
    ApplyBaseBuffToFighter(*this, Buff, BuffValue);
    Counter(*this, EvalInt(*this, Turn));
}

void MeditationPendant::OnStartTurn(const StartTurnEvent&)
{
    std::shared_ptr<BattleBuff> held;
    // Without this test the negative amount would also be applied on turns when there is nothing
    // to take back.
    if (_fighter == nullptr || !_fighter->GetBuff(Buff, held))
        return;
    // Wrapping negation: the value is a 32-bit formula result.
    const auto value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(EvalInt(*this, BuffValue)));
    // Removal is an application of the negated value: a BuffValue of 3 is applied as -3. The
    // formula is evaluated anew here, so it should not depend on anything that changes between the
    // turn end and this start.
    Ctx().ApplyBaseBuff(_fighter, _fighter, Buff, value, Tool(*this));
}

void ObsidianTower::OnStartBattle()
{
    StatChangeRelic::OnStartBattle();
    Counter(*this, EvalInt(*this, Turn));
}

void ObsidianTower::OnStartTurn(const StartTurnEvent&)
{
    if (!CountDown(*this))
        return;
    ChangeOwn(*this, _fighter, Stat, StatValue);
    // Rearmed only after the stat change, so a formula in StatValue that reads the counter would
    // see the value that fired, not Turn.
    Counter(*this, EvalInt(*this, Turn));
}

// Set only when the relic is obtained and never at a battle's start, so a countdown carries over.
// With Turn at 3, a battle of two turns leaves 1, and the first turn of the next battle pays.
void Rose::OnApply() { Counter(*this, EvalInt(*this, Turn)); }

void Rose::OnStartTurn(const StartTurnEvent&)
{
    if (!CountDown(*this))
        return;
    Counter(*this, EvalInt(*this, Turn));
    ChangeOwn(*this, Ctx().Fighter(), EStat::Mana, Energy);
}

void ShatteredDefense::OnEndTurn(const EndTurnEvent&)
{
    const FighterPtr fighter = Ctx().Fighter();
    if (fighter == nullptr || fighter->Block() <= 0)
        return;
    // Negated with wrapping, so an Amount of 4 becomes a block change of -4.
    const auto amount = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(EvalInt(*this, Amount)));
    Ctx().ChangeStat(fighter, EStat::Block, amount, fighter, Tool(*this));
}

void SkunkTail::WriteCounter(std::int32_t value)
{
    // Only values below 0 restart the cycle; 0 is stored as it is, which is what gives the second
    // firing in a row.
    Counter(*this, value < 0 ? std::max(0, EvalInt(*this, Turn)) : value);
}

void SkunkTail::OnStartBattle()
{
    BaseBuffRelic::OnStartBattle();
    WriteCounter(EvalInt(*this, Turn));
}

void SkunkTail::OnStartTurn(const StartTurnEvent&)
{
    if (std::dynamic_pointer_cast<PlayerFighter>(Ctx().Fighter()) == nullptr)
        return;
    // Kept apart from the stored counter because WriteCounter may replace it. With Turn at 3 the
    // values are 2, 1, 0, -1: the buff goes out at starts 3 and 4, the -1 is stored as 3, and the
    // next pair is starts 7 and 8.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Counter(*this)) - 1u);
    WriteCounter(value);
    if (value <= 0)
        Ctx().ApplyBaseBuff(TargetsOf(*this, _fighter, Resources::ETarget::AllEnemies), _fighter, Buff,
                            EvalInt(*this, BuffValue), Tool(*this));
}

void StoneCalendar::OnStartTurn(const StartTurnEvent& evt)
{
    const auto player = Ctx().Player();
    // The player's fighter is looked up in the event's own battle, so turns of other fighters
    // neither move the counter nor deal damage.
    const FighterPtr fighter = evt.Battle && player ? evt.Battle->FindFighter(*player) : nullptr;
    if (fighter == nullptr || fighter != evt.Target)
        return;
    Counter(*this, evt.Turn);
    // An exact match on a number that starts at 0: a Turn of 6 fires at the seventh turn, once per
    // battle.
    if (evt.Turn != EvalInt(*this, Turn))
        return;
    // A Count left empty in the data means one hit. For more hits, targets and damage are worked
    // out again before each one.
    const std::int32_t count = Count.empty() ? 1 : EvalInt(*this, Count);
    for (std::int32_t i = 0; i < count; ++i)
        Ctx().DealDamage(TargetsOf(*this, fighter, Resources::ETarget::AllEnemies), EvalInt(*this, Damage), fighter,
                         Tool(*this), EDamageModifier::Standard);
}

void StoneCalendar::OnFinishBattle() { Counter(*this, 0); }

// Both amounts are applied at every turn start, with the owner's fighter as the source of the
// enemies' buff too.
void WoodenDummy::OnStartTurn(const StartTurnEvent&)
{
    IRelicContext& ctx = Ctx();
    const FighterPtr fighter = ctx.Fighter();
    ctx.ApplyBaseBuff(fighter, fighter, Resources::EBuff::Strength, EvalInt(*this, StrengthOwn), Tool(*this));
    ctx.ApplyBaseBuff(TargetsOf(*this, fighter, Resources::ETarget::AllEnemies), fighter, Resources::EBuff::Strength,
                      EvalInt(*this, StrengthEnemy), Tool(*this));
}

void WintersEmbrace::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Ctx().Subscribe<DamageAppliedEvent>([this](const std::shared_ptr<DamageAppliedEvent>& evt) { OnDamage(*evt); });
}

void WintersEmbrace::OnDamage(const DamageAppliedEvent& evt)
{
    const FighterPtr fighter = Ctx().Fighter();
    // The subscription names no fighter, so hits on everyone arrive here and the others are
    // dropped.
    if (fighter == nullptr || evt.Target != fighter)
        return;
    // What got past block: Actual 10 with Blocked 4 adds 6, and a fully blocked hit adds nothing.
    const auto passed = static_cast<std::int32_t>(static_cast<std::uint32_t>(evt.Damage.Actual) -
                                                  static_cast<std::uint32_t>(evt.Damage.Blocked));
    if (passed > 0)
        Counter(*this, static_cast<std::int32_t>(static_cast<std::uint32_t>(Counter(*this)) +
                                                 static_cast<std::uint32_t>(passed)));
}

void WintersEmbrace::OnStartTurn(const StartTurnEvent&)
{
    // With Damage at 10, hits of 6 and 5 reach 11 and pay once; the excess is not kept.
    if (Counter(*this) >= EvalInt(*this, Damage))
        ChangeOwn(*this, Ctx().Fighter(), EStat::Mana, Energy);
    // Cleared whether or not it paid, so small losses do not add up over several turns.
    Counter(*this, 0);
}

void GlowingSphere::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    // The fighter passed last limits the subscription, so unlike WintersEmbrace the handler checks
    // no target. _fighter must already be set when the subscriptions are made.
    Ctx().Subscribe<StatChangedEvent>([this](const std::shared_ptr<StatChangedEvent>& evt) { OnStatChanged(*evt); },
                                      _fighter);
}

void GlowingSphere::OnStatChanged(const StatChangedEvent& evt)
{
    // Counts events, not points: losing 10 health and then healing 2 makes two changes.
    if (evt.Type == EStat::Health)
        Counter(*this, Counter(*this) + 1);
}

void GlowingSphere::OnStartTurn(const StartTurnEvent&)
{
    const std::int32_t changes = Counter(*this);
    if (changes <= 0)
        return;
    // With Block at 3, two changes give 6 block.
    const auto block = static_cast<std::int32_t>(static_cast<std::uint32_t>(EvalInt(*this, Block)) *
                                                 static_cast<std::uint32_t>(changes));
    Ctx().ChangeStat(_fighter, EStat::Block, block, _fighter, Tool(*this));
    Counter(*this, 0);
    Activate(*this, _fighter);
}

// Changes after the last turn start would otherwise turn into block at the first turn of the next
// battle.
void GlowingSphere::OnFinishBattle() { Counter(*this, 0); }

void Baldric::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Ctx().Subscribe<TurnStartedEvent>([this](const std::shared_ptr<TurnStartedEvent>& evt) { OnTurnStarted(*evt); },
                                      Ctx().Fighter());
}

void Baldric::OnTurnStarted(const TurnStartedEvent& evt)
{
    IRelicContext& ctx = Ctx();
    const auto fighter = std::dynamic_pointer_cast<PlayerFighter>(ctx.Fighter());
    if (evt.Turn > 0 || fighter == nullptr)
        return;
    std::vector<std::shared_ptr<BattleCard>> drawn;
    // The draw answers with pairs of fighter and cards; only the cards of this fighter are kept
    // for the cost change.
    for (const auto& [who, cards] : ctx.DrawCards(fighter, EvalInt(*this, DrawAmount), false,
                                                   Resources::ECardType::None, nullptr, false, false))
        if (who == fighter)
            drawn.insert(drawn.end(), cards.begin(), cards.end());
    // If nothing was drawn, the relic does not show as activated.
    if (drawn.empty())
        return;
    Activate(*this, ctx.Player());
    const std::int32_t change = EvalInt(*this, CostChange);
    // The new cost is fixed from the present one and floored at 0: with a CostChange of -1, a card
    // of cost 2 becomes 1 and one of cost 0 stays 0. LifetimeTurn limits it to the turn.
    for (const auto& card : drawn)
        card->SetEnergyCost(std::to_string(std::max(0, card->EnergyCost() + change)), ModifiableParam::LifetimeTurn);
}

void DisruptedConnection::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Ctx().Subscribe<SideTurnToggledEvent>(
        [this](const std::shared_ptr<SideTurnToggledEvent>& evt) { OnSideTurn(*evt); });
}

void DisruptedConnection::OnSideTurn(const SideTurnToggledEvent& evt)
{
    IRelicContext& ctx = Ctx();
    const auto fighter = std::dynamic_pointer_cast<PlayerFighter>(ctx.Fighter());
    const auto battle = ctx.Battle();
    if (fighter == nullptr || battle == nullptr)
        return;
    // The event arrives for both sides; only the one the fighter stands on counts.
    const auto own = fighter->Side() == 0 ? battle->Side0() : battle->Side1();
    if (evt.Side != own)
        return;
    const std::int32_t every = EvalInt(*this, Turn);
    // The zero test must come first, as a remainder by 0 is undefined. With Turn at 3 this passes
    // when the fighter's turn is 0, 3, 6 and so on.
    if (every == 0 || fighter->Turn() % every != 0)
        return;
    std::int32_t left = EvalInt(*this, CardsAmount);
    // The body runs before the count is tested, so one swap is tried even when CardsAmount is 0.
    do {
        // Rebuilt on each pass because the hand has just changed. Leaving out copies of Card keeps
        // the cards spawned here from being swapped again, and lets the loop stop once nothing
        // else is left.
        std::vector<std::shared_ptr<BattleCard>> swappable;
        for (const auto& card : fighter->Active())
            if (card->Data() != Card)
                swappable.push_back(card);
        if (swappable.empty())
            break;
        // An index below count - 1: with two or more cards the last one in hand is never taken.
        const std::int32_t pick = Platform::MathUtils::RandomExtensions::Range(
            *ctx.Random(), 0, static_cast<std::int32_t>(swappable.size()) - 1);
        fighter->MoveCard(swappable[static_cast<std::size_t>(pick)], Resources::EDeck::Discarded,
                          Resources::EAddType::Tail, fighter, Tool(*this));
        ctx.SpawnCard(fighter, Card, 0, Resources::EDestination::Active, 1, false, false);
    } while (--left > 0);
}

void Duplicator::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    IRelicContext& ctx = Ctx();
    // The variable marks whether this turn's replay is used up, 0 for no and 1 for yes; the
    // counter separately limits the number of turns.
    ctx.Set(CardUsedVarName, Sys::Box::From(std::int32_t{0}));
    Counter(*this, EvalInt(*this, Turns));
    ctx.Subscribe<CardAppliedEvent>([this](const std::shared_ptr<CardAppliedEvent>& evt) { OnCardApplied(*evt); },
                                    ctx.Fighter());
}

void Duplicator::OnCardApplied(const CardAppliedEvent& evt)
{
    IRelicContext& ctx = Ctx();
    const auto data = evt.Card ? evt.Card->Data() : nullptr;
    if (Counter(*this) <= 0 || data == nullptr || data->Type != Resources::ECardType::Attack)
        return;
    // The mark also stops a replayed card from queueing another replay of itself.
    if (ctx.Get(CardUsedVarName, Sys::Box::From(std::int32_t{0})).Get<std::int32_t>() == 1)
        return;
    // The mark is set only once the queue accepts the card, so a refusal leaves the replay open
    // for the next attack of the turn.
    if (!ctx.EnqueueCard(evt.Card, evt.MainTarget, Resources::EDeck::None, false))
        return;
    ctx.Set(CardUsedVarName, Sys::Box::From(std::int32_t{1}));
    Activate(*this, nullptr);
    // A multiplier of 0 makes the card free, and LifetimeCardUse ties it to a card use, not to the
    // turn or the battle.
    evt.Card->AddEnergyCostMultiplier("0", ModifiableParam::LifetimeCardUse);
}

void Duplicator::OnEndTurn(const EndTurnEvent&)
{
    Ctx().Set(CardUsedVarName, Sys::Box::From(std::int32_t{0}));
    // With Turns at 2 the counter is 2, then 1, and 0 from the third turn on. It goes on below 0,
    // which is why OnCardApplied tests for 0 or less.
    Counter(*this, Counter(*this) - 1);
}

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Describe##Name is found by token pasting, so each registered relic needs a function of exactly
// that name above its RELIC_SCRIPT line, even when it has no fields. BaseClass must be the class
// the relic derives from in the header.
#define RELIC_SCRIPT(Name, BaseClass)                                                                                  \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// The member's name becomes the serialized field name, so renaming a member also changes the name
// the data must use. The macro expects a builder called t in scope.
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()
#define RELIC_NO_FIELDS(Name)                                                                                          \
    void Describe##Name(Sys::TypeBuilder<Name>&) {}

namespace {

// No fields of its own does not mean no data: the Stat and StatValue used by StoneTower are
// inherited, and only members a class declares itself are described here.
RELIC_NO_FIELDS(StoneTower)
RELIC_NO_FIELDS(BloodVial)
RELIC_NO_FIELDS(Lantern)
RELIC_NO_FIELDS(Calipers)
void DescribeChrysanthemums(Sys::TypeBuilder<Chrysanthemums>& t)
{
    RELIC_FIELD(Chrysanthemums, Energy);
    RELIC_FIELD(Chrysanthemums, Turn);
    RELIC_FIELD(Chrysanthemums, CardDropPenalty);
}
void DescribeCoffeeDripper(Sys::TypeBuilder<CoffeeDripper>& t) { RELIC_FIELD(CoffeeDripper, Energy); }
RELIC_NO_FIELDS(GlassTower)
void DescribeLily(Sys::TypeBuilder<Lily>& t) { RELIC_FIELD(Lily, Turn); }
void DescribeMarkOfPain(Sys::TypeBuilder<MarkOfPain>& t)
{
    RELIC_FIELD(MarkOfPain, Stat);
    RELIC_FIELD(MarkOfPain, StatValue);
}
void DescribeMeditationPendant(Sys::TypeBuilder<MeditationPendant>& t) { RELIC_FIELD(MeditationPendant, Turn); }
void DescribeObsidianTower(Sys::TypeBuilder<ObsidianTower>& t) { RELIC_FIELD(ObsidianTower, Turn); }
RELIC_NO_FIELDS(SilverTower)
void DescribeRose(Sys::TypeBuilder<Rose>& t)
{
    RELIC_FIELD(Rose, Energy);
    RELIC_FIELD(Rose, Turn);
}
void DescribeShatteredDefense(Sys::TypeBuilder<ShatteredDefense>& t) { RELIC_FIELD(ShatteredDefense, Amount); }
void DescribeSkunkTail(Sys::TypeBuilder<SkunkTail>& t) { RELIC_FIELD(SkunkTail, Turn); }
void DescribeStoneCalendar(Sys::TypeBuilder<StoneCalendar>& t)
{
    RELIC_FIELD(StoneCalendar, Turn);
    RELIC_FIELD(StoneCalendar, Damage);
    RELIC_FIELD(StoneCalendar, Count);
}
void DescribeWoodenDummy(Sys::TypeBuilder<WoodenDummy>& t)
{
    RELIC_FIELD(WoodenDummy, StrengthOwn);
    RELIC_FIELD(WoodenDummy, StrengthEnemy);
}
void DescribeWintersEmbrace(Sys::TypeBuilder<WintersEmbrace>& t)
{
    RELIC_FIELD(WintersEmbrace, Damage);
    RELIC_FIELD(WintersEmbrace, Energy);
}
void DescribeGlowingSphere(Sys::TypeBuilder<GlowingSphere>& t) { RELIC_FIELD(GlowingSphere, Block); }
void DescribeBaldric(Sys::TypeBuilder<Baldric>& t)
{
    RELIC_FIELD(Baldric, DrawAmount);
    RELIC_FIELD(Baldric, CostChange);
}
void DescribeDisruptedConnection(Sys::TypeBuilder<DisruptedConnection>& t)
{
    // The one field here that is an object reference and not a formula string; it is both the card
    // spawned and the one skipped in the hand.
    RELIC_FIELD(DisruptedConnection, Card);
    RELIC_FIELD(DisruptedConnection, CardsAmount);
    RELIC_FIELD(DisruptedConnection, Turn);
}
void DescribeDuplicator(Sys::TypeBuilder<Duplicator>& t) { RELIC_FIELD(Duplicator, Turns); }

} // namespace

RELIC_SCRIPT(StoneTower, StatChangeRelic)
RELIC_SCRIPT(BloodVial, StoneTower)
RELIC_SCRIPT(Lantern, StoneTower)
RELIC_SCRIPT(Calipers, StatChangeRelic)
RELIC_SCRIPT(Chrysanthemums, Raid::RelicScript)
RELIC_SCRIPT(CoffeeDripper, Raid::RelicScript)
RELIC_SCRIPT(GlassTower, StatChangeRelic)
RELIC_SCRIPT(Lily, StatChangeRelic)
RELIC_SCRIPT(MarkOfPain, DrawCardRelic)
RELIC_SCRIPT(MeditationPendant, BaseBuffRelic)
RELIC_SCRIPT(ObsidianTower, StatChangeRelic)
RELIC_SCRIPT(SilverTower, ObsidianTower)
RELIC_SCRIPT(Rose, Raid::RelicScript)
RELIC_SCRIPT(ShatteredDefense, Raid::RelicScript)
RELIC_SCRIPT(SkunkTail, BaseBuffRelic)
RELIC_SCRIPT(StoneCalendar, Raid::RelicScript)
RELIC_SCRIPT(WoodenDummy, Raid::RelicScript)
RELIC_SCRIPT(WintersEmbrace, Raid::RelicScript)
RELIC_SCRIPT(GlowingSphere, Raid::RelicScript)
RELIC_SCRIPT(Baldric, Raid::RelicScript)
RELIC_SCRIPT(DisruptedConnection, Raid::RelicScript)
RELIC_SCRIPT(Duplicator, Raid::RelicScript)
