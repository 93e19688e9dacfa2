/*
 * Gives the relics that act on the run rather than on the turn cycle their behaviour, and
 * describes their types. Dialog relics offer card entries and later apply the answer; others
 * change the owner's stats when obtained, after a battle or on map and card events; a third group
 * writes variables on the player, under names from LootGenerator or plain text ones. Small helpers
 * do the player lookup, formula reads and loot rolls, and the stat and variable helpers do nothing
 * without a player. The lower part names the serialized fields and registers the classes with
 * their bases.
 */
#include "Raid/Logic/Scripts/Relics/RunRelics.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/Relics/RelicHelpers.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Raid/Logic/World/Activity.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Relics {

using namespace Detail;
using Resources::EStat;

namespace {

// A stat change of the owning player, from the player, the relic as tool.
void ChangePlayer(const RelicScript& script, EStat stat, std::int32_t amount)
{
    // The amount is signed: Leech passes a negated value to take from the player.
    IRelicContext& ctx = script.Ctx();
    const auto player = ctx.Player();
    if (player != nullptr)
        ctx.ChangeStat(player, stat, amount, player, Tool(script));
}

// Writes to the player and not to the script, so the value is still there when the script is built
// again after a load.
void SetOnPlayer(const RelicScript& script, const char* name, Sys::Box value)
{
    if (const auto player = script.Ctx().Player())
        player->Set(name, std::move(value));
}

float EvalNumber(const RelicScript& script, const std::string& formula)
{
    // Keeps the fraction that EvalInt cannot hold, so "12.5" stays 12.5. Empty text gives 0
    // without a call to the evaluator.
    return formula.empty() ? 0.0f : script.Ctx().Eval(formula).Single();
}

// Every card of the run deck, in deck order.
std::vector<CardDialogEntry> DeckEntries(const RelicScript& script)
{
    // The entry id is the deck card's own id, by which BlackBook and Mirror reach the card again
    // when the answer arrives.
    std::vector<CardDialogEntry> entries;
    if (const auto player = script.Ctx().Player())
        for (const auto& card : player->Cards())
            entries.push_back({card->Id(), card->Data(), card->Upgrade()});
    return entries;
}

std::shared_ptr<Resources::LootDropOptions> DropOptions(const RelicScript& script)
{
    const auto& battle = script.Ctx().BattleEnv();
    // Either link may be missing, the battle or its Env; then there are no options and the callers
    // roll no loot.
    const auto env = battle ? battle->Env() : nullptr;
    return env ? env->DropOptions() : nullptr;
}

// Loot cards from the player's pools with the card drop rates of the current battle kind; none
// without those options or rates.
std::vector<LootCardPtr> LootCards(const RelicScript& script, const LootGenerator& generator, const Player& player,
                                   std::int32_t amount)
{
    const auto options = DropOptions(script);
    const auto cards = options ? options->CardsDefault() : nullptr;
    if (cards == nullptr)
        return {};
    // The result is an index into DropRates. A negative one means there is no row to use and must
    // be caught before the cast to size_t, which would turn it into a huge index.
    const std::int32_t row = Resources::CategoryDropOptions::GetDropRate(script.Ctx().BattleKind(), cards->DropRates);
    if (row < 0)
        return {};
    // An empty type list is passed on as null, not as a list with nothing in it.
    const auto* types = cards->Types.Length() > 0 ? &cards->Types : nullptr;
    return generator.GenerateCards(player.PData()->LootCardsByRarity(),
                                   cards->DropRates[static_cast<std::size_t>(row)].Rates, types, amount);
}

} // namespace

// ---- dialogs ----

std::vector<CardDialogEntry> BagOfHolding::GetCandidates()
{
    std::vector<CardDialogEntry> entries;
    const auto player = Ctx().Player();
    if (player == nullptr)
        return entries;
    const LootGenerator generator(Ctx().Random(), std::nullopt);
    const std::int32_t level = EvalInt(*this, Level);
    for (const auto& card : LootCards(*this, generator, *player, EvalInt(*this, Amount))) {
        if (card == nullptr || card->Item == nullptr)
            continue;
        // Ids count from 1 over the accepted cards only: if the second of three rolled cards has
        // no Item, the other two get 1 and 2. They are not deck ids, so DoPrimary works from the
        // entry's Card and Upgrade instead.
        const auto id = static_cast<std::uint32_t>(entries.size() + 1);
        // Each card caps the level for itself: Level 3 on a card with MaxUpgrade 1 offers it at
        // upgrade 1.
        entries.push_back({id, card->Item, std::min(level, card->Item->MaxUpgrade)});
    }
    return entries;
}

// Amount is both the number of cards rolled and the most that may be taken; with a least of 0 the
// owner may take none.
std::pair<std::int32_t, std::int32_t> BagOfHolding::GetAmounts() { return {0, EvalInt(*this, Amount)}; }

void BagOfHolding::DoPrimary(const std::vector<CardDialogEntry>& selection)
{
    const auto player = Ctx().Player();
    if (player == nullptr)
        return;
    for (const auto& entry : selection)
        if (entry.Card != nullptr)
            player->Give(entry.Card, entry.Upgrade, Resources::ECardPriority::NotSet, true);
    Activate(*this, player);
}

std::vector<CardDialogEntry> BlackBook::GetCandidates() { return DeckEntries(*this); }

std::pair<std::int32_t, std::int32_t> BlackBook::GetAmounts() { return {0, EvalInt(*this, RemoveAmount)}; }

void BlackBook::DoPrimary(const std::vector<CardDialogEntry>& selection)
{
    const auto player = Ctx().Player();
    if (player == nullptr)
        return;
    // Removal goes by id and not by position, so the deck may shrink while the loop runs.
    for (const auto& entry : selection)
        player->RemoveCard(entry.Id);
    Activate(*this, player);
}

std::vector<CardDialogEntry> Mirror::GetCandidates() { return DeckEntries(*this); }

std::pair<std::int32_t, std::int32_t> Mirror::GetAmounts() { return {0, EvalInt(*this, Count)}; }

void Mirror::DoPrimary(const std::vector<CardDialogEntry>& selection)
{
    const auto player = Ctx().Player();
    if (player == nullptr)
        return;
    for (const auto& entry : selection) {
        // The answer can come after a load, so the card is looked up in the deck as it is now; an
        // id that is no longer there is skipped.
        const auto card = player->FindCard(entry.Id);
        if (card == nullptr)
            continue;
        const auto copy = player->Give(card->Data(), card->Upgrade(), Resources::ECardPriority::NotSet, true);
        if (copy == nullptr)
            continue;
        // The reduction starts from the cost of the new copy, and the original card is left as it
        // was.
        const std::int32_t cost = copy->EnergyCost();
        // Never below 0: a cost of 2 with EnergyCostReduce 3 becomes 0.
        const std::int32_t reduced = std::max<std::int32_t>(0, cost - EvalInt(*this, EnergyCostReduce));
        // The cost is replaced by a fixed number only if that makes the copy cheaper. A cost of 0
        // or less, or a reduction of 0 or less, leaves the copy's own cost in place.
        if (reduced < cost)
            copy->SetEnergyCost(std::to_string(reduced));
    }
    Activate(*this, player);
}

// ---- after battles ----

void ArchonsFeather::OnFinishBattle()
{
    // The stat goes first, so with Stat set to HealthMax the heal is asked for after the change of
    // the maximum.
    ChangePlayer(*this, Stat, EvalInt(*this, StatValue));
    ChangePlayer(*this, EStat::Health, EvalInt(*this, HealAmount));
}

void SimpleBand::OnFinishBattle()
{
    const auto player = Ctx().Player();
    // A dormant player or one at full health gets nothing, and the relic is not shown acting
    // either.
    if (player == nullptr || player->IsDormant() || player->Health() >= player->HealthMax())
        return;
    Activate(*this, player);
    ChangePlayer(*this, Stat, EvalInt(*this, StatValue));
}

void Waterskin::OnFinishBattle()
{
    const auto player = Ctx().Player();
    // A player without a maximum has no share of it to compare.
    if (player == nullptr || player->HealthMax() <= 0)
        return;
    // Both sides are cast to float, since an integer division would give 0 for every health below
    // the maximum.
    const float share = static_cast<float>(player->Health()) / static_cast<float>(player->HealthMax());
    // PercentOfHealth is in percent and the share runs from 0 to 1. The limit itself still heals:
    // with "50", 40 of 80 health gives 0.5 and heals, while 41 of 80 gives 0.5125 and returns.
    if (share > EvalNumber(*this, PercentOfHealth) / 100.0f)
        return;
    ChangePlayer(*this, EStat::Health, EvalInt(*this, HealAmount));
    Activate(*this, player);
}

// ---- when obtained ----

void StoneDragon::OnApply()
{
    RelicScript::OnApply();
    const auto player = Ctx().Player();
    if (player == nullptr)
        return;
    ChangePlayer(*this, EStat::HealthMax, EvalInt(*this, HealthMax));
    // The gap is read after the maximum was changed, so the order of these two calls matters. From
    // 50 of 80 health with a HealthMax formula of 10, the new maximum of 90 gives a heal of 40;
    // measured before, it would be only 30.
    ChangePlayer(*this, EStat::Health, player->HealthMax() - player->Health());
}

void StoneLion::OnApply()
{
    // The change belongs in OnApply and not in OnInit, because OnInit runs again after a load and
    // would add the stat a second time.
    StatChangeRelic::OnApply();
    ChangePlayer(*this, Stat, EvalInt(*this, StatValue));
}

void StoneRabbit::OnApply()
{
    StatChangeRelic::OnApply();
    ChangePlayer(*this, Stat, EvalInt(*this, StatValue));
}

void MarkOfTheBloom::OnApply()
{
    RelicScript::OnApply();
    // The flag is added to those already set; writing it alone would clear the player's other
    // flags.
    if (const auto player = Ctx().Player())
        player->Flags(player->Flags() | EPlayerFlags::DisableHealing);
}

void RedChest::OnApply()
{
    RelicScript::OnApply();
    IRelicContext& ctx = Ctx();
    const auto player = ctx.Player();
    if (player == nullptr)
        return;
    // Stats, potions, cards and upgrades follow in this order. The loot rolls and the upgrade
    // picks draw from the same random source, so a changed order gives other results from the same
    // state.
    ChangePlayer(*this, EStat::Silver, EvalInt(*this, SilverAmount));
    ChangePlayer(*this, EStat::HealthMax, EvalInt(*this, HealthMax));
    const LootGenerator generator(ctx.Random(), std::nullopt);
    const auto options = DropOptions(*this);
    if (const auto potions = options ? options->PotionsDefault() : nullptr)
        for (const auto& potion : generator.GeneratePotions(player->PData()->LootPotionsByRarity(), potions->Rates,
                                                            EvalInt(*this, PotionAmount)))
            if (potion != nullptr && potion->Item != nullptr)
                player->Give(potion->Item, potion->Upgrade, true);
    for (const auto& card : LootCards(*this, generator, *player, EvalInt(*this, CardAmount)))
        if (card != nullptr && card->Item != nullptr)
            player->Give(card->Item, card->Upgrade, card->Priority, true);

    // Collected after the loot cards were given, so the deck read here is the one the relic has
    // just added to.
    std::vector<std::shared_ptr<DeckCard>> upgradable;
    for (const auto& card : player->Cards())
        if (card->CanUpgradeForced())
            upgradable.push_back(card);
    // With UpgradeAmount 3 and two upgradable cards the count is 2. An amount of 0 or less runs no
    // loop, and an empty list never reaches the random call.
    const auto count = std::min<std::int64_t>(EvalInt(*this, UpgradeAmount), static_cast<std::int64_t>(upgradable.size()));
    for (std::int64_t i = 0; i < count; ++i) {
        const auto pick = static_cast<std::size_t>(ctx.Random()->Next(0, static_cast<std::int32_t>(upgradable.size())));
        player->UpgradeCard(upgradable[pick], false);
        // A picked card leaves the list, so no card is upgraded twice and the next draw covers
        // only the rest.
        upgradable.erase(upgradable.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    Activate(*this, player);
}

// ---- on the map ----

void LuckyCoin::OnInit(IRelicContext& ctx)
{
    StatChangeRelic::OnInit(ctx);
    const auto player = ctx.Player();
    // Subscriptions are made here because OnInit also runs for a script rebuilt after a load. The
    // count of visits needs no such care, as it lives in the relic's counter.
    ctx.Subscribe<ActionExecuteEvent>([this](const std::shared_ptr<ActionExecuteEvent>& evt) { OnAction(*evt); },
                                      player);
    ctx.Subscribe<ActivityIncomingEvent>(
        [this](const std::shared_ptr<ActivityIncomingEvent>& evt) { OnActivity(*evt); }, player);
}

void LuckyCoin::OnAction(const ActionExecuteEvent& evt)
{
    // Going down resets the counter, so the next stall pays again.
    if (evt.Action != Resources::ELocation::PassageDown)
        return;
    Core::Log::Message("Reset");
    Counter(*this, 0);
}

void LuckyCoin::OnActivity(const ActivityIncomingEvent& evt)
{
    if (evt.Activity == nullptr || evt.Activity->LocationType() != Resources::ELocation::DungeonStall)
        return;
    const std::int32_t before = Counter(*this);
    // Each stall is counted before the payout is decided, including those that pay nothing. The
    // sum is done unsigned, because overflow of a signed integer is undefined.
    Counter(*this, static_cast<std::int32_t>(static_cast<std::uint32_t>(before) + 1u));
    // Only the first stall since the last reset pays: three visits in a row find 0, 1 and 2 here,
    // and the second and third return.
    if (before != 0)
        return;
    Activate(*this, Ctx().Player());
    const std::int32_t amount = EvalInt(*this, StatValue);
    Core::Log::Message("Apply (amount=" + std::to_string(amount) + " stat='" + StatValue + "')");
    ChangePlayer(*this, Stat, amount);
}

// ---- player variables ----

void HoledCoin::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // Battles of other kinds make no draw and leave the variable as it is.
    if (Ctx().BattleKind() != Resources::EBattleKind::Elite)
        return;
    if (EvalInt(*this, Chance) >= Ctx().Random()->Next(0, 100))
        SetOnPlayer(*this, LootGenerator::RelicDropPenaltyVarName, Sys::Box::From(std::int32_t{1}));
}

void HoledCoin::OnDestroy()
{
    RelicScript::OnDestroy();
    // The variable sits on the player and would otherwise outlast the relic.
    if (const auto player = Ctx().Player())
        player->Remove(LootGenerator::RelicDropPenaltyVarName);
}

void Leech::OnInit(IRelicContext& ctx)
{
    RelicScript::OnInit(ctx);
    ctx.Subscribe<CardRemovedEvent>(
        [this](const std::shared_ptr<CardRemovedEvent>&) {
            // The event is not looked at, so the kind of card removed makes no difference.
            // StatValue 3 changes the stat by -3; the negation is unsigned because the lowest
            // 32-bit integer has no positive counterpart.
            ChangePlayer(*this, Stat,
                         static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(EvalInt(*this, StatValue))));
        },
        ctx.Player());
}

void LootMagnet::OnFinishBattle()
{
    StartRelic::OnFinishBattle();
    const std::int32_t draw = Platform::MathUtils::RandomExtensions::Range(*Ctx().Random(), 0, 100);
    const std::int32_t chance = EvalInt(*this, Probability);
    const float multiplier = EvalNumber(*this, BonusSilverMultiplier);
    // Written on a miss too, as 0, so a bonus won after an earlier battle does not stay. A winning
    // draw with BonusSilverMultiplier 150 stores 1.5, and a chance of 0 never wins, since the draw
    // starts at 0.
    SetOnPlayer(*this, LootGenerator::BonusSilverMultiplierVarName,
                Sys::Box::From(draw < chance ? multiplier / 100.0f : 0.0f));
}

void SilverToad::OnStartBattle()
{
    RelicScript::OnStartBattle();
    // Value is a percentage on top of the whole: 25 stores 1.25, and an empty formula stores 1.
    // The formula is read again at every battle start.
    SetOnPlayer(*this, LootGenerator::BonusSilverMultiplierVarName,
                Sys::Box::From(EvalNumber(*this, Value) * 0.01f + 1.0f));
}

void UncommonShardLuck::OnApply()
{
    ShardLuck::OnApply();
    // Value is the formula text of the relic, not its counter. The result is stored as a plain
    // whole number, and the variable name alone decides which rarity it counts for.
    SetOnPlayer(*this, LootGenerator::UncommonTokenBonusWeightVarName, Sys::Box::From(EvalInt(*this, Value)));
}

void RareShardLuck::OnApply()
{
    ShardLuck::OnApply();
    SetOnPlayer(*this, LootGenerator::RareTokenBonusWeightVarName, Sys::Box::From(EvalInt(*this, Value)));
}

void EpicShardLuck::OnApply()
{
    ShardLuck::OnApply();
    SetOnPlayer(*this, LootGenerator::EpicTokenBonusWeightVarName, Sys::Box::From(EvalInt(*this, Value)));
}

void RelicAscendant::OnApply()
{
    StartRelic::OnApply();
    // Two values that belong together: how many relics are meant and how many upgrades they get.
    // The names are plain text, so the compiler will not notice if one is changed here and not
    // where it is read.
    SetOnPlayer(*this, "relics_with_bonus_upgrades", Sys::Box::From(EvalInt(*this, AmountRelics)));
    SetOnPlayer(*this, "relic_bonus_upgrades", Sys::Box::From(EvalInt(*this, BonusUpgrades)));
}

void EmpoweredProwess::OnApply()
{
    StartRelic::OnApply();
    SetOnPlayer(*this, "potions_with_bonus_upgrades", Sys::Box::From(EvalInt(*this, AmountPotions)));
    SetOnPlayer(*this, "potion_bonus_upgrades", Sys::Box::From(EvalInt(*this, BonusUpgrades)));
}

void CampsiteArtisan::OnInit(IRelicContext& ctx)
{
    StartRelic::OnInit(ctx);
    // Runs in OnInit, so the formula is evaluated anew after each load. This is harmless, because
    // the value is set and not added to what was there.
    SetOnPlayer(*this, "upgrade_activity_addon", Sys::Box::From(EvalInt(*this, Addon)));
}

} // namespace Raid::Scripts::Relics

using namespace Raid::Scripts::Relics;

// Pastes the class name into Describe##Name, so each registered class needs a function or a macro
// of that name above. The name also becomes the end of the registered name, so renaming a class
// changes what it is registered as.
#define RELIC_SCRIPT(Name, BaseClass)                                                                                  \
    SYS_DEFINE_TYPE(Raid::Scripts::Relics::Name, "Vorlenmark.Raid.Scripts.Relics." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
// Expects a builder called t in scope. The field is registered under the spelling of the member,
// so renaming a member renames its script variable.
#define RELIC_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

// For classes with no fields to list themselves; T is deduced from the builder, so one template
// serves them all.
template <class T>
void DescribeNothing(Sys::TypeBuilder<T>&)
{
}

void DescribeBagOfHolding(Sys::TypeBuilder<BagOfHolding>& t)
{
    RELIC_FIELD(BagOfHolding, Amount);
    RELIC_FIELD(BagOfHolding, Level);
}
void DescribeRedChest(Sys::TypeBuilder<RedChest>& t)
{
    RELIC_FIELD(RedChest, PotionAmount);
    RELIC_FIELD(RedChest, SilverAmount);
    RELIC_FIELD(RedChest, HealthMax);
    RELIC_FIELD(RedChest, CardAmount);
    RELIC_FIELD(RedChest, UpgradeAmount);
}
void DescribeBlackBook(Sys::TypeBuilder<BlackBook>& t) { RELIC_FIELD(BlackBook, RemoveAmount); }
void DescribeMirror(Sys::TypeBuilder<Mirror>& t)
{
    RELIC_FIELD(Mirror, Count);
    RELIC_FIELD(Mirror, EnergyCostReduce);
}
// Only the relic's own field is listed. Stat and StatValue, which OnFinishBattle also uses, are
// members of StatChangeRelic, the base named at registration.
void DescribeArchonsFeather(Sys::TypeBuilder<ArchonsFeather>& t) { RELIC_FIELD(ArchonsFeather, HealAmount); }
void DescribeWaterskin(Sys::TypeBuilder<Waterskin>& t)
{
    RELIC_FIELD(Waterskin, PercentOfHealth);
    RELIC_FIELD(Waterskin, HealAmount);
}
void DescribeStoneDragon(Sys::TypeBuilder<StoneDragon>& t) { RELIC_FIELD(StoneDragon, HealthMax); }
void DescribeHoledCoin(Sys::TypeBuilder<HoledCoin>& t) { RELIC_FIELD(HoledCoin, Chance); }
// Stat and StatValue are listed here because Leech derives straight from RelicScript and declares
// them itself.
void DescribeLeech(Sys::TypeBuilder<Leech>& t)
{
    RELIC_FIELD(Leech, Card);
    RELIC_FIELD(Leech, Stat);
    RELIC_FIELD(Leech, StatValue);
}
void DescribeLootMagnet(Sys::TypeBuilder<LootMagnet>& t)
{
    RELIC_FIELD(LootMagnet, Probability);
    RELIC_FIELD(LootMagnet, BonusSilverMultiplier);
}
void DescribeSilverToad(Sys::TypeBuilder<SilverToad>& t) { RELIC_FIELD(SilverToad, Value); }
void DescribeRelicAscendant(Sys::TypeBuilder<RelicAscendant>& t)
{
    RELIC_FIELD(RelicAscendant, AmountRelics);
    RELIC_FIELD(RelicAscendant, BonusUpgrades);
}
void DescribeEmpoweredProwess(Sys::TypeBuilder<EmpoweredProwess>& t)
{
    RELIC_FIELD(EmpoweredProwess, AmountPotions);
    RELIC_FIELD(EmpoweredProwess, BonusUpgrades);
}
void DescribeCampsiteArtisan(Sys::TypeBuilder<CampsiteArtisan>& t) { RELIC_FIELD(CampsiteArtisan, Addon); }

// RELIC_SCRIPT pastes the name together first and the result is then expanded again, so
// DescribeMagnet(t) ends up as DescribeNothing(t). A class that gains its first field needs a real
// function in place of its line here.
#define DescribeMagnet DescribeNothing
#define DescribeObsidianStone DescribeNothing
#define DescribeYoYo DescribeNothing
#define DescribeSimpleBand DescribeNothing
#define DescribeYellowBand DescribeNothing
#define DescribeStoneLion DescribeNothing
#define DescribeStoneRabbit DescribeNothing
#define DescribeLuckyCoin DescribeNothing
#define DescribeMarkOfTheBloom DescribeNothing
#define DescribeFallensMark DescribeNothing
#define DescribeUncommonShardLuck DescribeNothing
#define DescribeRareShardLuck DescribeNothing
#define DescribeEpicShardLuck DescribeNothing

} // namespace

// These stand outside the namespaces, as the macro spells out the full class name. The second
// argument is the direct base, which matters for YellowBand and FallensMark: they name SimpleBand
// and Leech, not the more general classes behind them.
RELIC_SCRIPT(BagOfHolding, DialogRelic)
RELIC_SCRIPT(BlackBook, DialogRelic)
RELIC_SCRIPT(Mirror, DialogRelic)
RELIC_SCRIPT(Magnet, BottledCardRelic)
RELIC_SCRIPT(ObsidianStone, BottledCardRelic)
RELIC_SCRIPT(YoYo, BottledCardRelic)
RELIC_SCRIPT(ArchonsFeather, StatChangeRelic)
RELIC_SCRIPT(SimpleBand, StatChangeRelic)
RELIC_SCRIPT(YellowBand, SimpleBand)
RELIC_SCRIPT(Waterskin, Raid::RelicScript)
RELIC_SCRIPT(StoneDragon, Raid::RelicScript)
RELIC_SCRIPT(StoneLion, StatChangeRelic)
RELIC_SCRIPT(StoneRabbit, StatChangeRelic)
RELIC_SCRIPT(LuckyCoin, StatChangeRelic)
RELIC_SCRIPT(HoledCoin, Raid::RelicScript)
RELIC_SCRIPT(MarkOfTheBloom, Raid::RelicScript)
RELIC_SCRIPT(Leech, Raid::RelicScript)
RELIC_SCRIPT(FallensMark, Leech)
RELIC_SCRIPT(LootMagnet, StartRelic)
RELIC_SCRIPT(SilverToad, Raid::RelicScript)
RELIC_SCRIPT(UncommonShardLuck, ShardLuck)
RELIC_SCRIPT(RareShardLuck, ShardLuck)
RELIC_SCRIPT(EpicShardLuck, ShardLuck)
RELIC_SCRIPT(RelicAscendant, StartRelic)
RELIC_SCRIPT(EmpoweredProwess, StartRelic)
RELIC_SCRIPT(CampsiteArtisan, StartRelic)
RELIC_SCRIPT(RedChest, Raid::RelicScript)
