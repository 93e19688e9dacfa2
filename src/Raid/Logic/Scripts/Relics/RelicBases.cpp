/*
 * Supplies the helpers and common base behaviours that concrete relic scripts build on: evaluating
 * formulas, listing targets, applying buffs, counting turns or card plays, and choosing cards
 * through a dialog. Nearly all state lives on the relic and not in the script, chiefly in one
 * integer counter that each base uses in its own way. A subclass must therefore not use that
 * counter for a second purpose. Bottled cards are kept in a separate relic variable, written after
 * the dialog and read again on removal and destruction.
 */
#include "Raid/Logic/Scripts/Relics/RelicBases.h"

#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Relics/RelicHelpers.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

namespace Detail {

std::int32_t EvalInt(const RelicScript& script, const std::string& formula)
{
    // A formula left empty counts as 0 and is never sent to Eval, so an unset field simply has no
    // effect.
    if (formula.empty())
        return 0;
    return script.Ctx().Eval(formula).Int32();
}

WorldObjectPtr Tool(const RelicScript& script) { return script.Ctx().Relic(); }

std::vector<WorldObjectPtr> TargetsOf(const RelicScript& script, const FighterPtr& fighter, Resources::ETarget mode)
{
    // Without a fighter the list stays empty, so callers can loop over it with no check of their
    // own. The copy is needed because a vector of fighter pointers does not convert to a vector of
    // world object pointers.
    std::vector<WorldObjectPtr> targets;
    if (fighter == nullptr)
        return targets;
    for (const FighterPtr& target : script.Ctx().EnumTargets(fighter, nullptr, mode, false))
        targets.push_back(target);
    return targets;
}

void Activate(const RelicScript& script, const WorldObjectPtr& target)
{
    // The local pointer holds the relic until Activate returns, unlike the counter functions
    // below, which only peek at it.
    if (const auto relic = script.Ctx().Relic())
        relic->Activate(target);
}

std::int32_t Counter(const RelicScript& script)
{
    // Without a relic the counter reads as 0, which the scripts that test for a value above 0
    // treat as used up.
    const Relic* relic = script.Ctx().PeekRelic();
    return relic ? relic->Value() : 0;
}

void Counter(const RelicScript& script, std::int32_t value)
{
    // A plain write, which calls no one: the relic is not held for it.
    if (Relic* relic = script.Ctx().PeekRelic())
        relic->Value(value);
}

void ApplyBaseBuffToFighter(const RelicScript& script, Resources::EBuff buff, const std::string& value)
{
    // The fighter comes from the context and is both target and source. If there is none, the
    // formula is not even evaluated.
    IRelicContext& ctx = script.Ctx();
    if (const FighterPtr fighter = ctx.Fighter())
        ctx.ApplyBaseBuff(fighter, fighter, buff, EvalInt(script, value), Tool(script));
}

void ApplyBuffToFighter(const RelicScript& script, const std::shared_ptr<Resources::Buff>& buff,
                        const std::string& value)
{
    IRelicContext& ctx = script.Ctx();
    if (const FighterPtr fighter = ctx.Fighter())
        ctx.ApplyBuff(fighter, fighter, buff, EvalInt(script, value), Tool(script));
}

} // namespace Detail

using namespace Detail;

// ---- buff starters ----

void BaseBuffStarter::ApplyBuff() { ApplyBaseBuffToFighter(*this, Buff, BuffValue); }

// Says what is applied but not when: the derived class decides on the moment by calling it from a
// hook.
void BuffStarter::ApplyBuff() { ApplyBuffToFighter(*this, Buff, BuffValue); }

void EquipBaseBuffStarter::OnStartBattle()
{
    // Only loads the counter; the buff itself waits for the turn starts. EquipBuffStarter, by
    // contrast, applies its buff right at battle start.
    BaseBuffStarter::OnStartBattle();
    Counter(*this, EvalInt(*this, Amount));
}

void EquipBaseBuffStarter::OnStartTurn(const StartTurnEvent&)
{
    // With Amount at 2, the first two turn starts apply the buff and bring the counter to 1 and
    // then 0; from the third on the hook leaves here.
    if (Counter(*this) <= 0)
        return;
    Activate(*this, Ctx().Fighter());
    ApplyBuff();
    // The counter is read again after the buff was applied, so a change made to it meanwhile is
    // kept and not overwritten by an older value.
    Counter(*this, Counter(*this) - 1);
}

// Turns not used up are dropped, so the relic does not show a leftover count between battles.
void EquipBaseBuffStarter::OnFinishBattle() { Counter(*this, 0); }

void EquipBuffStarter::OnStartBattle()
{
    BuffStarter::OnStartBattle();
    ApplyBuff();
}

// ---- card plays ----

void CardPlayRelic::OnStartBattle()
{
    // Each battle starts a full count, so plays counted in the previous battle are lost.
    RelicScript::OnStartBattle();
    Counter(*this, EvalInt(*this, PlayAmount));
}

void CardPlayRelic::MakeBattleSubscriptions()
{
    RelicScript::MakeBattleSubscriptions();
    // Passing the fighter narrows the subscription to that fighter's own card plays.
    Ctx().Subscribe<CardAppliedEvent>([this](const std::shared_ptr<CardAppliedEvent>& evt) { OnCardPlay(*evt); },
                                      _fighter);
}

// Does nothing by default, so no play is counted unless an override calls Touch.
void CardPlayRelic::OnCardPlay(const CardAppliedEvent&) {}

// Counts one play and returns true when the count is complete. With PlayAmount at 3 the calls
// return false, false and true, and the counter is loaded with 3 again. A PlayAmount of 1 or 0
// makes each call return true.
bool CardPlayRelic::Touch()
{
    // Wrapping, as the counter is a plain 32-bit world field.
    const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(Counter(*this)) - 1u);
    if (left > 0) {
        Counter(*this, left);
        return false;
    }
    Counter(*this, EvalInt(*this, PlayAmount));
    return true;
}

// ---- dialogs ----

void DialogRelic::OnInit(IRelicContext& ctx)
{
    // For dialog relics a counter above 0 means that a choice is still open. A relic that starts
    // up in that state hooks OnSelect to the dialog again; otherwise the player's answer would not
    // reach it.
    RelicScript::OnInit(ctx);
    if (Counter(*this) > 0)
        ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void DialogRelic::OnApply()
{
    RelicScript::OnApply();
    auto candidates = GetCandidates();
    // With nothing to choose from no dialog opens, and the counter must stay as it is, or the
    // relic would wait for an answer that cannot come.
    if (candidates.empty())
        return;
    const auto [least, most] = GetAmounts();
    Ctx().ShowCardDialog(std::move(candidates), least, most,
                         [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
    // Also when the player refused a second dialog: the pending one is still this relic's.
    Counter(*this, 1);
}

void DialogRelic::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    // The open mark is cleared before the selection is looked at, so choosing nothing also ends
    // the dialog for good.
    Counter(*this, 0);
    if (!selection.empty())
        DoPrimary(selection);
}

using DeckCards = Sys::Array<std::shared_ptr<DeckCard>>;

std::string BottledCardRelic::ChangedCost(const std::string& formula, std::int32_t change)
{
    // A negative number brings its own sign: "2" changed by -1 gives "2-1", while a change of 1
    // gives "2+1" and 0 gives "2+0". The result stays a formula and is not reduced to a number.
    return change >= 0 ? formula + "+" + std::to_string(change) : formula + std::to_string(change);
}

void BottledCardRelic::OnInit(IRelicContext& ctx)
{
    DialogRelic::OnInit(ctx);
    // Subscribed at initialization and not at battle start, so a removal from the deck outside a
    // battle is noticed too.
    ctx.Subscribe<CardRemovedEvent>([this](const std::shared_ptr<CardRemovedEvent>& evt) { OnCardRemove(*evt); },
                                    ctx.Player());
}

std::vector<CardDialogEntry> BottledCardRelic::GetCandidates()
{
    std::vector<CardDialogEntry> entries;
    const auto player = Ctx().Player();
    if (player == nullptr)
        return entries;
    const Resources::ECardType type = CardType();
    for (const auto& card : player->Cards()) {
        const auto data = card->Data();
        // The null test must come first, since the other two read the card's data.
        if (data == nullptr || data->Type != type || HasAnyFlag(data->Flags, Resources::ECardFlag::Special))
            continue;
        // The entry carries the card's id, by which DoPrimary finds the deck card again once the
        // player has answered.
        entries.push_back({card->Id(), data, card->Upgrade()});
    }
    return entries;
}

// The least amount is 0, so the player may decline; OnSelect then skips DoPrimary and no card is
// bottled.
std::pair<std::int32_t, std::int32_t> BottledCardRelic::GetAmounts() { return {0, EvalInt(*this, Amount)}; }

void BottledCardRelic::DoPrimary(const std::vector<CardDialogEntry>& selection)
{
    const auto player = Ctx().Player();
    if (player == nullptr)
        return;
    std::vector<std::shared_ptr<DeckCard>> bottled;
    for (const auto& entry : selection) {
        const auto card = player->FindCard(entry.Id);
        // The deck may have changed while the dialog was open, so an id that no longer matches a
        // card is passed over.
        if (card == nullptr)
            continue;
        card->Priority(Resources::ECardPriority::High);
        // The change is appended to the card's present cost formula, so a cost that was already
        // altered serves as the starting point.
        card->SetEnergyCost(ChangedCost(card->EnergyCostParam(), EvalInt(*this, EnergyCostChange)));
        bottled.push_back(card);
    }
    // The array is sized after the missing cards were dropped, so it has no empty slots.
    DeckCards cards(bottled.size());
    for (std::size_t i = 0; i < bottled.size(); ++i)
        cards[i] = bottled[i];
    if (const auto relic = Ctx().Relic())
        relic->Set(CardsVar, Sys::Box::From(std::move(cards)));
}

// A missing relic, a variable never set and a value of another type all give an empty list, so
// callers need no checks. The result is a copy, so it stays intact if the relic goes away during a
// loop.
std::vector<std::shared_ptr<DeckCard>> BottledCardRelic::Bottled() const
{
    std::vector<std::shared_ptr<DeckCard>> cards;
    Sys::Box value;
    const auto relic = Ctx().Relic();
    if (relic == nullptr || !relic->Get(CardsVar, value))
        return cards;
    if (const auto* stored = value.TryGet<DeckCards>())
        for (const auto& card : *stored)
            if (card != nullptr)
                cards.push_back(card);
    return cards;
}

void BottledCardRelic::OnStartBattle()
{
    DialogRelic::OnStartBattle();
    Activate(*this, Ctx().Player());
}

void BottledCardRelic::OnCardRemove(const CardRemovedEvent& evt)
{
    for (const auto& card : Bottled())
        if (card == evt.Card) {
            // Losing one bottled card costs the whole relic, even if others are still in the deck.
            // The loop ends at once, since the relic can be removed only once.
            const auto player = Ctx().Player();
            const auto relic = Ctx().Relic();
            if (player && relic)
                player->RemoveRelic(relic);
            return;
        }
}

void BottledCardRelic::OnDestroy()
{
    DialogRelic::OnDestroy();
    // Undoes what DoPrimary set on the cards that still exist. The list is read from the relic, so
    // the context must still return it at this point.
    for (const auto& card : Bottled()) {
        if (card->IsDestroyed())
            continue;
        card->Priority(Resources::ECardPriority::NotSet);
        card->ResetEnergyCost();
    }
}

void DrawCardRelic::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // One call asks for all DrawAmount cards together, so an empty DrawAmount asks for 0.
    Ctx().SpawnCard(_fighter, DrawCard, 0, Resources::EDestination::DrawRandom, EvalInt(*this, DrawAmount), false,
                    false);
}

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Differs from the macro for concrete relics in marking the type abstract: these classes are
// registered for their fields and place in the hierarchy, not to be created themselves.
#define RELIC_BASE(Name, BaseClass)                                                                                    \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>().Abstract();                                                           \
        Describe##Name(t);                                                                                             \
    }
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

// Empty, yet required, because RELIC_BASE calls a Describe function for each name.
void DescribeStartRelic(Sys::TypeBuilder<StartRelic>&) {}
void DescribeShardLuck(Sys::TypeBuilder<ShardLuck>& t) { RELIC_FIELD(ShardLuck, Value); }
void DescribeStatChangeRelic(Sys::TypeBuilder<StatChangeRelic>& t)
{
    RELIC_FIELD(StatChangeRelic, Stat);
    RELIC_FIELD(StatChangeRelic, StatValue);
}
// Relics such as Spike or StrikeDummy list no fields and get both of these from here.
void DescribeBuffRelic(Sys::TypeBuilder<BuffRelic>& t)
{
    RELIC_FIELD(BuffRelic, Buff);
    RELIC_FIELD(BuffRelic, BuffValue);
}
void DescribeBaseBuffRelic(Sys::TypeBuilder<BaseBuffRelic>& t)
{
    RELIC_FIELD(BaseBuffRelic, Buff);
    RELIC_FIELD(BaseBuffRelic, BuffValue);
}
// The starters do not derive from BaseBuffRelic, so the equally named pair has to be registered
// again for them.
void DescribeBaseBuffStarter(Sys::TypeBuilder<BaseBuffStarter>& t)
{
    RELIC_FIELD(BaseBuffStarter, Buff);
    RELIC_FIELD(BaseBuffStarter, BuffValue);
}
void DescribeBuffStarter(Sys::TypeBuilder<BuffStarter>& t)
{
    RELIC_FIELD(BuffStarter, Buff);
    RELIC_FIELD(BuffStarter, BuffValue);
}
// Only the turn count is new at this level; the buff and its value are described one step up, in
// BaseBuffStarter.
void DescribeEquipBaseBuffStarter(Sys::TypeBuilder<EquipBaseBuffStarter>& t)
{
    RELIC_FIELD(EquipBaseBuffStarter, Amount);
}
void DescribeEquipBuffStarter(Sys::TypeBuilder<EquipBuffStarter>&) {}
void DescribeCardPlayRelic(Sys::TypeBuilder<CardPlayRelic>& t) { RELIC_FIELD(CardPlayRelic, PlayAmount); }
void DescribeDialogRelic(Sys::TypeBuilder<DialogRelic>&) {}
// The chosen cards are absent here because they belong to the relic's own variable, not to a field
// of the script.
void DescribeBottledCardRelic(Sys::TypeBuilder<BottledCardRelic>& t)
{
    RELIC_FIELD(BottledCardRelic, Amount);
    RELIC_FIELD(BottledCardRelic, EnergyCostChange);
}
void DescribeDrawCardRelic(Sys::TypeBuilder<DrawCardRelic>& t)
{
    RELIC_FIELD(DrawCardRelic, DrawAmount);
    RELIC_FIELD(DrawCardRelic, DrawCard);
}

} // namespace

// These lines repeat the C++ inheritance by hand, so moving a class under another base means
// changing its second argument here as well.
RELIC_BASE(StartRelic, Raid::RelicScript)
RELIC_BASE(ShardLuck, StartRelic)
RELIC_BASE(StatChangeRelic, Raid::RelicScript)
RELIC_BASE(BuffRelic, Raid::RelicScript)
RELIC_BASE(BaseBuffRelic, Raid::RelicScript)
RELIC_BASE(BaseBuffStarter, Raid::RelicScript)
RELIC_BASE(BuffStarter, Raid::RelicScript)
RELIC_BASE(EquipBaseBuffStarter, BaseBuffStarter)
RELIC_BASE(EquipBuffStarter, BuffStarter)
RELIC_BASE(CardPlayRelic, Raid::RelicScript)
RELIC_BASE(DialogRelic, Raid::RelicScript)
RELIC_BASE(BottledCardRelic, DialogRelic)
RELIC_BASE(DrawCardRelic, Raid::RelicScript)
