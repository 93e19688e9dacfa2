#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Raid/Logic/Events/Event.h"
#include "Raid/Logic/Events/EventScripts.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace EventScriptsTest {
namespace {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using Res::EStat;

using Vars = std::vector<std::shared_ptr<ScriptVar>>;
std::shared_ptr<ScriptVar> F(std::string name, std::string formula) { return ScriptVar::MakeFormula(name, formula); }
std::shared_ptr<ScriptVar> R(std::string name, std::shared_ptr<Platform::Logic::Resources::Resource> asset)
{
    return ScriptVar::MakeResource(name, std::move(asset));
}

// A joined player with 20 of 20 health, 100 silver (meta) and a run deck of two upgradable cards
// and one that is not; the tests give it events.
struct EventRun {
    EventRun()
    {
        player = raid.AddPlayer();
        proxy = raid.proxies->For(player->PlayerId());
        EXPECT_TRUE(raid.Send(player, RaidWorld::Raid::Join()));
        raid.Step();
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
        auto data = raid.Asset<Res::Event>("Ev" + script, script);
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        std::copy(vars.begin(), vars.end(), data->Variables->Variables.begin());
        return Tidewell::MakeObject<Raid::Event>(raid.core(), data, player, raid.root()->BContext());
    }

    // The silver the player holds: what the meta world paid is gone too, before the next sync of
    // the meta balances shows it.
    std::int32_t Silver() const
    {
        std::int32_t spent = 0;
        for (const auto& spend : proxy->spends)
            if (spend.currency == Common::Resources::ECurrency::Silver)
                spent += static_cast<std::int32_t>(spend.amount);
        return player->Silver() - spent;
    }

    RaidWorld::Raid raid;
    std::shared_ptr<Raid::Player> player;
    std::shared_ptr<RaidWorld::MetaProxy> proxy;
    std::shared_ptr<Res::Card> curse;
    std::shared_ptr<Res::Relic> idol;
    std::shared_ptr<Res::Creature> rat;
};

constexpr std::int32_t Finished = Raid::Event::FinishedBlockId;

// Every choice without a card dialog or a draw: what it changes on the player and where it leaves
// the event. The player starts each case at 10 of 20 health.
TEST(EventScripts, ChoicesApplyTheirCostsAndRewardsAndMoveTheEvent)
{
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
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.script) + " " + test.choice);
        EventRun run;
        const auto& player = run.player;
        player->ChangeStat(EStat::Health, -10, player, nullptr, true);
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
            return {};
        }();
        const auto evt = run.Start(test.script, vars);
        ASSERT_NE(evt->Script(), nullptr);
        const auto hits = run.raid.Listen<Raid::DamageAppliedEvent>();
        const auto health = player->Health();
        const auto healthMax = player->HealthMax();
        const auto silver = run.Silver();
        const auto cards = player->Cards().size();
        const auto relics = player->Relics().size();

        TestSupport::LogCapture::Instance().Clear();
        evt->OnChoice(test.choice);
        EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(evt->ChoicesBlockId(), test.block);
        EXPECT_EQ(player->Health() - health, test.health);
        EXPECT_EQ(player->HealthMax() - healthMax, test.healthMax);
        EXPECT_EQ(run.Silver() - silver, test.silver);
        EXPECT_EQ(player->Cards().size() - cards, test.cards);
        EXPECT_EQ(player->Relics().size() - relics, test.relics);
        EXPECT_EQ(hits->size(), test.hits);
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
    EXPECT_EQ(RaidWorld::ErrorLines(),
              std::vector<std::string>{"Choice process failed (codename='take' event='EvGoldenIdol')"});
    EXPECT_EQ(evt->ChoicesBlockId(), 0);
    const auto relics = run.player->Relics().size();
    evt->OnChoice("Take");
    EXPECT_EQ(run.player->Relics().size(), relics);
    EXPECT_EQ(evt->ChoicesBlockId(), 1);
}

TEST(EventScripts, TheAmountFixedAtTheStartIsTheOneTaken)
{
    EventRun run;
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
    EXPECT_EQ(run.Silver(), silver - 20 + 15);
}

TEST(EventScripts, ShiningLightUpgradesAtMostTheUpgradableCardsWithOneDrawEach)
{
    struct Case {
        const char* amount;
        std::int32_t upgraded;
        std::int32_t draws;
    };
    for (const Case test : {Case{"3", 2, 2}, Case{"1", 1, 1}, Case{"0", 0, 0}}) {
        SCOPED_TRACE(test.amount);
        EventRun run;
        const auto evt = run.Start("ShiningLight", {F("EnterUpgradeAmount", test.amount), F("EnterHealthAddon", "4")});
        const auto hits = run.raid.Listen<Raid::DamageAppliedEvent>();
        Sys::Random expected = dynamic_cast<Sys::Random&>(*run.raid.root()->Random());
        evt->OnChoice("Enter");
        EXPECT_EQ(evt->ChoicesBlockId(), 2);
        EXPECT_EQ(run.player->Health(), 16);
        EXPECT_EQ(hits->size(), 1u); // the health loss goes through the battle environment
        std::int32_t upgraded = 0;
        for (const auto& card : run.player->Cards())
            upgraded += card->Upgrade();
        EXPECT_EQ(upgraded, test.upgraded);
        for (std::int32_t i = 0; i < test.draws; ++i)
            (void)expected.Next();
        EXPECT_EQ(run.raid.root()->Random()->Next(), expected.Next());
    }
}

TEST(EventScripts, MushroomsFightStartsTheBattleOfItsCreatures)
{
    EventRun run;
    auto shards = run.raid.Asset<Res::TokenRewards>("Shards");
    auto pack = run.raid.Asset<Res::RewardsPack>("Pack");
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
    evt->SetBattleCallback([&asked](const std::shared_ptr<Raid::Player>&, const Raid::EncounterInfo& info,
                                    std::vector<Res::CreatureInfo> creatures) {
        asked.push_back({info, std::move(creatures)});
    });
    evt->OnChoice("Fight");
    EXPECT_TRUE(evt->IsFinished());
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
    asked.clear();
    empty->SetBattleCallback([&asked](const std::shared_ptr<Raid::Player>&, const Raid::EncounterInfo& info,
                                      std::vector<Res::CreatureInfo> creatures) {
        asked.push_back({info, std::move(creatures)});
    });
    empty->OnChoice("Fight");
    ASSERT_EQ(asked.size(), 1u);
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
    const Case cases[] = {
        {"TheCleric", "Purify", {F("PurifySilverAmount", "9")}, 2, -9, 0},
        {"WingStatue", "Pray", {F("PrayHealthAmount", "5")}, 1, 0, -5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        EventRun run;
        const auto& player = run.player;
        const auto evt = run.Start(test.script, test.vars);
        const auto silver = run.Silver();
        const auto health = player->Health();

        evt->OnChoice(test.choice);
        EXPECT_EQ(evt->ChoicesBlockId(), Raid::Event::DialogBlockId);
        EXPECT_EQ(evt->CurrentChoice(), test.choice);
        const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(player->CurrentDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Source(), evt);
        EXPECT_EQ(dialog->Item(), evt->Data());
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
        evt->Initialize(run.raid.root()->BContext());
        const auto picked = player->Cards()[1];
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{picked->Id()})));
        EXPECT_EQ(evt->ChoicesBlockId(), test.block);
        EXPECT_EQ(run.Silver() - silver, test.silver);
        EXPECT_EQ(player->Health() - health, test.health);
        ASSERT_EQ(player->Cards().size(), 2u);
        EXPECT_EQ(player->FindCard(picked->Id()), nullptr);

        // A dialog whose event was destroyed closes with a warning and changes nothing.
        evt->OnChoice(test.choice);
        evt->Destroy();
        auto& log = TestSupport::LogCapture::Instance();
        log.Clear();
        const auto left = player->Cards()[0];
        EXPECT_TRUE(player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{left->Id()})));
        EXPECT_EQ(player->CurrentDialog(), nullptr);
        EXPECT_EQ(player->Cards().size(), 2u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
    }
}

} // namespace
} // namespace EventScriptsTest
