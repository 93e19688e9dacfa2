/*
 * Carries out relic effects that answer battle events: a handler tests the event, may move a
 * counter, then changes stats, applies buffs, deals damage or draws cards through the relic
 * context. Some handlers override hooks of the base classes, others are subscribed in
 * MakeBattleSubscriptions after the base version has run. Numeric settings are strings that
 * EvalInt evaluates at the moment of use, so one setting can give different values at different
 * times. Between events, state lives in Counter, which counts up in some relics and down in
 * others, in Knuckle's card list and in variables set on the fighter. The macros at the end
 * describe the classes and their settings to the type system.
 */
#include "Raid/Logic/Scripts/Relics/CardPlayRelics.h"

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
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

using namespace Detail;
using Resources::ECardType;
using Resources::EStat;

namespace {

// A null card or a card without data gives None, so handlers can compare with a wanted type
// without a null check of their own.
ECardType TypeOf(const std::shared_ptr<BattleCard>& card)
{
    const auto data = card ? card->Data() : nullptr;
    return data ? data->Type : ECardType::None;
}

// An object that is not a battle card casts to null and so counts as no attack.
bool IsAttackCard(const WorldObjectPtr& object)
{
    return TypeOf(Sys::CachedPointerCast<BattleCard>(object)) == ECardType::Attack;
}

// Cards for the fighter, from the draw pile and, when short, the reshuffled discard pile.
void Draw(const RelicScript& script, const FighterPtr& fighter, const std::string& amount)
{
    script.Ctx().DrawCards(fighter, EvalInt(script, amount), true, ECardType::None, nullptr, false, false);
}

// The lambda keeps a reference to the script, so the script must outlive the subscription. Callers
// form the member pointer inside their own class, which lets the handlers stay private.
template <class TEvent, class TScript>
void SubscribeOwn(TScript& script, void (TScript::*handler)(const TEvent&), const FighterPtr& fighter)
{
    script.Ctx().template Subscribe<TEvent>(
        [&script, handler](const std::shared_ptr<TEvent>& evt) { (script.*handler)(*evt); }, fighter);
}

} // namespace

void Beads::OnCardPlay(const CardAppliedEvent& evt)
{
    // The type test comes first, so a card of another type never reaches Touch().
    if (TypeOf(evt.Card) == ECardType::Attack && Touch()) {
        const FighterPtr fighter = Ctx().Fighter();
        Ctx().ChangeStat(fighter, EStat::Mana, EvalInt(*this, Energy), fighter, Tool(*this));
    }
}

void DragonScepter::OnCardPlay(const CardAppliedEvent& evt)
{
    if (TypeOf(evt.Card) != ECardType::Power || !Touch())
        return;
    IRelicContext& ctx = Ctx();
    const auto fighter = Sys::CachedPointerCast<PlayerFighter>(ctx.Fighter());
    if (fighter == nullptr)
        return;
    // The played card is left out by identity, in case it still lies in the hand while the event
    // is handled.
    std::vector<std::shared_ptr<BattleCard>> cards;
    for (const auto& card : fighter->Active())
        if (card != evt.Card)
            cards.push_back(card);
    // Picks without repeats until Amount passes are done or the candidates run out. A cheap card
    // still uses up its pass: with Amount 2, threshold 1 and costs 0, 3 and 2, picking the 0
    // changes nothing, picking the 3 next makes it 1, and the 2 stays.
    for (std::int32_t pass = 0; pass < EvalInt(*this, Amount) && !cards.empty(); ++pass) {
        // The pick is used as an index, so this relies on Range leaving out its upper bound.
        const auto pick = static_cast<std::size_t>(
            Platform::MathUtils::RandomExtensions::Range(*ctx.Random(), 0, static_cast<std::int32_t>(cards.size())));
        const std::int32_t threshold = EvalInt(*this, EnergyCostThreshold);
        // Costs are only ever lowered; a card already at or below the threshold keeps its own.
        if (threshold < cards[pick]->EnergyCost())
            cards[pick]->SetEnergyCost(std::to_string(threshold), ModifiableParam::LifetimeTurn);
        cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    Activate(*this, fighter);
}

// There is no Touch() here: each card that reaches the cost pays out by itself. The test uses the
// card's cost at the time of the event, so a cost changed earlier counts as changed.
void FrozenCrown::OnCardPlay(const CardAppliedEvent& evt)
{
    if (evt.Card == nullptr || evt.Card->EnergyCost() < EvalInt(*this, EnergyCost))
        return;
    const FighterPtr fighter = Ctx().Fighter();
    Activate(*this, fighter);
    Ctx().ChangeStat(fighter, EStat::Block, EvalInt(*this, BlockAmount), fighter, Tool(*this));
}

// The counter holds the attack cards since the last reset; OnStartTurn only asks whether it is
// zero.
void GreenLeaf::OnCardPlay(const CardAppliedEvent& evt)
{
    if (TypeOf(evt.Card) == ECardType::Attack)
        Counter(*this, Counter(*this) + 1);
}

// Two attack cards leave the counter at 2, so the next turn start only clears it. If no attack
// follows, the turn start after that finds 0 and gives the reward. Turns numbered 0 or below
// neither reward nor clear.
void GreenLeaf::OnStartTurn(const StartTurnEvent& evt)
{
    if (evt.Turn <= 0)
        return;
    if (Counter(*this) != 0) {
        Counter(*this, 0);
        return;
    }
    IRelicContext& ctx = Ctx();
    // Read before the stat change for the base buff; BuffDown evaluates the formula again after
    // it.
    const std::int32_t value = EvalInt(*this, BuffValue);
    ctx.ChangeStat(_fighter, Stat, EvalInt(*this, StatValue), _fighter, Tool(*this));
    ctx.ApplyBaseBuff(_fighter, _fighter, Buff, value, Tool(*this));
    ctx.ApplyBuff(_fighter, _fighter, BuffDown, EvalInt(*this, BuffValue), Tool(*this));
    Activate(*this, _fighter);
}

// Keeps attacks of the last turn from counting in the next battle.
void GreenLeaf::OnFinishBattle() { Counter(*this, 0); }

void InkBottle::OnCardPlay(const CardAppliedEvent&)
{
    if (Touch())
        Draw(*this, Ctx().Fighter(), DrawAmount);
}

// Counter and card list restart together, so progress never carries over into another turn.
void Knuckle::OnStartTurn(const StartTurnEvent&)
{
    Counter(*this, EvalInt(*this, PlayAmount));
    _processedCards.clear();
}

// Cards are compared by identity: playing A, A and B in one turn reaches Touch() twice, while two
// separate copies of a card count as two.
void Knuckle::OnCardPlay(const CardAppliedEvent& evt)
{
    if (TypeOf(evt.Card) != ECardType::Attack ||
        std::find(_processedCards.begin(), _processedCards.end(), evt.Card) != _processedCards.end())
        return;
    // Noted before Touch(), so a card that does not complete the count is still remembered for the
    // turn.
    _processedCards.push_back(evt.Card);
    if (!Touch())
        return;
    Ctx().ApplyBaseBuff(_fighter, _fighter, Resources::EBuff::Strength, EvalInt(*this, Strength), Tool(*this));
    Activate(*this, _fighter);
}

void CharonsAshes::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    SubscribeOwn(*this, &CharonsAshes::OnCardMoved, _fighter);
}

// Only the destination matters: a card exhausted from any deck, played or not, deals the damage.
void CharonsAshes::OnCardMoved(const CardMovedEvent& evt)
{
    if (evt.To != Resources::EDeck::Exhausted)
        return;
    const FighterPtr fighter = Ctx().Fighter();
    Ctx().DealDamage(TargetsOf(*this, fighter, Resources::ETarget::AllEnemies), EvalInt(*this, Damage), fighter,
                     Tool(*this), EDamageModifier::Standard);
}

void FlamekeepersSigil::OnStartBattle()
{
    RelicScript::OnStartBattle();
    Counter(*this, EvalInt(*this, CardsPlayed));
}

void FlamekeepersSigil::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    SubscribeOwn(*this, &FlamekeepersSigil::OnCardPlay, Ctx().Fighter());
}

// Counts down from CardsPlayed: with 3, the flagged cards take it to 2, 1 and 0, and the third
// pays out. Cards without the flag leave the counter alone.
void FlamekeepersSigil::OnCardPlay(const CardAppliedEvent& evt)
{
    const auto data = evt.Card ? evt.Card->Data() : nullptr;
    if (data && HasAnyFlag(data->Flags, Resources::ECardFlag::BurningSigil))
        Counter(*this, Counter(*this) - 1);
    if (Counter(*this) != 0)
        return;
    Activate(*this, nullptr);
    // Refilled before the health and cards are given, so whatever those set off already finds the
    // new count.
    Counter(*this, EvalInt(*this, CardsPlayed));
    const FighterPtr fighter = Ctx().Fighter();
    Ctx().ChangeStat(fighter, EStat::Health, EvalInt(*this, HealthAmount), fighter, Tool(*this));
    Draw(*this, fighter, CardsAmount);
}

void TurquoiseStone::MakeBattleSubscriptions()
{
    StatChangeRelic::MakeBattleSubscriptions();
    SubscribeOwn(*this, &TurquoiseStone::OnCardPlay, _fighter);
}

void TurquoiseStone::OnCardPlay(const CardAppliedEvent& evt)
{
    if (TypeOf(evt.Card) != ECardType::Power)
        return;
    // The target is the player, not the battle fighter that most relics here change.
    const auto player = Ctx().Player();
    Ctx().ChangeStat(player, Stat, EvalInt(*this, StatValue), player, Tool(*this));
}

void WoodenFox::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Ctx().Subscribe<CardAppliedEvent>(
        [this](const std::shared_ptr<CardAppliedEvent>&) { Counter(*this, Counter(*this) + 1); }, _fighter);
}

// With PlayCount 3, a turn of three cards earns the draw and a turn of four does not. The counter
// is cleared on every call, whatever the turn number, so each count covers one turn.
void WoodenFox::OnStartTurn(const StartTurnEvent& evt)
{
    if (evt.Turn > 0 && EvalInt(*this, PlayCount) >= Counter(*this)) {
        Draw(*this, _fighter, DrawAmount);
        Activate(*this, _fighter);
    }
    Counter(*this, 0);
}

void YellowBook::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    SubscribeOwn(*this, &YellowBook::OnCardMoved, _fighter);
}

// Checked whenever a card leaves the hand. The turn-ended test keeps cards that leave after the
// turn is over from causing a draw.
void YellowBook::OnCardMoved(const CardMovedEvent& evt)
{
    const auto fighter = Sys::CachedPointerCast<PlayerFighter>(_fighter);
    if (evt.From != Resources::EDeck::Active || fighter == nullptr || fighter->IsTurnEnded())
        return;
    // One usable card is enough to stop; an empty hand passes straight through and draws.
    for (const auto& card : fighter->Active())
        if (fighter->IsCardUsable(*card, true))
            return;
    Draw(*this, fighter, DrawAmount);
    Activate(*this, fighter);
}

void WoodenTower::MakeBattleSubscriptions()
{
    StatChangeRelic::MakeBattleSubscriptions();
    Ctx().Subscribe<DrawShuffledEvent>(
        [this](const std::shared_ptr<DrawShuffledEvent>&) {
            Ctx().ChangeStat(_fighter, Stat, EvalInt(*this, StatValue), _fighter, Tool(*this));
            Activate(*this, _fighter);
        },
        _fighter);
}

// Cards of fixed cost are left untouched, and switching off writes a bonus of 0.
void XBalm::SetBonus(BattleCard& card, bool enable)
{
    const auto data = card.Data();
    if (data && data->IsVariableEnergy())
        card.XCardBonus(enable ? EvalInt(*this, Value) : 0);
}

// Does nothing when there is no player fighter. OnApply uses this for cards already in the hand,
// since the move subscription only sees later arrivals.
void XBalm::SetHandBonus(bool enable)
{
    if (const auto fighter = Sys::CachedPointerCast<PlayerFighter>(Ctx().Fighter()))
        for (const auto& card : fighter->Active())
            SetBonus(*card, enable);
}

void XBalm::OnApply() { SetHandBonus(true); }

void XBalm::OnDestroy() { SetHandBonus(false); }

void XBalm::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    Ctx().Subscribe<CardMovedEvent>([this](const std::shared_ptr<CardMovedEvent>& evt) {
        if (evt->Card == nullptr)
            return;
        // A move to any deck other than these two leaves the card's bonus as it was.
        if (evt->To == Resources::EDeck::Active)
            SetBonus(*evt->Card, true);
        else if (evt->To == Resources::EDeck::Drawable)
            SetBonus(*evt->Card, false);
    });
}

void BlessedStrikes::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    Ctx().Subscribe<CardAppliedEvent>([this](const std::shared_ptr<CardAppliedEvent>& evt) {
        if (TypeOf(evt->Card) != ECardType::Attack)
            return;
        IRelicContext& ctx = Ctx();
        // Rolled for every attack card before the chance and the fighter are checked, so moving it
        // would shift later results of the same random. With Probability 25, rolls 0 to 24
        // succeed.
        const std::int32_t roll = Platform::MathUtils::RandomExtensions::Range(*ctx.Random(), 0, 100);
        const FighterPtr fighter = ctx.Fighter();
        if (roll >= EvalInt(*this, Probability) || fighter == nullptr)
            return;
        const std::int32_t value = EvalInt(*this, BuffValue);
        // Set before the buff is applied, so anything reading the variable during that step finds
        // the new value.
        fighter->Set(AttackBonusVar, Sys::Box::From(value));
        ctx.ApplyBuff(fighter, fighter, Buff, value, Tool(*this));
    });
}

void RunicInsight::MakeBattleSubscriptions()
{
    StartRelic::MakeBattleSubscriptions();
    IRelicContext& ctx = Ctx();
    ctx.Subscribe<CardAppliedEvent>([this](const std::shared_ptr<CardAppliedEvent>& evt) {
        if (TypeOf(evt->Card) != ECardType::Skill)
            return;
        const FighterPtr fighter = Ctx().Fighter();
        if (fighter)
            fighter->Set(AttackBonusVar, Sys::Box::From(EvalInt(*this, Amount)));
        Ctx().ApplyBuff(fighter, fighter, Buff, 1, Tool(*this));
    });
    // With Amount 4, a skill card stores 4. Damage to the fighter's own side or from anything but
    // an attack card keeps it; the first attack card hit on the other side writes 0. The buff
    // itself is not removed here.
    ctx.Subscribe<DamageAppliedEvent>([this](const std::shared_ptr<DamageAppliedEvent>& evt) {
        const FighterPtr fighter = Ctx().Fighter();
        const auto hit = Sys::CachedPointerCast<Fighter>(evt->Target);
        if (fighter && hit && hit->Side() != fighter->Side() && IsAttackCard(evt->Weapon))
            fighter->Set(AttackBonusVar, Sys::Box::From(std::int32_t{0}));
    });
}

void DruidsRing::OnStartBattle()
{
    RelicScript::OnStartBattle();
    Counter(*this, EvalInt(*this, CardsCount));
    Ctx().Subscribe<StatChangedEvent>(
        [this](const std::shared_ptr<StatChangedEvent>& evt) { OnStatChanged(*evt); });
}

// Stops at 0, which means the bonus is ready; further block changes have no effect until a hit
// uses it.
void DruidsRing::OnStatChanged(const StatChangedEvent& evt)
{
    // Any fighter's block counts, and so does a card hit that lowers a block without emptying it.
    if (Counter(*this) >= 1 && evt.Type == EStat::Block && evt.Value >= 1 &&
        Sys::CachedPointerCast<BattleCard>(evt.Weapon) != nullptr)
        Counter(*this, Counter(*this) - 1);
}

// Changes the damage in place, and only with the counter at exactly 0, an attack card as source
// and a target on the other side.
void DruidsRing::ModifyOutcomeDamage(const WorldObjectPtr& source, Raid::Damage& damage, const FighterPtr& target,
                                     EDamageModifier)
{
    const FighterPtr fighter = Ctx().Fighter();
    if (Counter(*this) != 0 || fighter == nullptr || target == nullptr || target->Side() == fighter->Side() ||
        !IsAttackCard(source))
        return;
    // The fraction is cut off: 15 damage with DamageBonus 50 gives 7.5, so 7 is added for 22.
    // Reordering the float steps could change the rounding and with it the result.
    const float bonus = static_cast<float>(damage.Amount) / 100.0f * static_cast<float>(EvalInt(*this, DamageBonus));
    // Adding as unsigned makes an overflow wrap instead of being undefined behaviour.
    damage.Amount = static_cast<std::int32_t>(static_cast<std::uint32_t>(damage.Amount) +
                                              static_cast<std::uint32_t>(static_cast<std::int32_t>(bonus)));
    Activate(*this, nullptr);
    // Starts the next count at once, so one hit uses the bonus up even if the card goes on to
    // other targets.
    Counter(*this, EvalInt(*this, CardsCount));
}

// Since 0 also means ready, OnStartBattle has to fill the counter again before the next battle's
// first hit.
void DruidsRing::OnEndBattle()
{
    Counter(*this, 0);
    RelicScript::OnEndBattle();
}

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Needs a function named Describe plus the class name, defined above its use, even when there is
// nothing to describe. BaseClass should match the base in the class declaration.
#define RELIC_SCRIPT(Name, BaseClass)                                                                                  \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// The field is registered under the member's own spelling, so renaming a member also renames its
// serialized field. Expects the builder to be called t.
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

void DescribeBeads(Sys::TypeBuilder<Beads>& t) { RELIC_FIELD(Beads, Energy); }
void DescribeDragonScepter(Sys::TypeBuilder<DragonScepter>& t)
{
    RELIC_FIELD(DragonScepter, Amount);
    RELIC_FIELD(DragonScepter, EnergyCostThreshold);
}
void DescribeFrozenCrown(Sys::TypeBuilder<FrozenCrown>& t)
{
    RELIC_FIELD(FrozenCrown, EnergyCost);
    RELIC_FIELD(FrozenCrown, BlockAmount);
}
void DescribeGreenLeaf(Sys::TypeBuilder<GreenLeaf>& t)
{
    RELIC_FIELD(GreenLeaf, Stat);
    RELIC_FIELD(GreenLeaf, StatValue);
    RELIC_FIELD(GreenLeaf, Buff);
    RELIC_FIELD(GreenLeaf, BuffDown);
    RELIC_FIELD(GreenLeaf, BuffValue);
}
void DescribeInkBottle(Sys::TypeBuilder<InkBottle>& t) { RELIC_FIELD(InkBottle, DrawAmount); }
// The list of cards seen is state of the running turn, so it is not described as a field.
void DescribeKnuckle(Sys::TypeBuilder<Knuckle>& t) { RELIC_FIELD(Knuckle, Strength); }
void DescribeCharonsAshes(Sys::TypeBuilder<CharonsAshes>& t) { RELIC_FIELD(CharonsAshes, Damage); }
void DescribeFlamekeepersSigil(Sys::TypeBuilder<FlamekeepersSigil>& t)
{
    RELIC_FIELD(FlamekeepersSigil, CardsPlayed);
    RELIC_FIELD(FlamekeepersSigil, HealthAmount);
    RELIC_FIELD(FlamekeepersSigil, CardsAmount);
}
// Stat and StatValue come from StatChangeRelic, so the class adds no field; the empty function is
// there for the macro to call.
void DescribeTurquoiseStone(Sys::TypeBuilder<TurquoiseStone>&) {}
void DescribeWoodenFox(Sys::TypeBuilder<WoodenFox>& t)
{
    RELIC_FIELD(WoodenFox, PlayCount);
    RELIC_FIELD(WoodenFox, DrawAmount);
}
void DescribeYellowBook(Sys::TypeBuilder<YellowBook>& t) { RELIC_FIELD(YellowBook, DrawAmount); }
void DescribeWoodenTower(Sys::TypeBuilder<WoodenTower>&) {}
void DescribeXBalm(Sys::TypeBuilder<XBalm>& t) { RELIC_FIELD(XBalm, Value); }
void DescribeBlessedStrikes(Sys::TypeBuilder<BlessedStrikes>& t)
{
    RELIC_FIELD(BlessedStrikes, Buff);
    RELIC_FIELD(BlessedStrikes, BuffValue);
    RELIC_FIELD(BlessedStrikes, Probability);
}
void DescribeRunicInsight(Sys::TypeBuilder<RunicInsight>& t)
{
    RELIC_FIELD(RunicInsight, Buff);
    RELIC_FIELD(RunicInsight, Amount);
}
void DescribeDruidsRing(Sys::TypeBuilder<DruidsRing>& t)
{
    RELIC_FIELD(DruidsRing, CardsCount);
    RELIC_FIELD(DruidsRing, DamageBonus);
}

} // namespace

// Kept in the same order as RAID_CARD_PLAY_RELICS in the header; a new relic belongs in both
// lists.
RELIC_SCRIPT(Beads, CardPlayRelic)
RELIC_SCRIPT(DragonScepter, CardPlayRelic)
RELIC_SCRIPT(FrozenCrown, CardPlayRelic)
RELIC_SCRIPT(GreenLeaf, CardPlayRelic)
RELIC_SCRIPT(InkBottle, CardPlayRelic)
RELIC_SCRIPT(Knuckle, CardPlayRelic)
RELIC_SCRIPT(CharonsAshes, Raid::RelicScript)
RELIC_SCRIPT(FlamekeepersSigil, Raid::RelicScript)
RELIC_SCRIPT(TurquoiseStone, StatChangeRelic)
RELIC_SCRIPT(WoodenFox, Raid::RelicScript)
RELIC_SCRIPT(YellowBook, Raid::RelicScript)
RELIC_SCRIPT(WoodenTower, StatChangeRelic)
RELIC_SCRIPT(XBalm, Raid::RelicScript)
RELIC_SCRIPT(BlessedStrikes, StartRelic)
RELIC_SCRIPT(RunicInsight, StartRelic)
RELIC_SCRIPT(DruidsRing, Raid::RelicScript)
