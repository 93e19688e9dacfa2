/*
 * Runs event scripts directly on one world, without rooms, replicas or choice commands. A fixture
 * builds a joined player with known health, silver and deck, makes events from a script name and
 * variables, and the tests call OnChoice and compare the event's block and the player's state with
 * what they were before. Choices that open a card dialog are finished by answering it on the
 * player, which leads back to the event's handler. A copied random generator, advanced by hand
 * beside the raid's own, shows exactly how many draws a choice took, so a helper that watches
 * draws has to be made after the setup it should not count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Events/EventScripts.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/Event.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace EventScriptsTest {
namespace {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using Res::EStat;
using Common::Resources::ERarity;
using namespace Raid::Scripts::Events;

using Vars = std::vector<std::shared_ptr<ScriptVar>>;
// Amounts are given as formula text, so a case can use a constant, a sum such as "2 + 2" for 4, or
// a value read from the player or the event, such as "owner.health - 5".
std::shared_ptr<ScriptVar> F(std::string name, std::string formula) { return ScriptVar::MakeFormula(name, formula); }
std::shared_ptr<ScriptVar> R(std::string name, std::shared_ptr<Platform::Logic::Resources::Resource> asset)
{
    return ScriptVar::MakeResource(name, std::move(asset));
}

// What a test adds to the player's creation record (loot lists, say) before the player is made.
using Stock = std::function<void(RaidWorld::Raid&, Raid::PlayerCreationData&)>;

// A joined player with 20 of 20 health, 100 silver (meta) and a run deck of two upgradable cards
// and one that is not; the tests give it events.
struct EventRun {
    explicit EventRun(const Stock& stock = {})
    {
        // The creation record is changed before AddPlayer reads it, since the loot lists belong to
        // how the player is made. An empty Stock is skipped, because calling an empty
        // std::function throws.
        auto creation = raid.Creation();
        if (stock)
            stock(raid, creation);
        player = raid.AddPlayer(0, Raid::EPlayerFlags::AllowDebug, &creation);
        // The proxy records what the player spends, which Silver() needs.
        proxy = raid.proxies->For(player->PlayerId());
        EXPECT_TRUE(raid.Send(player, RaidWorld::Raid::Join()));
        raid.Step();
        // The order fixes the deck indices the tests rely on: 0 is Strike, 1 is Defend and 2 is
        // Wound. The flag is set on the first two alone, so two cards can be upgraded.
        for (const char* name : {"Strike", "Defend"}) {
            auto card = raid.Asset<Res::Card>(name);
            card->Flags = Res::ECardFlag::UnlimRaidUpgrades;
            player->Give(card, 0, Res::ECardPriority::NotSet, false);
        }
        player->Give(raid.Asset<Res::Card>("Wound"), 0, Res::ECardPriority::NotSet, false);
        curse = raid.Asset<Res::Card>("Regret");
        idol = raid.Asset<Res::Relic>("Idol", "EmptyRelic");
        rat = raid.Asset<Res::Creature>("Rat");
        RaidDoubles::RegisterEmptyScripts();
    }

    std::shared_ptr<Raid::Event> Start(const std::string& script, Vars vars)
    {
        // The asset's name is the script's name with "Ev" in front, and this is the name that
        // error lines quote, as in 'EvGoldenIdol'.
        auto data = raid.Asset<Res::Event>("Ev" + script, script);
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        std::copy(vars.begin(), vars.end(), data->Variables->Variables.begin());
        // The event is given the binding context at once, so its script exists when Start returns
        // and has already done its opening work, such as fixing an amount or drawing an index.
        // Nothing ties the event to a room, so one player can have several.
        return Tidewell::MakeObject<Raid::Event>(raid.core(), data, player, raid.root()->BContext());
    }

    // The raid's default loot drops relics with these rates per battle kind.
    void DropRelics(Sys::Array<Res::DropRateT<Sys::Array<Res::ItemDropRate>>> rates)
    {
        // Relics are the single category, so a drop cannot turn into something else. A test that
        // does not call this leaves the raid without relic options, and events then give no drawn
        // relic.
        auto relics = Sys::MakeShared<Res::RelicsDropOptions>();
        relics->DropRates = std::move(rates);
        auto drop = Sys::MakeShared<Res::LootDropOptions>();
        drop->Categories = {Res::CategoryDropRate{relics, 1}};
        raid.data->DropDefault = drop;
    }

    // The silver the player holds: what the meta world paid is gone too, before the next sync of
    // the meta balances shows it.
    std::int32_t Silver() const
    {
        // Example: the player shows 100 silver and the proxy has recorded a spend of 15.
        // player->Silver() still says 100, so the result is 100 - 15 = 85. Spends in other
        // currencies are passed over.
        std::int32_t spent = 0;
        for (const auto& spend : proxy->spends)
            if (spend.currency == Common::Resources::ECurrency::Silver)
                spent += static_cast<std::int32_t>(spend.amount);
        return player->Silver() - spent;
    }

    RaidWorld::Raid raid;
    std::shared_ptr<Raid::Player> player;
    std::shared_ptr<RaidWorld::MetaProxy> proxy;
    // These assets are made once per run and compared by pointer with what the player received.
    std::shared_ptr<Res::Card> curse;
    std::shared_ptr<Res::Relic> idol;
    std::shared_ptr<Res::Creature> rat;
};

constexpr std::int32_t Finished = Raid::Event::FinishedBlockId;

// Every choice without a card dialog or a draw: what it changes on the player and where it leaves
// the event. The player starts each case at 10 of 20 health.
TEST(EventScripts, ChoicesApplyTheirCostsAndRewardsAndMoveTheEvent)
{
    // Apart from the block, which is the value after the choice, the numbers are differences from
    // the state just before it.
    struct Case {
        const char* script;
        const char* choice;
        std::int32_t block;
        std::int32_t health;
        std::int32_t healthMax;
        std::int32_t silver;
        std::size_t cards;  // added to the deck
        std::size_t relics; // added
        std::size_t hits;   // health changes reported as a hit
    };
    // GoldenIdol "Hide" evaluates "2 + 2" and lowers the maximum from 20 to 16; health stays at
    // 10, below the new maximum. BigFish "Grow" raises both by 4, to 24 and 14. The last column
    // does not follow the sign of the health change: "Smash" takes 3 health and reports no hit,
    // while BigFish "Heal" gives 5 and reports one.
    const Case cases[] = {
        {"GoldenIdol", "Take", 1, 0, 0, 0, 0, 1, 0},
        {"GoldenIdol", "Leave", 2, 0, 0, 0, 0, 0, 0},
        {"GoldenIdol", "Outrun", 3, 0, 0, 0, 1, 0, 0},
        {"GoldenIdol", "Smash", 4, -3, 0, 0, 0, 0, 0},
        {"GoldenIdol", "Hide", 5, 0, -4, 0, 0, 0, 0},
        {"GoldenIdol", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"Mushrooms", "Stomp", 2, 0, 0, 0, 0, 0, 0},
        {"Mushrooms", "Eat", 1, 5, 0, 0, 1, 1, 0},
        {"Mushrooms", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"ShiningLight", "Leave", 1, 0, 0, 0, 0, 0, 0},
        {"ShiningLight", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"TheSsssserpent", "Agree", 1, 0, 0, 25, 1, 0, 0},
        {"TheSsssserpent", "Disagree", 2, 0, 0, 0, 0, 0, 0},
        {"TheSsssserpent", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"WorldOfGoop", "Gather", 1, -2, 0, 30, 0, 0, 0},
        {"WorldOfGoop", "Leave", 2, 0, 0, -7, 0, 0, 0},
        {"WorldOfGoop", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"TheCleric", "Heal", 1, 6, 0, -15, 0, 0, 0},
        {"TheCleric", "Leave", 3, 0, 0, 0, 0, 0, 0},
        {"TheCleric", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"WingStatue", "Destroy", 2, 0, 0, 12, 0, 0, 0},
        {"WingStatue", "Leave", 3, 0, 0, 0, 0, 0, 0},
        {"WingStatue", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"BigFish", "Heal", 2, 5, 0, 0, 0, 0, 1},
        {"BigFish", "Grow", 3, 4, 4, 0, 0, 0, 1},
        {"BigFish", "Curse", 1, 0, 0, 0, 1, 0, 0}, // no relic drop options: no relic
        {"BigFish", "Leave", Finished, 0, 0, 0, 0, 0, 0},
        {"BigFish", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"ScrapOoze", "Leave", 1, 0, 0, 0, 0, 0, 0},
        {"ScrapOoze", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"DeadAdventurer", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
        {"LivingWall", "Leave", Finished, 0, 0, 0, 0, 0, 0},
        {"LivingWall", "LeaveFinal", Finished, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.script) + " " + test.choice);
        // A new raid for each case, so no card, relic or spend carries over to the next.
        EventRun run;
        const auto& player = run.player;
        // At full health a heal would have no room. From 10 of 20 the largest gain in the table,
        // 6, fits without being cut off.
        player->ChangeStat(EStat::Health, -10, player, nullptr, true);
        // The lambda is called on the spot to choose the variables for the script. Scripts that
        // need none for the listed choices get an empty list.
        const Vars vars = [&]() -> Vars {
            const std::string script = test.script;
            if (script == "GoldenIdol")
                return {F("SmashDamage", "3"), F("HideMaxHealthAddon", "2 + 2"), R("Reward", run.idol),
                        R("Curse", run.curse)};
            if (script == "Mushrooms")
                return {F("EatHealthAmount", "5"), R("Curse", run.curse), R("CurseRelic", run.idol)};
            if (script == "TheSsssserpent")
                return {F("AgreeSilverAmount", "25"), R("Curse", run.curse)};
            if (script == "WorldOfGoop")
                return {F("GatherHealthAmount", "2"), F("GatherSilverAmount", "30"), F("LeaveSilverAmount", "7")};
            if (script == "TheCleric")
                return {F("HealSilverAmount", "15"), F("HealHealthAmount", "6")};
            if (script == "WingStatue")
                return {F("DestroySilverAmount", "12")};
            if (script == "BigFish")
                return {F("HealAmount", "5"), F("MaxHealthAddon", "4"), R("Curse", run.curse)};
            return {};
        }();
        const auto evt = run.Start(test.script, vars);
        ASSERT_NE(evt->Script(), nullptr);
        // Listening starts after the opening loss of 10, so that loss is not counted among the
        // choice's hits.
        const auto hits = run.raid.Listen<Raid::DamageAppliedEvent>();
        const auto health = player->Health();
        const auto healthMax = player->HealthMax();
        const auto silver = run.Silver();
        const auto cards = player->Cards().size();
        const auto relics = player->Relics().size();

        TestSupport::LogCapture::Instance().Clear();
        // The choice is made from the start block in each case, "LeaveFinal" included: the script
        // handles a codename without an earlier choice having led to it.
        evt->OnChoice(test.choice);
        EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(evt->ChoicesBlockId(), test.block);
        EXPECT_EQ(player->Health() - health, test.health);
        EXPECT_EQ(player->HealthMax() - healthMax, test.healthMax);
        EXPECT_EQ(run.Silver() - silver, test.silver);
        // The sizes are unsigned, so a deck that shrank would wrap round to a huge number and fail
        // against these small expected counts.
        EXPECT_EQ(player->Cards().size() - cards, test.cards);
        EXPECT_EQ(player->Relics().size() - relics, test.relics);
        EXPECT_EQ(hits->size(), test.hits);
        // Gained cards are appended, so the last one is the new one. With none gained, the last
        // card is the fixture's own and says nothing.
        if (test.cards > 0) {
            EXPECT_EQ(player->Cards().back()->Data(), run.curse);
        }
        if (test.relics > 0) {
            EXPECT_EQ(player->Relics().back()->Data(), run.idol);
        }
    }
}

TEST(EventScripts, UnknownChoicesAreNotHandledAndMissingGiftsAreSkipped)
{
    EventRun run;
    const auto evt = run.Start("GoldenIdol", {});
    TestSupport::LogCapture::Instance().Clear();
    evt->OnChoice("take"); // codenames are case-sensitive
    // An unhandled choice is reported as an error line naming the codename and the event, and the
    // block stays where it was.
    EXPECT_EQ(RaidWorld::ErrorLines(),
              std::vector<std::string>{"Choice process failed (codename='take' event='EvGoldenIdol')"});
    EXPECT_EQ(evt->ChoicesBlockId(), 0);
    const auto relics = run.player->Relics().size();
    // The event has no "Reward" variable, so there is no relic to give. The choice still counts as
    // handled and moves the event to block 1.
    evt->OnChoice("Take");
    EXPECT_EQ(run.player->Relics().size(), relics);
    EXPECT_EQ(evt->ChoicesBlockId(), 1);
}

TEST(EventScripts, TheAmountFixedAtTheStartIsTheOneTaken)
{
    EventRun run;
    // Both amounts are computed while health is 20: 20 for the goop and 20 - 5 = 15 for the
    // statue. Computed at the time of the choice, with health at 10, they would be 10 and 5.
    const auto goop = run.Start("WorldOfGoop", {F("LeaveSilverAmount", "owner.health")});
    const auto statue = run.Start("WingStatue", {F("DestroySilverAmount", "owner.health - 5")});
    Sys::Box fixed;
    ASSERT_TRUE(goop->Get("silver_amount", fixed));
    EXPECT_EQ(fixed.Get<std::int32_t>(), 20);
    run.player->ChangeStat(EStat::Health, -10, run.player, nullptr, true);
    const auto silver = run.Silver();
    goop->OnChoice("Leave");
    EXPECT_EQ(run.Silver(), silver - 20);
    statue->OnChoice("Destroy");
    // Against the first reading the player is down 20 and up 15. Both events act on the same
    // player, so the second check includes the first one's cost.
    EXPECT_EQ(run.Silver(), silver - 20 + 15);
}

TEST(EventScripts, ShiningLightUpgradesAtMostTheUpgradableCardsWithOneDrawEach)
{
    struct Case {
        const char* amount;
        std::int32_t upgraded;
        std::int32_t draws;
    };
    // The deck has two upgradable cards, so asking for 3 gives 2 upgrades and 2 draws. Asking for
    // 0 draws nothing but still costs the health: 20 - 4 = 16 in each case.
    for (const Case test : {Case{"3", 2, 2}, Case{"1", 1, 1}, Case{"0", 0, 0}}) {
        SCOPED_TRACE(test.amount);
        EventRun run;
        const auto evt = run.Start("ShiningLight", {F("EnterUpgradeAmount", test.amount), F("EnterHealthAddon", "4")});
        const auto hits = run.raid.Listen<Raid::DamageAppliedEvent>();
        // A copy by value, taken after the event has started: advancing it does not move the
        // raid's generator, and draws made during the start are not counted.
        Sys::Random expected = dynamic_cast<Sys::Random&>(*run.raid.root()->Random());
        evt->OnChoice("Enter");
        EXPECT_EQ(evt->ChoicesBlockId(), 2);
        EXPECT_EQ(run.player->Health(), 16);
        EXPECT_EQ(hits->size(), 1u); // the health loss goes through the battle environment
        std::int32_t upgraded = 0;
        // Cards begin at upgrade 0, so the sum of the levels is the number of upgrades made.
        for (const auto& card : run.player->Cards())
            upgraded += card->Upgrade();
        EXPECT_EQ(upgraded, test.upgraded);
        for (std::int32_t i = 0; i < test.draws; ++i)
            (void)expected.Next();
        // After skipping the expected draws, the copy must give the same next number as the raid's
        // generator. One draw more or fewer would leave the two at different places in the
        // sequence.
        EXPECT_EQ(run.raid.root()->Random()->Next(), expected.Next());
    }
}

TEST(EventScripts, MushroomsFightStartsTheBattleOfItsCreatures)
{
    EventRun run;
    auto shards = run.raid.Asset<Res::TokenRewards>("Shards");
    auto pack = run.raid.Asset<Res::RewardsPack>("Pack");
    // The kind is given as a byte, and 1 arrives in the encounter as Elite. The amount "1 + 2"
    // gives three creatures, each with upgrade 1.
    const auto evt = run.Start("Mushrooms", {ScriptVar::MakeByte("FightKind", 1),
                                             ScriptVar::MakeResource("FightCreature", run.rat),
                                             F("FightCreaturesAmount", "1 + 2"), F("FightCreaturesUpgrade", "1"),
                                             ScriptVar::MakeResource("RewardsPack", pack),
                                             ScriptVar::MakeResource("PossibleShards", shards)});
    struct Asked {
        Raid::EncounterInfo info;
        std::vector<Res::CreatureInfo> creatures;
    };
    std::vector<Asked> asked;
    // The callback stands in for the room that would start the battle. It must be set before the
    // choice, because the script calls it while handling "Fight".
    evt->SetBattleCallback([&asked](const std::shared_ptr<Raid::Player>&, const Raid::EncounterInfo& info,
                                    std::vector<Res::CreatureInfo> creatures) {
        asked.push_back({info, std::move(creatures)});
    });
    evt->OnChoice("Fight");
    EXPECT_TRUE(evt->IsFinished());
    // One request is expected, so the creatures arrive together and not as a battle each.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].info.Kinds.size(), 1u);
    EXPECT_EQ(asked[0].info.Kinds[0], Res::EBattleKind::Elite);
    EXPECT_EQ(asked[0].info.Tokens, shards);
    EXPECT_EQ(asked[0].info.RewardsPack, pack);
    ASSERT_EQ(asked[0].creatures.size(), 3u);
    for (const auto& creature : asked[0].creatures) {
        EXPECT_EQ(creature.Data, run.rat);
        EXPECT_EQ(creature.Upgrade, 1);
    }

    // Without a creature the battle has no enemies; the event still ends.
    const auto empty = run.Start("Mushrooms", {F("FightCreaturesAmount", "3")});
    // The second event reports into the same list, so the first request has to go before the count
    // is checked again.
    asked.clear();
    empty->SetBattleCallback([&asked](const std::shared_ptr<Raid::Player>&, const Raid::EncounterInfo& info,
                                      std::vector<Res::CreatureInfo> creatures) {
        asked.push_back({info, std::move(creatures)});
    });
    empty->OnChoice("Fight");
    ASSERT_EQ(asked.size(), 1u);
    // The amount is 3, but with no creature given there is nothing to repeat, so the list is
    // empty.
    EXPECT_TRUE(asked[0].creatures.empty());
}

// The run-deck dialog of TheCleric and WingStatue: candidates in deck order, an empty answer back
// to the start block at no cost, a pick paid and removed; after a load the open dialog is
// answered to the same handler; a destroyed event's dialog closes without effect.
TEST(EventScripts, CardDialogChoicesPayOnlyForAPickAndSurviveARebind)
{
    struct Case {
        const char* script;
        const char* choice;
        Vars vars;
        std::int32_t block;
        std::int32_t silver;
        std::int32_t health;
    };
    // Purify costs 9 silver and ends in block 2, while Pray costs 5 health, from 20 to 15, and
    // ends in block 1. Both take one card out of the deck.
    const Case cases[] = {
        {"TheCleric", "Purify", {F("PurifySilverAmount", "9")}, 2, -9, 0},
        {"WingStatue", "Pray", {F("PrayHealthAmount", "5")}, 1, 0, -5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        EventRun run;
        const auto& player = run.player;
        const auto evt = run.Start(test.script, test.vars);
        // Read once, before the dialog first opens, so the comparison after the pick would also
        // show a charge left over from the unanswered round.
        const auto silver = run.Silver();
        const auto health = player->Health();

        evt->OnChoice(test.choice);
        EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::DialogBlockId);
        EXPECT_EQ(evt->CurrentChoice(), test.choice);
        const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(player->CurrentDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Source(), evt);
        EXPECT_EQ(dialog->Item(), evt->Data());
        // The minimum of 0 is what makes an empty answer valid.
        EXPECT_EQ(dialog->AmountMin(), 0);
        EXPECT_EQ(dialog->AmountMax(), 1);
        ASSERT_EQ(dialog->Candidates().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog->Candidates()[i].Id, player->Cards()[i]->Id());

        // No pick: back to the start, nothing paid.
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
        EXPECT_EQ(evt->ChoicesBlockId(), 0);
        EXPECT_EQ(run.Silver(), silver);
        EXPECT_EQ(player->Health(), health);

        // Open again, rebind the event as a load does, then pick the second card.
        evt->OnChoice(test.choice);
        // Binding again while the dialog is open replaces what was attached at the start, so the
        // pick below must find its handler through the event's saved choice.
        evt->Initialize(run.raid.root()->BContext());
        // The pointer keeps the card readable after it leaves the deck, and its id is needed once
        // more for the lookup below.
        const auto picked = player->Cards()[1];
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{picked->Id()})));
        EXPECT_EQ(evt->ChoicesBlockId(), test.block);
        EXPECT_EQ(run.Silver() - silver, test.silver);
        EXPECT_EQ(player->Health() - health, test.health);
        ASSERT_EQ(player->Cards().size(), 2u);
        EXPECT_EQ(player->FindCard(picked->Id()), nullptr);

        // A dialog whose event was destroyed closes with a warning and changes nothing.
        evt->OnChoice(test.choice);
        // The player still has the dialog after this; just its source is gone.
        evt->Destroy();
        auto& log = TestSupport::LogCapture::Instance();
        log.Clear();
        const auto left = player->Cards()[0];
        // The answer is accepted even so, because the dialog has to close, but the picked card
        // stays: the deck remains at two cards.
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{left->Id()})));
        EXPECT_EQ(player->CurrentDialog(), nullptr);
        EXPECT_EQ(player->Cards().size(), 2u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
    }
}

// Counts the draws of the raid's script generator from the moment it is made.
class Draws {
public:
    explicit Draws(const EventRun& run)
        : _real(run.raid.root()->Random()), _copy(dynamic_cast<Sys::Random&>(*_real))
    {
    }
    // True when exactly `count` draws were made since the last check (this check draws once more
    // from both generators, so the next count starts after it).
    bool Made(std::int32_t count)
    {
        // Example for a count of 2: the copy skips two numbers, then both give one more. If the
        // raid drew exactly twice, these are the same number and both generators stand level
        // again. After a mismatch they are out of step, and later checks fail with it.
        for (std::int32_t i = 0; i < count; ++i)
            (void)_copy.Next();
        return _real->Next() == _copy.Next();
    }
    // The next draw, without taking it from the raid.
    std::int32_t Peek() const
    {
        // Works on a copy of the copy, so neither the raid nor the running count moves.
        Sys::Random copy = _copy;
        return copy.Next();
    }

private:
    // Must stay above `_copy`: members are initialised in declaration order, and `_copy` is made
    // from the generator this points to.
    std::shared_ptr<Sys::IRandom> _real;
    Sys::Random _copy;
};

std::shared_ptr<Raid::PlayerRelicInfo> RelicInfo(const std::shared_ptr<Res::Relic>& relic, std::int32_t upgrade = 0)
{
    auto info = Sys::MakeShared<Raid::PlayerRelicInfo>();
    info->Item = relic;
    // The level the relic has when the player gets it from loot: Crown, listed with 2, arrives
    // with upgrade 2.
    info->UpgradeStarting = upgrade;
    return info;
}

// Relic loot of the player: "Fang" (common), "Crown" (rare, upgrade 2) and "Owned" (common, held).
struct RelicLoot {
    Stock Stocked()
    {
        // The function captures this object, so the loot must live until the EventRun constructor
        // has called it. Used for a second run, it replaces the three pointers with assets of that
        // run's raid.
        return [this](RaidWorld::Raid& raid, Raid::PlayerCreationData& creation) {
            fang = raid.Asset<Res::Relic>("Fang", "EmptyRelic");
            crown = raid.Asset<Res::Relic>("Crown", "EmptyRelic");
            owned = raid.Asset<Res::Relic>("Owned", "EmptyRelic");
            fang->Rarity = owned->Rarity = ERarity::Common;
            crown->Rarity = ERarity::Rare;
            creation.LootRelics = {RelicInfo(owned), RelicInfo(fang), RelicInfo(crown, 2)};
        };
    }
    // Valid once a run has been made with Stocked(), because `owned` is null before that. Holding
    // it leaves Fang as the one common relic still to be won.
    void Hold(const std::shared_ptr<Raid::Player>& player) const { player->Give(owned, 0, false, true); }

    std::shared_ptr<Res::Relic> fang, crown, owned;
};
using Rates = Sys::Array<Res::DropRateT<Sys::Array<Res::ItemDropRate>>>;
// DropRelics takes its rates by value, so the tests share this table without changing it.
const Rates EliteCommonBossRare{{Res::EBattleKind::Elite, {{ERarity::Common, 1}}},
                                {Res::EBattleKind::Boss, {{ERarity::Rare, 1}}}};

// One relic the player holds none of, from the elite rates, or the boss rates for an epic event;
// no options or no row for the kind give none. The curse card comes either way.
TEST(EventScripts, RelicEventsDrawFromTheOwnersLootByTheEventsRarity)
{
    // The expected relic is given by name because the assets do not exist until the run makes
    // them.
    struct Case {
        ERarity eventRarity;
        bool options;
        const char* relic; // "" for none
        std::int32_t upgrade;
        std::int32_t draws;
    };
    const Case cases[] = {
        // "Owned" is held; a relic costs a float and an index, also out of one candidate.
        {ERarity::Common, true, "Fang", 0, 2},
        {ERarity::Rare, true, "Fang", 0, 2},
        {ERarity::Epic, true, "Crown", 2, 2},
        {ERarity::Common, false, "", 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(test.eventRarity)) + (test.options ? "" : " no options"));
        RelicLoot loot;
        EventRun run(loot.Stocked());
        loot.Hold(run.player);
        if (test.options)
            run.DropRelics(EliteCommonBossRare);
        const auto evt = run.Start("BigFish", {R("Curse", run.curse)});
        // Set after the event has started and still effective: the script reads the rarity when
        // the choice is made.
        evt->Data()->Rarity = test.eventRarity;
        const auto relics = run.player->Relics().size();
        // Made last, after loot, rates and event are ready, so just the draws of the choice are
        // counted.
        Draws draws(run);
        TestSupport::LogCapture::Instance().Clear();
        evt->OnChoice("Curse");
        EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(evt->ChoicesBlockId(), BigFish::CurseResultBlock);
        EXPECT_EQ(run.player->Cards().back()->Data(), run.curse);
        EXPECT_TRUE(draws.Made(test.draws));
        if (*test.relic == '\0') {
            EXPECT_EQ(run.player->Relics().size(), relics);
            // There is no new relic to look at, and the last one in the list would be the held
            // one.
            continue;
        }
        ASSERT_EQ(run.player->Relics().size(), relics + 1);
        EXPECT_EQ(run.player->Relics().back()->Data()->Name(), test.relic);
        EXPECT_EQ(run.player->Relics().back()->Upgrade(), test.upgrade);
    }

    // Rates without a row for the boss: an epic event gives nothing and draws nothing.
    RelicLoot loot;
    EventRun run(loot.Stocked());
    // An epic event asks for the boss row, which this table lacks. It does not fall back to the
    // elite row, even though that row could give a common relic.
    run.DropRelics({{Res::EBattleKind::Elite, {{ERarity::Common, 1}}}});
    const auto evt = run.Start("BigFish", {});
    evt->Data()->Rarity = ERarity::Epic;
    const auto relics = run.player->Relics().size();
    Draws draws(run);
    evt->OnChoice("Curse");
    EXPECT_EQ(run.player->Relics().size(), relics);
    EXPECT_TRUE(draws.Made(0));
}

// The health loss comes before the odds are read (the formula reads the health), then one draw;
// a success draws the relic too. "event.turn" counts every attempt.
TEST(EventScripts, ScrapOozeLosesHealthThenDrawsAndCountsEveryAttempt)
{
    struct Case {
        const char* probability;
        std::int32_t block;
        std::size_t relics;
        std::int32_t draws;
    };
    // In the first row health drops from 20 to 17 before the formula is read, giving (20 - 17) *
    // 100 = 300, a sure success; read earlier it would be 0. In the last row the turn is still 0
    // when read, so the odds are 0; had the attempt been counted first, they would be 100.
    const Case cases[] = {
        {"(20 - owner.health) * 100", ScrapOoze::SuccessBlockId, 1, 3},
        {"0", ScrapOoze::FailureBlockId, 0, 1},
        {"event.turn * 100", ScrapOoze::FailureBlockId, 0, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.probability);
        RelicLoot loot;
        EventRun run(loot.Stocked());
        run.DropRelics(EliteCommonBossRare);
        const auto evt = run.Start("ScrapOoze", {F("RelicProbability", test.probability), F("HealthDrop", "3")});
        Sys::Box turn;
        ASSERT_TRUE(evt->Get("turn", turn));
        EXPECT_EQ(turn.Get<std::int32_t>(), 0);
        const auto hits = run.raid.Listen<Raid::DamageAppliedEvent>();
        // Nothing is held here, so either common relic may come. The test therefore checks the
        // number gained and not which one.
        const auto relics = run.player->Relics().size();
        Draws draws(run);
        evt->OnChoice("Reach");
        EXPECT_EQ(evt->ChoicesBlockId(), test.block);
        EXPECT_EQ(run.player->Health(), 17);
        EXPECT_EQ(hits->size(), 1u);
        EXPECT_EQ(run.player->Relics().size() - relics, test.relics);
        // One draw for the odds, and on success two more for the relic, which makes 3.
        EXPECT_TRUE(draws.Made(test.draws));
        ASSERT_TRUE(evt->Get("turn", turn));
        EXPECT_EQ(turn.Get<std::int32_t>(), 1);
    }
}

TEST(EventScripts, DeadAdventurerFightsOnAWinningDrawAndFindsEachThingOnce)
{
    RelicLoot loot;
    {
        SCOPED_TRACE("probability 100");
        EventRun run(loot.Stocked());
        // Made before the event, because the start itself takes a draw: the fight's index is the
        // next number modulo 3, so it can be predicted here.
        Draws start(run);
        const std::int32_t fight = start.Peek() % 3;
        const auto evt = run.Start("DeadAdventurer", {F("FightProbability", "100")});
        EXPECT_TRUE(start.Made(1));
        Sys::Box value;
        ASSERT_TRUE(evt->Get("fight_idx", value));
        EXPECT_EQ(value.Get<std::int32_t>(), fight);
        // A second counter, made after the start, measures the search by itself.
        Draws draws(run);
        evt->OnChoice("Search");
        EXPECT_EQ(evt->ChoicesBlockId(), DeadAdventurer::FightBlockId);
        EXPECT_TRUE(draws.Made(1));
        ASSERT_TRUE(evt->Get("search_state", value));
        // The state is still 7 and the count 0: a search that ends in the fight finds nothing and
        // is not counted as a search.
        EXPECT_EQ(value.Get<std::int32_t>(), 7);
        ASSERT_TRUE(evt->Get("search_count", value));
        EXPECT_EQ(value.Get<std::int32_t>(), 0);
    }

    SCOPED_TRACE("probability 0");
    EventRun run(loot.Stocked());
    run.DropRelics(EliteCommonBossRare);
    const auto evt = run.Start("DeadAdventurer", {F("FightProbability", "0"), F("GatherSilverAmount", "8")});
    evt->OnChoice("Escape");
    // Escaping at the beginning leads to a results block and does not finish the event, so the
    // searches below can still be made on it.
    EXPECT_EQ(evt->ChoicesBlockId(), DeadAdventurer::EscapeResultsBlockId);
    const auto silver = run.Silver();
    const auto relics = run.player->Relics().size();
    Draws draws(run);
    std::vector<std::int32_t> blocks;
    for (int i = 0; i < 3; ++i) {
        evt->OnChoice("Search");
        blocks.push_back(evt->ChoicesBlockId());
    }
    // The order of the finds depends on the draws. Sorted, the blocks must be 3, 4 and 5, so each
    // find came up once whatever the order was.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{3, 4, 5}));
    // One of the three finds pays the 8 silver and one gives the relic, so the remaining one adds
    // neither.
    EXPECT_EQ(run.Silver() - silver, 8);
    EXPECT_EQ(run.player->Relics().size() - relics, 1u);
    // Two floats per search (the fight odds, the find) and two for the relic.
    EXPECT_TRUE(draws.Made(8));

    // Nothing is left to find: the search writes no block but still counts and draws.
    const auto counter = evt->ChoicesCounter();
    evt->OnChoice("Search");
    EXPECT_EQ(evt->ChoicesCounter(), counter);
    EXPECT_TRUE(draws.Made(2));
    Sys::Box value;
    ASSERT_TRUE(evt->Get("search_state", value));
    // The state went from 7 to 0 as the three things were found, while the count of 4 includes the
    // search that found nothing.
    EXPECT_EQ(value.Get<std::int32_t>(), 0);
    ASSERT_TRUE(evt->Get("search_count", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 4);
    evt->OnChoice("Escape");
    EXPECT_TRUE(evt->IsFinished());
}

// The fight of the event's index, as the battle's start gets it; a fight without its creature has
// no enemies. (The battle itself is the room's starter's business.)
TEST(EventScripts, DeadAdventurerFightStartsTheBattleOfItsIndex)
{
    struct Case {
        std::int32_t index;
        std::size_t creatures;
        std::int32_t upgrade;
    };
    // Index 0 asks for two creatures at upgrade 0 and index 1 for one at upgrade 3. Index 2 has an
    // amount of 4 but no creature, so its list is empty.
    for (const Case test : {Case{0, 2, 0}, Case{1, 1, 3}, Case{2, 0, 0}}) {
        SCOPED_TRACE(test.index);
        EventRun run;
        auto shards = run.raid.Asset<Res::TokenRewards>("Shards");
        const auto evt = run.Start("DeadAdventurer",
                                   {R("FightCreature0", run.rat), F("FightAmount0", "2"), F("FightUpgrade0", "0"),
                                    R("FightCreature1", run.rat), F("FightAmount1", "1"), F("FightUpgrade1", "3"),
                                    F("FightAmount2", "4"), R("PossibleShards", shards)});
        // Replaces the index drawn when the event started, so each case gets its own fight
        // whatever the draw was.
        evt->Set("fight_idx", Sys::Box::From(test.index));
        std::vector<Raid::EncounterInfo> infos;
        std::vector<Res::CreatureInfo> creatures;
        evt->SetBattleCallback([&](const std::shared_ptr<Raid::Player>& player, const Raid::EncounterInfo& info,
                                   std::vector<Res::CreatureInfo> made) {
            EXPECT_EQ(player, run.player);
            infos.push_back(info);
            // The list is moved out of the callback so that it can be checked after the choice has
            // returned.
            creatures = std::move(made);
        });
        evt->OnChoice("Fight");
        EXPECT_TRUE(evt->IsFinished());
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].Kinds.size(), 1u);
        EXPECT_EQ(infos[0].Kinds[0], Res::EBattleKind::DeadAdventurerEvent);
        EXPECT_EQ(infos[0].Tokens, shards);
        // No pack was among the variables, so the encounter has none.
        EXPECT_EQ(infos[0].RewardsPack, nullptr);
        ASSERT_EQ(creatures.size(), test.creatures);
        for (const auto& creature : creatures) {
            EXPECT_EQ(creature.Data, run.rat);
            EXPECT_EQ(creature.Upgrade, test.upgrade);
        }
    }
}

std::vector<std::string> CandidateNames(const Raid::Player& player)
{
    std::vector<std::string> names;
    // Without an open card dialog the cast gives null and the list stays empty, which fails
    // against the expected names instead of crashing.
    const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(player.CurrentDialog());
    if (dialog)
        for (const auto& entry : dialog->Candidates())
            names.push_back(entry.Card->Name());
    return names;
}

std::vector<std::string> DeckNames(const Raid::Player& player)
{
    std::vector<std::string> names;
    // The upgrade is part of the text, so "Strike+1" and "Strike+0" differ and one comparison
    // covers the cards, their order and their levels.
    for (const auto& card : player.Cards())
        names.push_back(card->Data()->Name() + "+" + std::to_string(card->Upgrade()));
    return names;
}

bool Pick(const Raid::Player& player, const std::shared_ptr<Raid::Player>& owner, std::size_t index)
{
    // The index counts in the whole deck and not in the dialog's candidates, and it must be within
    // the deck. With Strike and Wound offered, Wound is index 2.
    return owner->OnApplyCardDialog(
        Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{player.Cards()[index]->Id()}));
}

// The deck is Strike, Defend (unremovable) and Wound (not upgradable). Every choice offers the
// removable cards (Grow only the upgradable ones); a pick changes the deck and writes block 1, no
// pick goes back to the start. "Change" turns a card into one of the loot's other cards.
TEST(EventScripts, LivingWallForgetsChangesOrGrowsAPickedRemovableCard)
{
    struct Case {
        const char* choice;
        bool loot; // Bash and Cleave in the player's card loot
        std::vector<std::string> candidates;
        std::size_t pick;
        std::vector<std::string> deck; // "?" stands for the card the draw chose
        std::int32_t draws;
    };
    // "Change" without loot has nothing to change into: the deck stays as it was and nothing is
    // drawn, but the event still moves on. With loot, Strike leaves the front and the new card
    // goes to the end, for one draw.
    const Case cases[] = {
        {"Forget", false, {"Strike", "Wound"}, 2, {"Strike+0", "Defend+0"}, 0},
        {"Grow", false, {"Strike"}, 0, {"Strike+1", "Defend+0", "Wound+0"}, 0},
        {"Change", false, {"Strike", "Wound"}, 0, {"Strike+0", "Defend+0", "Wound+0"}, 0},
        {"Change", true, {"Strike", "Wound"}, 0, {"Defend+0", "Wound+0", "?"}, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.choice) + (test.loot ? " with loot" : ""));
        EventRun run([&test](RaidWorld::Raid& raid, Raid::PlayerCreationData& creation) {
            // Without loot the creation record is left as the fixture made it.
            if (!test.loot)
                return;
            Sys::Array<std::shared_ptr<Raid::PlayerCardInfo>> cards(2);
            const char* names[] = {"Bash", "Cleave"};
            for (std::size_t i = 0; i < 2; ++i) {
                cards[i] = Sys::MakeShared<Raid::PlayerCardInfo>();
                cards[i]->Item = raid.Asset<Res::Card>(names[i]);
            }
            creation.LootCards = cards;
        });
        const auto& player = run.player;
        // Or-ing keeps the upgrade flag, so Defend can still be upgraded by its flags. That "Grow"
        // does not offer it shows that removability is required there too.
        player->Cards()[1]->Data()->Flags = player->Cards()[1]->Data()->Flags | Res::ECardFlag::Unremovable;
        const auto evt = run.Start("LivingWall", {});

        evt->OnChoice(test.choice);
        EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::DialogBlockId);
        EXPECT_EQ(CandidateNames(*player), test.candidates);
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand()));
        EXPECT_EQ(evt->ChoicesBlockId(), LivingWall::StartBlockId);

        evt->OnChoice(test.choice);
        // Made after the dialog has opened a second time, so opening and the empty answer are
        // outside the count.
        Draws draws(run);
        // The draw picks an index into the two loot cards: an even number gives Bash, an odd one
        // Cleave. It is worked out for each case but matters where the expected deck contains "?".
        const std::string chosen = draws.Peek() % 2 == 0 ? "Bash+0" : "Cleave+0";
        EXPECT_TRUE(Pick(*player, player, test.pick));
        EXPECT_EQ(evt->ChoicesBlockId(), LivingWall::LeaveResultsBlockId);
        auto deck = test.deck;
        std::replace(deck.begin(), deck.end(), std::string("?"), chosen);
        EXPECT_EQ(DeckNames(*player), deck);
        EXPECT_TRUE(draws.Made(test.draws));
    }
}

// While an event's dialog waits, another dialog choice is refused: the choice the event keeps
// stays the one the open dialog answers to.
TEST(EventScripts, ADialogChoiceWaitsForTheOpenDialogsAnswer)
{
    EventRun run;
    const auto evt = run.Start("LivingWall", {});
    evt->OnChoice("Forget");
    TestSupport::LogCapture::Instance().Clear();
    // If this choice replaced the kept one, the answer to the open dialog would upgrade the picked
    // card instead of removing it.
    evt->OnChoice("Grow");
    EXPECT_EQ(RaidWorld::ErrorLines(),
              std::vector<std::string>{"Choice process failed (codename='Grow' event='EvLivingWall')"});
    EXPECT_EQ(evt->CurrentChoice(), "Forget");
    // The same choice is also readable as a property by name, and the refusal must leave that one
    // unchanged as well.
    Sys::Box choice;
    ASSERT_TRUE(evt->Get("choice", choice));
    EXPECT_EQ(choice.Get<std::string>(), "Forget");

    // After a load the open dialog still forgets.
    evt->Initialize(run.raid.root()->BContext());
    // Read before the pick, since afterwards index 0 is another card.
    const auto strike = run.player->Cards()[0]->Id();
    EXPECT_TRUE(Pick(*run.player, run.player, 0));
    EXPECT_EQ(run.player->FindCard(strike), nullptr);
}

// A price the player cannot pay is refused and buys nothing.
TEST(EventScripts, AnUnpaidPriceBuysNothing)
{
    struct Case {
        const char* script;
        const char* choice;
        Vars vars;
        // Tells when the payment fails: at the choice itself, or at the answer to the dialog that
        // the choice opened.
        bool dialog;
    };
    // The player has 100 silver, so a price of 101 is just out of reach.
    const Case cases[] = {
        {"TheCleric", "Heal", {F("HealSilverAmount", "101"), F("HealHealthAmount", "6")}, false},
        {"TheCleric", "Purify", {F("PurifySilverAmount", "101")}, true},
        {"WorldOfGoop", "Leave", {F("LeaveSilverAmount", "101")}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.script) + " " + test.choice);
        EventRun run;
        const auto& player = run.player;
        // At 10 health an unpaid heal of 6 would show up as 16 in the check below.
        player->ChangeStat(EStat::Health, -10, player, nullptr, true);
        const auto evt = run.Start(test.script, test.vars);
        const auto silver = run.Silver();
        TestSupport::LogCapture::Instance().Clear();
        evt->OnChoice(test.choice);
        if (test.dialog) {
            // The answer is accepted and closes the dialog without an error line. The failed
            // payment shows in the event going back to its start block with the card still in the
            // deck.
            EXPECT_TRUE(Pick(*player, player, 0));
            EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
        } else {
            // Without a dialog the failed payment makes the whole choice count as not handled,
            // which gives the same error line as an unknown codename.
            EXPECT_EQ(RaidWorld::ErrorLines(),
                      std::vector<std::string>{std::string("Choice process failed (codename='") + test.choice +
                                               "' event='Ev" + test.script + "')"});
        }
        EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::StartBlockId);
        EXPECT_EQ(run.Silver(), silver);
        EXPECT_EQ(player->Health(), 10);
        EXPECT_EQ(player->Cards().size(), 3u);
    }
}

} // namespace
} // namespace EventScriptsTest
