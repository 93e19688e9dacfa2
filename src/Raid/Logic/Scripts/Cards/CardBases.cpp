/*
 * Turns card formulas into battle actions and builds the common card families from them. CardSteps
 * evaluates a formula through the card context and passes the number on with the owner as source
 * and the card as tool; the family bases each combine one or two such steps in OnApply, and
 * concrete cards call those bases from their own overrides. DialogCard adds a path that can pause:
 * OnApply gathers candidates, may open a dialog and return, and OnSelect finishes the work when
 * the answer arrives. The card's DialogChoice carries that waiting state between the two.
 */
#include "Raid/Logic/Scripts/Cards/CardBases.h"

#include <algorithm>

#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/Cards/CardRegistration.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/ModifiableParam.h"

namespace Raid::Scripts::Cards {

// Owner and card are fetched once and kept, while Targets() asks the context again at each call.
// The context is held by plain pointer, so a CardSteps must not outlive it; the scripts build one
// inside each handler and let it go.
CardSteps::CardSteps(ICardContext& ctx) : _ctx(&ctx), _owner(ctx.Fighter()), _card(ctx.Card()) {}

// The cast also gives null when there is no owner, so one null test at the caller covers both
// cases.
std::shared_ptr<PlayerFighter> CardSteps::Hero() const { return std::dynamic_pointer_cast<PlayerFighter>(_owner); }

ContextSupport::ObjectList CardSteps::Targets() const { return ContextSupport::ObjectsOf(_ctx->Targets()); }

std::int32_t CardSteps::Int(const std::string& formula) const { return _ctx->EvalInt(formula); }

void CardSteps::Hit(const std::string& damage) const { HitTargets(Int(damage)); }

void CardSteps::HitTargets(std::int32_t amount) const
{
    // Fixed to the Standard modifier. A card that needs another one has to call DealDamage on the
    // context itself.
    _ctx->DealDamage(Targets(), amount, _owner, _card, EDamageModifier::Standard);
}

void CardSteps::BaseBuffTargets(Resources::EBuff buff, const std::string& value) const
{
    // The formula is evaluated once per call, so all targets receive the same value.
    _ctx->ApplyBaseBuff(Targets(), _owner, buff, Int(value), _card);
}

void CardSteps::BuffTargets(const std::shared_ptr<Resources::Buff>& buff, const std::string& value) const
{
    _ctx->ApplyBuff(Targets(), _owner, buff, Int(value), _card);
}

void CardSteps::BaseBuffOwner(Resources::EBuff buff, const std::string& value) const
{
    _ctx->ApplyBaseBuff(_owner, _owner, buff, Int(value), _card);
}

void CardSteps::AddToOwner(Resources::EStat stat, const std::string& amount) const
{
    _ctx->ChangeStat(_owner, stat, Int(amount), _owner, _card);
}

void CardSteps::DrawFromPile(const std::string& amount) const
{
    // SecondWind passes true for the third and the last argument, where this passes false.
    _ctx->DrawCards(_owner, Int(amount), false, Resources::ECardType::None, {}, false, false);
}

void CardSteps::Spawn(const std::shared_ptr<Resources::Card>& data, Resources::EDestination dest,
                      const std::string& amount, const std::string& upgrade, bool showPopup) const
{
    // Evaluated in a statement of its own because C++ leaves the order of argument evaluation
    // open; inside the call below, either formula could run first.
    const std::int32_t level = Int(upgrade);
    _ctx->SpawnCard(_owner, data, level, dest, Int(amount), false, showPopup);
}

void CardSteps::SetCost(std::int32_t cost, std::uint32_t turns) const
{
    // The cost is stored as a formula, hence the text: 3 becomes "3" and -2 becomes "0". Without a
    // card nothing happens.
    if (_card)
        _card->SetEnergyCost(std::to_string(std::max(0, cost)), turns);
}

// One hit per call. Count is not read here; it leaves through ApplyCount, and repeated hits come
// from repeated passes.
void BaseStrike::OnApply() { CardSteps(Ctx()).Hit(Damage); }

void BaseStrikeAndBaseBuff::OnApply()
{
    // Hit first, then buff, in every pass. With two passes the order is hit, buff, hit, buff, so
    // the first hit precedes any buff of this play and the second comes after one.
    BaseStrike::OnApply();
    CardSteps(Ctx()).BaseBuffTargets(Buff, BuffValue);
}

void BaseStrikeAndShuffle::OnApply()
{
    BaseStrike::OnApply();
    // Runs in every pass, so two passes with a ShuffleAmount of 1 make two spawns of one card
    // each.
    CardSteps(Ctx()).Spawn(ShuffleCard, ShuffleDest, ShuffleAmount, ShuffleUpgrade, false);
}

// Subclasses call this explicitly at the point where the buff belongs among their own steps; an
// override that leaves the call out applies no buff asset.
void BuffStarter::OnApply() { CardSteps(Ctx()).BuffTargets(Buff, BuffValue); }

void BaseBuffStarter::OnApply() { CardSteps(Ctx()).BaseBuffTargets(Buff, BuffValue); }

void StatChanger::OnApply()
{
    const CardSteps steps(Ctx());
    // Changes the targets' stat, unlike CardSteps::AddToOwner, which changes the owner's.
    Ctx().ChangeStat(steps.Targets(), Stat, steps.Int(StatValue), steps.Owner(), steps.Card());
}

void CardShuffler::OnApply() { CardSteps(Ctx()).Spawn(ShuffleCard, ShuffleDest, ShuffleAmount, ShuffleUpgrade, true); }

void DialogCard::OnInit(ICardContext& ctx)
{
    // A waiting dialog is reattached to the same OnSelect that OnApply uses, so the answer takes
    // the same path. The candidates are not gathered again.
    CardScript::OnInit(ctx);
    const auto card = ctx.Card();
    if (card && card->DialogChoice() > 0)
        ctx.RestoreCardDialog([this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
}

void DialogCard::OnApply()
{
    ICardContext& ctx = Ctx();
    const auto hero = CardSteps(ctx).Hero();
    // Without a player fighter as owner GetCandidates is not called, and the play falls through to
    // DoSecondary alone.
    const auto candidates = hero ? GetCandidates(hero) : std::vector<CardDialogEntry>{};
    if (candidates.size() > 1) {
        // Marked before the dialog is shown. OnSelect sets the mark back to 0, so marking
        // afterwards could leave a dialog that was already answered recorded as waiting.
        if (const auto card = ctx.Card())
            card->DialogChoice(1);
        const auto [least, most] = GetAmounts();
        ctx.ShowCardDialog(candidates, least, most,
                           [this](const std::vector<CardDialogEntry>& selection) { OnSelect(selection); });
        // The play is unfinished here: neither DoSecondary nor DoPrimary has run, and both wait
        // for OnSelect.
        return;
    }
    if (candidates.size() == 1) {
        // A single candidate counts as the choice without consulting GetAmounts, so a least amount
        // of 0 does not let the player decline it.
        OnSelect(candidates);
        return;
    }
    DoSecondary();
}

void DialogCard::OnSelect(const std::vector<CardDialogEntry>& selection)
{
    ICardContext& ctx = Ctx();
    // Cleared before any effect runs, so the card no longer counts as waiting while DoSecondary
    // and DoPrimary act.
    if (const auto card = ctx.Card())
        card->DialogChoice(0);
    DoSecondary();
    // An empty answer still gets DoSecondary, but DoPrimary never sees an empty selection.
    if (selection.empty())
        return;
    // The owner is looked up again instead of being captured when the dialog opened, because this
    // can also run from the handler attached in OnInit.
    if (const auto hero = CardSteps(ctx).Hero())
        DoPrimary(hero, selection);
}

std::vector<CardDialogEntry> DialogCard::EntriesOf(const PlayerFighter::Pile& pile,
                                                   const std::function<bool(const BattleCard&)>& keep)
{
    std::vector<CardDialogEntry> entries;
    // An index-like iterator is needed for the remaining length: in a pile of 10 whose first
    // accepted card is the fourth, room is made for 7. A pile with no match allocates nothing.
    for (auto at = pile.begin(); at != pile.end(); ++at) {
        const auto& card = *at;
        if (!card || (keep && !keep(*card)))
            continue;
        // Room for the rest of the pile at the first entry, in place of a growth at each doubling.
        if (entries.empty())
            entries.reserve(static_cast<std::size_t>(pile.end() - at));
        entries.push_back(CardDialogEntry{card->Id(), card->Data(), card->Upgrade()});
    }
    return entries;
}

std::vector<std::shared_ptr<BattleCard>> DialogCard::ChosenIn(const PlayerFighter& pfighter, Resources::EDeck deck,
                                                              const std::vector<CardDialogEntry>& entries)
{
    // Cards are found by id in the pile as it is now, so the result can be shorter than the
    // entries, or empty, and callers must not pair the two by position.
    std::vector<std::shared_ptr<BattleCard>> chosen;
    for (const auto& entry : entries)
        if (auto card = pfighter.FindCard(deck, entry.Id))
            chosen.push_back(std::move(card));
    return chosen;
}

std::vector<const Sys::TypeInfo*> BaseCardScriptTypes()
{
    // Concrete classes only, since these are the types offered as scripts.
    return {&Sys::TypeOf<BaseStrike>(),      &Sys::TypeOf<BaseStrikeAndBaseBuff>(), &Sys::TypeOf<BaseStrikeAndShuffle>(),
            &Sys::TypeOf<BuffStarter>(),     &Sys::TypeOf<BaseBuffStarter>(),       &Sys::TypeOf<StatChanger>(),
            &Sys::TypeOf<CardShuffler>()};
}

} // namespace Raid::Scripts::Cards

using namespace Raid::Scripts::Cards;

// A derived strike names BaseStrike as its base and so does not repeat Damage and Count.
RAID_CARD_TYPE(BaseStrike, Raid::CardScript, RAID_CARD_FIELD(BaseStrike, Damage); RAID_CARD_FIELD(BaseStrike, Count);)
RAID_CARD_TYPE(BaseStrikeAndBaseBuff, BaseStrike, RAID_CARD_FIELD(BaseStrikeAndBaseBuff, Buff);
               RAID_CARD_FIELD(BaseStrikeAndBaseBuff, BuffValue);)
RAID_CARD_TYPE(BaseStrikeAndShuffle, BaseStrike, RAID_CARD_FIELD(BaseStrikeAndShuffle, ShuffleCard);
               RAID_CARD_FIELD(BaseStrikeAndShuffle, ShuffleDest); RAID_CARD_FIELD(BaseStrikeAndShuffle, ShuffleAmount);
               RAID_CARD_FIELD(BaseStrikeAndShuffle, ShuffleUpgrade);)
RAID_CARD_TYPE(BuffStarter, Raid::CardScript, RAID_CARD_FIELD(BuffStarter, Buff); RAID_CARD_FIELD(BuffStarter, BuffValue);)
RAID_CARD_TYPE(BaseBuffStarter, Raid::CardScript, RAID_CARD_FIELD(BaseBuffStarter, Buff);
               RAID_CARD_FIELD(BaseBuffStarter, BuffValue);)
RAID_CARD_TYPE(StatChanger, Raid::CardScript, RAID_CARD_FIELD(StatChanger, Stat); RAID_CARD_FIELD(StatChanger, StatValue);)
RAID_CARD_TYPE(CardShuffler, Raid::CardScript, RAID_CARD_FIELD(CardShuffler, ShuffleCard);
               RAID_CARD_FIELD(CardShuffler, ShuffleDest); RAID_CARD_FIELD(CardShuffler, ShuffleAmount);
               RAID_CARD_FIELD(CardShuffler, ShuffleUpgrade);)
SYS_DEFINE_TYPE(Raid::Scripts::Cards::DialogCard, "Vorlenmark.Raid.Scripts.Cards.DialogCard")
{
    // Written out by hand because RAID_CARD_TYPE has no place for Abstract(), which the pure
    // virtual methods of DialogCard call for.
    t.Module("Raid.Logic").Base<Raid::CardScript>().Abstract();
}
