/*
 * Implements the dungeon event scripts and registers their types. OnChoice takes a choice's
 * codename, applies its effects through the Choice helper, usually moves the event to another
 * choices block, and returns true when the choice was handled. Amounts are formulas evaluated when
 * they are needed, except those that OnStart stores as event variables. Scripts that let the
 * player pick a card open a dialog from OnChoice and do the work later, in the callback that
 * GetCallback returns for that codename; the codename is stored so that OnInit can restore the
 * callback. The registrations at the end expose each script's configurable fields by name.
 */
#include "Raid/Logic/Events/EventScripts.h"

#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Events {

namespace {

using Resources::EStat;
// Each script here ends its event on this codename, whatever other choices it offers.
constexpr const char* LeaveFinal = "LeaveFinal";

// The services every choice uses, over a script's context.
class Choice {
public:
    // The event and the player are read once, here. When either is null, the effects that need it
    // are skipped without an error. The context is held by reference, so a Choice must not outlive
    // the call that made it.
    explicit Choice(IEventContext& ctx) : _ctx(ctx), _event(ctx.Event()), _player(ctx.Player()) {}

    const std::shared_ptr<Raid::Player>& Player() const noexcept { return _player; }
    // The formula is evaluated at the moment of the call, so an effect applied earlier in the same
    // choice can already influence its result.
    std::int32_t Int(const std::string& formula) const { return _ctx.Eval(formula).Int32(); }

    // Through the battle environment: a health change reaches the player as a hit.
    void ChangeThroughEnv(EStat stat, std::int32_t amount) const
    {
        if (_player)
            _ctx.ChangeStat(_player, stat, amount, _player, _event);
    }
    // Goes straight to the player and not through the context. The amount really changed is
    // ignored here; use Paid where something depends on it.
    void ChangeDirect(EStat stat, std::int32_t amount) const
    {
        if (_player)
            _player->ChangeStat(stat, amount, _player, _event, true);
    }
    void Gain(EStat stat, const std::string& formula, bool direct) const { Change(stat, Int(formula), direct); }
    void Pay(EStat stat, const std::string& formula, bool direct) const
    {
        // The formula gives the cost as a positive number: 7 becomes a change of -7. The wrapping
        // negation keeps the lowest int32 value as it is, where a plain minus would overflow.
        Change(stat, Sys::WrappingNeg(Int(formula)), direct);
    }
    // A price in a currency, taken directly: true only when the whole price was taken. A refused
    // payment changes nothing, so what the price buys must not follow.
    bool Paid(EStat stat, std::int32_t price) const
    {
        const std::int32_t change = Sys::WrappingNeg(price);
        // Compares what was really changed with what was asked: for a price of 50 the change is
        // -50, so a returned 0 answers false. A missing player also answers false.
        return _player && _player->ChangeStat(stat, change, _player, _event, true) == change;
    }
    bool Paid(EStat stat, const std::string& formula) const { return Paid(stat, Int(formula)); }
    void GiveCard(const std::shared_ptr<Resources::Card>& card) const
    {
        // A card that is not set is skipped, so a script works without one and just gives nothing.
        if (card && _player)
            _player->Give(card, 0, Resources::ECardPriority::NotSet, true);
    }
    void GiveRelic(const std::shared_ptr<Resources::Relic>& relic, bool sendEvent = true,
                   std::int32_t upgrade = 0) const
    {
        if (relic && _player)
            _player->Give(relic, upgrade, sendEvent, true);
    }
    void Block(std::int32_t id) const
    {
        if (_event)
            _event->ChoicesBlockId(id);
    }
    // The event ends; a handled choice still answers true.
    bool Finish() const
    {
        _ctx.Finish();
        return true;
    }
    bool Then(std::int32_t id) const
    {
        // Returns true so that a choice can show its next block and report itself handled in one
        // statement.
        Block(id);
        return true;
    }

private:
    void Change(EStat stat, std::int32_t amount, bool direct) const
    {
        if (direct)
            ChangeDirect(stat, amount);
        else
            ChangeThroughEnv(stat, amount);
    }

    IEventContext& _ctx;
    std::shared_ptr<Raid::Event> _event;
    std::shared_ptr<Raid::Player> _player;
};

// Names for the `direct` argument of Gain and Pay, so that a call shows which way the change
// takes.
constexpr bool Direct = true;
constexpr bool ThroughEnv = false;

// Removes the picked cards from the run deck (a card no longer there is skipped).
void RemovePicked(const Choice& choice, const std::vector<CardDialogEntry>& picked)
{
    if (!choice.Player())
        return;
    for (const auto& entry : picked)
        choice.Player()->RemoveCard(entry.Id);
}

void SetEventInt(EventScript& script, const char* variable, std::int32_t value)
{
    // The value is written through the context under its full name, while EventInt reads it from
    // the event without the "event." prefix. Both must therefore be given the same prefixed name.
    script.Ctx().Set(variable, Sys::Box::From(value));
}

// Keeps an amount fixed when the event starts, so a later change of the formula's inputs does not
// move it.
void FixAmount(EventScript& script, const char* variable, const std::string& formula)
{
    SetEventInt(script, variable, script.Ctx().Eval(formula).Int32());
}

// An integer event variable; 0 when the start never wrote it (its hook failed).
std::int32_t EventInt(EventScript& script, const char* variable)
{
    const auto evt = script.Ctx().Event();
    // Cuts off the length of "event.", six characters, without comparing them: "event.X" is looked
    // up as "X". A name shorter than the prefix would make substr throw.
    const std::string_view name = std::string_view(variable).substr(std::string_view("event.").size());
    Sys::Box value;
    if (!evt || !evt->Get(name, value))
        return 0;
    // A stored value of another type than int32 also reads as 0.
    const auto* amount = value.TryGet<std::int32_t>();
    return amount ? *amount : 0;
}

// Creatures of one kind for an event's battle: none without a creature; the amount is read before
// the upgrade.
std::vector<Resources::CreatureInfo> Enemies(const Choice& choice, const std::shared_ptr<Resources::Creature>& creature,
                                             const std::string& amountFormula, const std::string& upgradeFormula)
{
    std::vector<Resources::CreatureInfo> creatures;
    if (!creature)
        return creatures;
    const std::int32_t amount = choice.Int(amountFormula);
    const std::int32_t upgrade = choice.Int(upgradeFormula);
    // A zero or negative amount gives an empty list.
    for (std::int32_t i = 0; i < amount; ++i) {
        Resources::CreatureInfo info;
        info.Data = creature;
        info.Upgrade = upgrade;
        creatures.push_back(std::move(info));
    }
    return creatures;
}

// A float in [0, 100] from the script generator (always one draw), for "percent" odds.
float PercentDraw(EventScript& script)
{
    return Platform::MathUtils::RandomExtensions::Range(*script.Ctx().Random(), 0.0f, 100.0f);
}

bool Unremovable(const DeckCard& card)
{
    const auto& data = card.Data();
    // A card without data counts as removable.
    return data && HasAnyFlag(data->Flags, Resources::ECardFlag::Unremovable);
}

} // namespace

std::vector<const Sys::TypeInfo*> EventScriptTypes()
{
    // A new script needs an entry here as well as its registration at the end of the file; the
    // registration alone does not put it in this list.
    return {&Sys::TypeOf<GoldenIdol>(),     &Sys::TypeOf<Mushrooms>(),      &Sys::TypeOf<ShiningLight>(),
            &Sys::TypeOf<TheCleric>(),      &Sys::TypeOf<TheSsssserpent>(), &Sys::TypeOf<WingStatue>(),
            &Sys::TypeOf<WorldOfGoop>(),    &Sys::TypeOf<BigFish>(),        &Sys::TypeOf<DeadAdventurer>(),
            &Sys::TypeOf<ScrapOoze>(),      &Sys::TypeOf<LivingWall>()};
}

// ---- CardDialogEvent ----

void CardDialogEvent::OnInit(IEventContext& ctx)
{
    EventScript::OnInit(ctx);
    // A callback is a function and cannot be stored, so ShowDialog stores the codename of the
    // choice instead. Here the script turns that codename back into the same callback, which lets
    // a dialog be answered by a newly initialized script.
    const Sys::Box choice = ctx.Get(ChoiceVar, Sys::Box());
    const auto* text = choice.TryGet<std::string>();
    if (text == nullptr)
        return;
    // A codename without a callback restores nothing.
    if (auto callback = GetCallback(*text))
        ctx.RestoreCardDialog(std::move(callback));
}

// A script overrides this for each choice that opens a dialog. The answer must depend on the
// codename alone, because OnInit asks again with nothing but the stored text.
CardDialogCallback CardDialogEvent::GetCallback(const std::string&) { return nullptr; }

bool CardDialogEvent::ShowDialog(const std::string& choice, const std::function<void(CardDialogCallback)>& open)
{
    IEventContext& ctx = Ctx();
    const auto evt = ctx.Event();
    const auto player = ctx.Player();
    // A dialog for this event is already open: the choice is refused before anything is changed,
    // so the stored codename still belongs to the open dialog.
    if (evt && player && player->FindDialog(*evt))
        return false;
    // The codename and the block are set before the dialog opens, so the event already describes
    // the dialog by the time it exists.
    ctx.Set(ChoiceVar, Sys::Box::From(choice));
    if (evt) {
        evt->ChoicesBlockId(Raid::Event::DialogBlockId);
        evt->CurrentChoice(choice);
    }
    open(GetCallback(choice));
    return true;
}

void CardDialogEvent::ShowCardsDialog(CardDialogCallback callback, const std::vector<std::shared_ptr<DeckCard>>& cards,
                                      std::int32_t amountMin, std::int32_t amountMax)
{
    std::vector<CardDialogEntry> candidates;
    candidates.reserve(cards.size());
    // Each entry carries the card's id, data and upgrade as they are now. The callbacks find the
    // deck card again by its id, since the deck may change before the answer. The list must hold
    // no null cards.
    for (const auto& card : cards)
        candidates.push_back(CardDialogEntry{card->Id(), card->Data(), card->Upgrade()});
    Ctx().ShowCardDialog(std::move(candidates), amountMin, amountMax, std::move(callback));
}

bool CardDialogEvent::ShowDeckDialog(const std::string& choice, const std::function<bool(const DeckCard&)>& keep)
{
    // Capturing `keep` by reference works because ShowDialog calls this function before it
    // returns. An empty filter keeps every card of the deck.
    return ShowDialog(choice, [this, &keep](CardDialogCallback callback) {
        const auto player = Ctx().Player();
        if (!player)
            return;
        std::vector<std::shared_ptr<DeckCard>> cards;
        for (const auto& card : player->Cards())
            if (!keep || keep(*card))
                cards.push_back(card);
        // A minimum of 0 lets the player confirm without a card, so every callback must handle an
        // empty pick; at most one card can be chosen.
        ShowCardsDialog(std::move(callback), cards, 0, 1);
    });
}

// ---- RelicGenerateEvent ----

Resources::EBattleKind RelicGenerateEvent::BattleKind() const
{
    const auto evt = Ctx().Event();
    const auto data = evt ? evt->Data() : nullptr;
    // Epic events use the Boss drop rates. Other rarities, and an event without data, use the
    // Elite ones.
    return data && data->Rarity == Common::Resources::ERarity::Epic ? Resources::EBattleKind::Boss
                                                                      : Resources::EBattleKind::Elite;
}

bool RelicGenerateEvent::CheckPlayerRelic(const Resources::Relic& relic) const
{
    const auto player = Ctx().Player();
    // Without a player no relic passes.
    return player && !player->HaveRelic(relic);
}

void RelicGenerateEvent::GenerateRelic(std::int32_t amount)
{
    IEventContext& ctx = Ctx();
    const auto player = ctx.Player();
    // Each step of this chain may be missing. If there are no drop options in the end, no relic is
    // given and the choice goes on as usual.
    const auto env = ctx.BattleEnv() ? ctx.BattleEnv()->Env() : nullptr;
    const auto drop = env ? env->DropOptions() : nullptr;
    const auto options = drop ? drop->RelicsDefault() : nullptr;
    if (!player || !options)
        return;
    const std::int32_t row = Resources::CategoryDropOptions::GetDropRate(BattleKind(), options->DropRates);
    // A negative row means that the options have no rates for this battle kind; it must be caught
    // before it is used as an index below.
    if (row < 0)
        return;
    const LootGenerator generator(ctx.Random(), std::nullopt);
    // The filter keeps relics the player already has out of the draw.
    const auto relics = generator.GenerateRelics(
        player->PData()->LootRelicsByRarity(), options->DropRates[static_cast<std::size_t>(row)].Rates, amount,
        [this](const Resources::Relic& relic) { return CheckPlayerRelic(relic); });
    const Choice choice(ctx);
    for (const auto& relic : relics)
        choice.GiveRelic(relic->Item, true, relic->Upgrade);
}

// ---- The scripts without card dialogs ----

bool BigFish::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Heal") {
        // Goes through the environment, unlike the healing of Mushrooms and TheCleric, which is
        // applied directly.
        choice.Gain(EStat::Health, HealAmount, ThroughEnv);
        return choice.Then(HealResultBlock);
    }
    if (codename == "Grow") {
        choice.Gain(EStat::HealthMax, MaxHealthAddon, ThroughEnv);
        return choice.Then(GrowResultBlock);
    }
    if (codename == "Curse") {
        GenerateRelic(RelicsAmount);
        choice.GiveCard(Curse);
        return choice.Then(CurseResultBlock);
    }
    // "Leave" ends the event at once here; most of the other scripts show a leaving block first
    // and end on LeaveFinal.
    if (codename == "Leave" || codename == LeaveFinal)
        return choice.Finish();
    // False tells the caller that this script does not know the codename.
    return false;
}

void DeadAdventurer::OnStart()
{
    // Draws 0, 1 or 2, since the upper bound is exclusive. The group is fixed at the start, so
    // searching does not change who will be fought.
    SetEventInt(*this, FightIndexVar, Platform::MathUtils::RandomExtensions::Range(*Ctx().Random(), 0, 3));
    SetEventInt(*this, SearchCountVar, 0);
    SetEventInt(*this, SearchStateVar, static_cast<std::int32_t>(EFound::All));
}

bool DeadAdventurer::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Search") {
        Search();
        return true;
    }
    if (codename == "Fight") {
        Fight();
        return true;
    }
    if (codename == "Escape") {
        // While something is still left to find, escaping shows a results block first. Once the
        // state is 0 the event ends directly.
        if (EventInt(*this, SearchStateVar) != 0)
            return choice.Then(EscapeResultsBlockId);
        return choice.Finish();
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

void DeadAdventurer::Search()
{
    const Choice choice(Ctx());
    const float probability = Ctx().Eval(FightProbability).Single();
    // The formula is in percent: 25 means a fight when the draw is below 25, and 0 never gives
    // one. A search that meets a fight returns here, leaving the remaining finds and the search
    // count as they were.
    if (probability > PercentDraw(*this)) {
        choice.Block(FightBlockId);
        return;
    }
    // One bit for each find that has not turned up yet.
    auto state = static_cast<std::uint32_t>(EventInt(*this, SearchStateVar));
    // The finds still possible, in loot order, equally likely.
    std::vector<std::pair<float, EFound>> candidates;
    for (const EFound find : {EFound::Relic, EFound::Silver, EFound::Nothing})
        if ((state & static_cast<std::uint32_t>(find)) != 0)
            candidates.emplace_back(0.0f, find);
    // A second pass, because the share depends on how many finds are left: three get about 33.3
    // each, two get 50, a single one gets 100.
    for (auto& candidate : candidates)
        candidate.first = 100.0f / static_cast<float>(candidates.size());
    const EFound found = LootGenerator::ChooseItem(*Ctx().Random(), candidates);

    static constexpr std::pair<EFound, std::int32_t> Blocks[] = {
        {EFound::Relic, RelicFoundBlockId}, {EFound::Silver, SilverFoundBlockId}, {EFound::Nothing, NothingFoundBlockId}};
    for (const auto& [flag, block] : Blocks) {
        if (found == flag) {
            choice.Block(block);
            // The bit is cleared so that a find cannot turn up again. Finding nothing uses up its
            // bit in the same way, so it too happens once.
            state &= ~static_cast<std::uint32_t>(flag);
        }
    }
    if (found == EFound::Silver)
        choice.Gain(EStat::Silver, GatherSilverAmount, Direct);
    else if (found == EFound::Relic)
        GenerateRelic(RelicsAmount);
    // Stored last, so the formulas evaluated above still saw the state and the count from before
    // this search.
    SetEventInt(*this, SearchStateVar, static_cast<std::int32_t>(state));
    SetEventInt(*this, SearchCountVar, Sys::WrappingAdd(EventInt(*this, SearchCountVar), 1));
}

void DeadAdventurer::Fight()
{
    const Choice choice(Ctx());
    std::vector<Resources::CreatureInfo> creatures;
    // The index was drawn in OnStart; if it was never written it reads 0 and the first group
    // fights. Each case uses the fields with its own number, and a group without a creature gives
    // an empty list.
    switch (EventInt(*this, FightIndexVar)) {
    case 0:
        creatures = Enemies(choice, FightCreature0, FightAmount0, FightUpgrade0);
        break;
    case 1:
        creatures = Enemies(choice, FightCreature1, FightAmount1, FightUpgrade1);
        break;
    case 2:
        creatures = Enemies(choice, FightCreature2, FightAmount2, FightUpgrade2);
        break;
    default:
        break;
    }
    Ctx().StartBattle(Resources::EBattleKind::DeadAdventurerEvent, std::move(creatures), PossibleShards, nullptr);
}

void ScrapOoze::OnStart() { SetEventInt(*this, TurnVar, 0); }

bool ScrapOoze::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Reach") {
        // The health is paid on every reach, before the draw and whether or not it succeeds.
        choice.Pay(EStat::Health, HealthDrop, ThroughEnv);
        // Evaluated after the payment but before the turn is counted, so a formula that reads the
        // turn sees 0 on the first reach.
        const float probability = Ctx().Eval(RelicProbability).Single();
        if (probability > PercentDraw(*this)) {
            GenerateRelic(RelicsAmount);
            choice.Block(SuccessBlockId);
        } else {
            // A second failure sets the same block again; the event's counter still moves, so the
            // repeat shows.
            choice.Block(FailureBlockId);
        }
        // Success and failure both count as a turn.
        SetEventInt(*this, TurnVar, Sys::WrappingAdd(EventInt(*this, TurnVar), 1));
        return true;
    }
    if (codename == "Leave")
        return choice.Then(LeaveBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool GoldenIdol::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Take") {
        // The relic is handed over at once; its price comes with a later choice: a card for
        // "Outrun", health for "Smash", maximum health for "Hide".
        choice.GiveRelic(Reward);
        return choice.Then(ConsequencesBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveBlockId);
    if (codename == "Outrun") {
        choice.GiveCard(Curse);
        return choice.Then(OutrunBlockId);
    }
    if (codename == "Smash") {
        choice.Pay(EStat::Health, SmashDamage, Direct);
        return choice.Then(SmashBlockId);
    }
    if (codename == "Hide") {
        // Pay negates the value, so a positive amount lowers the maximum health in spite of the
        // field's name.
        choice.Pay(EStat::HealthMax, HideMaxHealthAddon, Direct);
        return choice.Then(HideBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool Mushrooms::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Fight") {
        Ctx().StartBattle(FightKind, Enemies(choice, FightCreature, FightCreaturesAmount, FightCreaturesUpgrade),
                          PossibleShards, RewardsPack);
        return true;
    }
    // "Stomp" only shows the next block; the battle itself is started by "Fight".
    if (codename == "Stomp")
        return choice.Then(FightResultsBlockId);
    if (codename == "Eat") {
        choice.Gain(EStat::Health, EatHealthAmount, Direct);
        choice.GiveCard(Curse);
        // The one relic here that is given with sendEvent off.
        choice.GiveRelic(CurseRelic, false);
        return choice.Then(EatResultsBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool ShiningLight::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Enter") {
        choice.Pay(EStat::Health, EnterHealthAddon, ThroughEnv);
        // Read after the health was paid, so a formula that depends on health sees the reduced
        // value.
        const std::int32_t wanted = choice.Int(EnterUpgradeAmount);
        if (const auto& player = choice.Player()) {
            // A local copy of the list: erasing from it below does not touch the player's cards.
            auto pool = player->UpgradableCards();
            Sys::IRandom& random = *Ctx().Random();
            // Stops early when the pool runs out: with 2 wanted and 1 upgradable card, one upgrade
            // is made. A wanted amount of 0 or less upgrades nothing, and the results block is
            // shown all the same.
            for (std::int32_t made = 0; made < wanted && !pool.empty(); ++made) {
                const auto index = static_cast<std::size_t>(Platform::MathUtils::RandomExtensions::Range(
                    random, 0, static_cast<std::int32_t>(pool.size())));
                player->UpgradeCard(pool[index], false);
                // The upgraded card leaves the pool, so the same card is not picked twice in one
                // visit.
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        return choice.Then(EnterResultsBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool TheSsssserpent::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Agree") {
        // The silver and the card come together in this one choice; "Disagree" changes nothing but
        // the block.
        choice.Gain(EStat::Silver, AgreeSilverAmount, Direct);
        choice.GiveCard(Curse);
        return choice.Then(AgreeResultsBlockId);
    }
    if (codename == "Disagree")
        return choice.Then(DisagreeResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

void WorldOfGoop::OnStart() { FixAmount(*this, SilverVar, LeaveSilverAmount); }

bool WorldOfGoop::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Gather") {
        // The silver formula is evaluated before the health is taken, so the loss cannot influence
        // it.
        choice.Gain(EStat::Silver, GatherSilverAmount, Direct);
        choice.Pay(EStat::Health, GatherHealthAmount, Direct);
        return choice.Then(GatherResultsBlockId);
    }
    if (codename == "Leave") {
        // Takes the amount fixed in OnStart. If the whole price is not taken, the choice answers
        // false and the event stays on its current block.
        if (!choice.Paid(EStat::Silver, EventInt(*this, SilverVar)))
            return false;
        return choice.Then(LeaveResultsBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

// ---- The card-dialog scripts ----

bool LivingWall::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Forget" || codename == "Change")
        return ShowDeckDialog(codename, [](const DeckCard& card) { return !Unremovable(card); });
    // An unremovable card cannot be upgraded here either, even when it could be upgraded as such.
    if (codename == "Grow")
        return ShowDeckDialog(codename, [](const DeckCard& card) { return card.CanUpgrade() && !Unremovable(card); });
    if (codename == "Leave" || codename == LeaveFinal)
        return choice.Finish();
    return false;
}

CardDialogCallback LivingWall::GetCallback(const std::string& choice)
{
    // Every codename that OnChoice passes to ShowDeckDialog needs a branch here. The callbacks
    // hold a plain `this`, so they may be called only while the script lives.
    if (choice == "Forget")
        return [this](const std::vector<CardDialogEntry>& picked) { OnForget(picked); };
    if (choice == "Change")
        return [this](const std::vector<CardDialogEntry>& picked) { OnChange(picked); };
    if (choice == "Grow")
        return [this](const std::vector<CardDialogEntry>& picked) { OnGrow(picked); };
    return nullptr;
}

void LivingWall::OnForget(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    if (picked.empty()) {
        // An empty pick means the player changed their mind: the start block returns and another
        // choice can be made.
        choice.Block(StartBlockId);
        return;
    }
    RemovePicked(choice, picked);
    choice.Block(LeaveResultsBlockId);
}

void LivingWall::OnChange(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    const auto& player = choice.Player();
    if (picked.empty() || !player) {
        choice.Block(StartBlockId);
        return;
    }
    const auto data = Ctx().StaticData();
    // Without static data the misc list is empty and the candidates come from the player's two
    // card pools alone.
    const std::vector<std::shared_ptr<Resources::Card>> misc =
        data ? std::vector<std::shared_ptr<Resources::Card>>(data->MiscCards.begin(), data->MiscCards.end())
             : std::vector<std::shared_ptr<Resources::Card>>{};
    const auto& loot = player->PData()->LootCardsByRarity();
    const auto& colorless = player->PData()->ColorlessCardsByRarity();
    Sys::IRandom& random = *Ctx().Random();
    for (const auto& entry : picked) {
        const auto card = player->FindCard(entry.Id);
        if (!card)
            continue;
        const auto candidates = LootGenerator::GetTransformCandidates(card->Data(), &colorless, &loot, misc);
        // The order matters: the card is removed only after a replacement is known to exist, and a
        // failed removal skips the gift. A card without candidates stays in the deck.
        if (!candidates || candidates->empty() || !player->RemoveCard(entry.Id))
            continue;
        const auto index = Platform::MathUtils::RandomExtensions::Range(
            random, 0, static_cast<std::int32_t>(candidates->size()));
        const auto& into = (*candidates)[static_cast<std::size_t>(index)];
        // The new card comes with the candidate's own upgrade, not that of the card it replaces.
        player->Give(into->Item, into->Upgrade, Resources::ECardPriority::NotSet, true);
    }
    choice.Block(LeaveResultsBlockId);
}

void LivingWall::OnGrow(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    if (picked.empty()) {
        choice.Block(StartBlockId);
        return;
    }
    if (const auto& player = choice.Player())
        for (const auto& entry : picked)
            if (const auto card = player->FindCard(entry.Id))
                player->UpgradeCard(card, false);
    // Shown even when a picked card had left the deck and nothing was upgraded.
    choice.Block(LeaveResultsBlockId);
}

bool TheCleric::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Heal") {
        // Payment comes first: if the silver is not taken in full there is no healing and the
        // block stays.
        if (!choice.Paid(EStat::Silver, HealSilverAmount))
            return false;
        choice.Gain(EStat::Health, HealHealthAmount, Direct);
        return choice.Then(HealResultsBlockId);
    }
    // Only opens the dialog. The price is taken in OnPurify once a card is picked, so closing the
    // dialog costs nothing.
    if (codename == "Purify")
        return ShowDeckDialog(codename);
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

CardDialogCallback TheCleric::GetCallback(const std::string& choice)
{
    if (choice == "Purify")
        return [this](const std::vector<CardDialogEntry>& picked) { OnPurify(picked); };
    return nullptr;
}

void TheCleric::OnPurify(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    // A refused payment answers as no pick: back to the start, nothing removed.
    if (picked.empty() || !choice.Paid(EStat::Silver, PurifySilverAmount)) {
        choice.Block(Raid::Event::StartBlockId);
        return;
    }
    // The price has been taken by now, once for the whole pick.
    RemovePicked(choice, picked);
    choice.Block(PurifyResultsBlockId);
}

void WingStatue::OnStart() { FixAmount(*this, SilverVar, DestroySilverAmount); }

bool WingStatue::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Pray")
        return ShowDeckDialog(codename);
    if (codename == "Destroy") {
        // Adds the amount fixed in OnStart; the formula is not evaluated again.
        choice.ChangeDirect(EStat::Silver, EventInt(*this, SilverVar));
        return choice.Then(DestroyResultsBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

CardDialogCallback WingStatue::GetCallback(const std::string& choice)
{
    if (choice == "Pray")
        return [this](const std::vector<CardDialogEntry>& picked) { OnPray(picked); };
    return nullptr;
}

void WingStatue::OnPray(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    if (picked.empty()) {
        choice.Block(Raid::Event::StartBlockId);
        return;
    }
    // Health is taken only once a card has been picked. Unlike Paid, Pay does not report how much
    // was taken, so the removal follows in any case.
    choice.Pay(EStat::Health, PrayHealthAmount, Direct);
    RemovePicked(choice, picked);
    choice.Block(PrayResultsBlockId);
}

} // namespace Raid::Scripts::Events

using namespace Raid::Scripts::Events;

// Registers a script under a name built from its class name and fills in its fields through
// Describe plus that name. Such a function must exist and be declared before the macro is used,
// even if it has nothing to add.
#define RAID_EVENT_SCRIPT(Name, BaseClass)                                                                             \
    SYS_DEFINE_TYPE(Raid::Scripts::Events::Name, "Vorlenmark.Raid.Scripts.Events." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// The registered name is the member's own identifier turned into text, so renaming a member also
// renames the field that stored data refers to.
#define RAID_EVENT_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

void DescribeGoldenIdol(Sys::TypeBuilder<GoldenIdol>& t)
{
    RAID_EVENT_FIELD(GoldenIdol, SmashDamage);
    RAID_EVENT_FIELD(GoldenIdol, HideMaxHealthAddon);
    RAID_EVENT_FIELD(GoldenIdol, Reward);
    RAID_EVENT_FIELD(GoldenIdol, Curse);
}
void DescribeMushrooms(Sys::TypeBuilder<Mushrooms>& t)
{
    RAID_EVENT_FIELD(Mushrooms, FightKind);
    RAID_EVENT_FIELD(Mushrooms, EatHealthPercent);
    RAID_EVENT_FIELD(Mushrooms, EatHealthAmount);
    RAID_EVENT_FIELD(Mushrooms, Curse);
    RAID_EVENT_FIELD(Mushrooms, CurseRelic);
    RAID_EVENT_FIELD(Mushrooms, FightCreature);
    RAID_EVENT_FIELD(Mushrooms, FightCreaturesAmount);
    RAID_EVENT_FIELD(Mushrooms, FightCreaturesUpgrade);
    RAID_EVENT_FIELD(Mushrooms, RewardsPack);
    RAID_EVENT_FIELD(Mushrooms, PossibleShards);
}
void DescribeShiningLight(Sys::TypeBuilder<ShiningLight>& t)
{
    RAID_EVENT_FIELD(ShiningLight, EnterUpgradeAmount);
    RAID_EVENT_FIELD(ShiningLight, EnterHealthAddon);
}
void DescribeTheCleric(Sys::TypeBuilder<TheCleric>& t)
{
    RAID_EVENT_FIELD(TheCleric, HealSilverAmount);
    RAID_EVENT_FIELD(TheCleric, HealHealthAmount);
    RAID_EVENT_FIELD(TheCleric, PurifySilverAmount);
}
void DescribeTheSsssserpent(Sys::TypeBuilder<TheSsssserpent>& t)
{
    RAID_EVENT_FIELD(TheSsssserpent, AgreeSilverAmount);
    RAID_EVENT_FIELD(TheSsssserpent, Curse);
}
void DescribeWingStatue(Sys::TypeBuilder<WingStatue>& t)
{
    RAID_EVENT_FIELD(WingStatue, PrayHealthAmount);
    RAID_EVENT_FIELD(WingStatue, DestroySilverAmount);
}
void DescribeBigFish(Sys::TypeBuilder<BigFish>& t)
{
    RAID_EVENT_FIELD(BigFish, HealAmount);
    RAID_EVENT_FIELD(BigFish, MaxHealthAddon);
    RAID_EVENT_FIELD(BigFish, Curse);
}
void DescribeDeadAdventurer(Sys::TypeBuilder<DeadAdventurer>& t)
{
    // On a scale of 0 to 100, as it is compared with PercentDraw.
    RAID_EVENT_FIELD(DeadAdventurer, FightProbability);
    RAID_EVENT_FIELD(DeadAdventurer, FightCreature0);
    RAID_EVENT_FIELD(DeadAdventurer, FightAmount0);
    RAID_EVENT_FIELD(DeadAdventurer, FightUpgrade0);
    RAID_EVENT_FIELD(DeadAdventurer, FightCreature1);
    RAID_EVENT_FIELD(DeadAdventurer, FightAmount1);
    RAID_EVENT_FIELD(DeadAdventurer, FightUpgrade1);
    RAID_EVENT_FIELD(DeadAdventurer, FightCreature2);
    RAID_EVENT_FIELD(DeadAdventurer, FightAmount2);
    RAID_EVENT_FIELD(DeadAdventurer, FightUpgrade2);
    RAID_EVENT_FIELD(DeadAdventurer, PossibleShards);
    RAID_EVENT_FIELD(DeadAdventurer, GatherSilverAmount);
}
void DescribeScrapOoze(Sys::TypeBuilder<ScrapOoze>& t)
{
    // Also in percent. HealthDrop below is a positive cost, which Pay negates.
    RAID_EVENT_FIELD(ScrapOoze, RelicProbability);
    RAID_EVENT_FIELD(ScrapOoze, HealthDrop);
}
// Empty, but RAID_EVENT_SCRIPT calls it.
void DescribeLivingWall(Sys::TypeBuilder<LivingWall>&) {}
void DescribeWorldOfGoop(Sys::TypeBuilder<WorldOfGoop>& t)
{
    RAID_EVENT_FIELD(WorldOfGoop, GatherHealthAmount);
    RAID_EVENT_FIELD(WorldOfGoop, GatherSilverAmount);
    // Read once, in OnStart, while the two fields above are evaluated at each "Gather".
    RAID_EVENT_FIELD(WorldOfGoop, LeaveSilverAmount);
}

} // namespace

SYS_DEFINE_TYPE(Raid::Scripts::Events::CardDialogEvent, "Vorlenmark.Raid.Scripts.Events.CardDialogEvent")
{
    // Abstract: a shared base for the scripts that open card dialogs, and not in EventScriptTypes.
    t.Module("Raid.Logic").Base<Raid::EventScript>().Abstract();
}
SYS_DEFINE_TYPE(Raid::Scripts::Events::RelicGenerateEvent, "Vorlenmark.Raid.Scripts.Events.RelicGenerateEvent")
{
    t.Module("Raid.Logic").Base<Raid::EventScript>().Abstract();
}
// The second argument is the registered parent: CardDialogEvent for scripts that open a deck
// dialog, RelicGenerateEvent for those that call GenerateRelic, and EventScript for the rest.
RAID_EVENT_SCRIPT(GoldenIdol, Raid::EventScript)
RAID_EVENT_SCRIPT(Mushrooms, Raid::EventScript)
RAID_EVENT_SCRIPT(ShiningLight, Raid::EventScript)
RAID_EVENT_SCRIPT(TheCleric, CardDialogEvent)
RAID_EVENT_SCRIPT(TheSsssserpent, Raid::EventScript)
RAID_EVENT_SCRIPT(WingStatue, CardDialogEvent)
RAID_EVENT_SCRIPT(WorldOfGoop, Raid::EventScript)
RAID_EVENT_SCRIPT(BigFish, RelicGenerateEvent)
RAID_EVENT_SCRIPT(DeadAdventurer, RelicGenerateEvent)
RAID_EVENT_SCRIPT(ScrapOoze, RelicGenerateEvent)
RAID_EVENT_SCRIPT(LivingWall, CardDialogEvent)
