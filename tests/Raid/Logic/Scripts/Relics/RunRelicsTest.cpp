// The deck, dialog, loot and run relics: what each leaves on the raid player when obtained, after
// its battles and on the dungeon map.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Scripts/Relics/RelicFixture.h"
#include "Raid/Logic/Scripts/Relics/RunRelics.h"

namespace RelicsTest {
namespace {

using S = Res::EStat;

// Traces show the enum number: 1 is Health, 2 is HealthMax and 9 is Silver.
std::shared_ptr<ScriptVar> Stat(S stat) { return I("Stat", static_cast<std::int32_t>(stat)); }

// The relic as the player obtains it: given, applied.
std::shared_ptr<Raid::Relic> Obtain(Fixture& f, const std::string& script, const Vars& vars)
{
    // Draws on the same counter as Fixture::Relic, so the two ways of making relics can be mixed
    // without equal asset names.
    auto data = f.scene.Item<Res::Relic>(script + std::to_string(f.relicsMade++), script);
    data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
    for (std::size_t i = 0; i < vars.size(); ++i)
        data->Variables->Variables[i] = vars[i];
    // Going through Give runs the pick-up effect and puts the relic on the player, which
    // RemoveRelic, FindDialog and the dialog answers need.
    return f.player->Give(data, 0, false, true);
}

// Player health and maximum, set directly.
void Health(Fixture& f, std::int32_t health, std::int32_t max)
{
    // ChangeStatDirect takes a change and not a new value, so the difference is passed: going from
    // 50 to 40 means -10. The maximum goes first, so the health is then set against the new one.
    f.player->ChangeStatDirect(S::HealthMax, max - f.player->HealthMax(), nullptr, nullptr, false);
    f.player->ChangeStatDirect(S::Health, health - f.player->Health(), nullptr, nullptr, false);
}

// A variable the player lacks leaves the box empty, and TryGet then returns null; tests use that
// to show that a variable is absent.
Sys::Box Variable(Fixture& f, const char* name)
{
    Sys::Box value;
    f.player->Get(name, value);
    return value;
}

TEST(RunRelics, ObtainedRelicsChangeThePlayerOrLeaveItsVariables)
{
    // Both results of a pick-up: what the battle environment recorded, and the integer variables
    // left on the player for other systems to read.
    struct Case {
        const char* script;
        Vars vars;
        std::string trace;
        std::vector<std::pair<const char*, std::int32_t>> variables;
    };
    const Case cases[] = {
        {"StoneLion", {Stat(S::HealthMax), F("StatValue", "4")}, "player.2+4", {}},
        {"StoneRabbit", {Stat(S::Silver), F("StatValue", "30")}, "player.9+30", {}},
        // The doubles do not raise the maximum, so the heal is what 40 of 50 lacks.
        {"StoneDragon", {F("HealthMax", "5")}, "player.2+5 player.1+10", {}},
        {"UncommonShardLuck", {F("Value", "3")}, "", {{"UncommonTokenBonusWeight", 3}}},
        {"RareShardLuck", {F("Value", "4")}, "", {{"RareTokenBonusWeight", 4}}},
        {"EpicShardLuck", {F("Value", "5")}, "", {{"EpicTokenBonusWeight", 5}}},
        {"RelicAscendant", {F("AmountRelics", "2"), F("BonusUpgrades", "1")}, "",
         {{"relics_with_bonus_upgrades", 2}, {"relic_bonus_upgrades", 1}}},
        {"EmpoweredProwess", {F("AmountPotions", "3"), F("BonusUpgrades", "2")}, "",
         {{"potions_with_bonus_upgrades", 3}, {"potion_bonus_upgrades", 2}}},
        {"CampsiteArtisan", {F("Addon", "1")}, "", {{"upgrade_activity_addon", 1}}},
    };
    for (const auto& c : cases) {
        Fixture f;
        Health(f, 40, 50);
        // Drops anything recorded while setting up, so the next trace belongs to the pick-up
        // alone.
        f.Trace();
        ASSERT_NE(Obtain(f, c.script, c.vars), nullptr) << c.script;
        EXPECT_EQ(f.Trace(), c.trace) << c.script;
        for (const auto& [name, value] : c.variables) {
            const Sys::Box stored = Variable(f, name);
            // Checks presence and type before Get, so a missing variable is reported with the
            // script and its name.
            ASSERT_NE(stored.TryGet<std::int32_t>(), nullptr) << c.script << " " << name;
            EXPECT_EQ(stored.Get<std::int32_t>(), value) << c.script << " " << name;
        }
    }

    // The flag stays after the relic is gone.
    Fixture f;
    // MarkOfTheBloom sets a player flag at pick-up, and removing the relic does not undo it; a
    // relic that leaves a variable can behave differently, as HoledCoin does below.
    auto bloom = Obtain(f, "MarkOfTheBloom", {});
    f.player->RemoveRelic(bloom);
    EXPECT_TRUE((f.player->Flags() & Raid::EPlayerFlags::DisableHealing) != Raid::EPlayerFlags::None);
}

TEST(RunRelics, AfterEveryBattleTheyHealOrRaiseStatsByThePlayersHealth)
{
    struct Case {
        const char* script;
        Vars vars;
        std::int32_t health;
        std::string trace;
    };
    // The maximum is 50 in all rows, so the health column decides. ArchonsFeather raises the
    // maximum and heals without an activation, SimpleBand heals at 49 and YellowBand stays quiet
    // at 50. For Waterskin 25 of 50 is 50 percent and passes, while 26 is 52 percent and does not.
    const Case cases[] = {
        {"ArchonsFeather", {Stat(S::HealthMax), F("StatValue", "1"), F("HealAmount", "3")}, 50,
         "player.2+1 player.1+3"},
        {"SimpleBand", {Stat(S::Health), F("StatValue", "2")}, 49, "act(player) player.1+2"},
        {"YellowBand", {Stat(S::Health), F("StatValue", "2")}, 50, ""},
        // Exactly half counts.
        {"Waterskin", {F("PercentOfHealth", "50"), F("HealAmount", "4")}, 25, "act(player) player.1+4"},
        {"Waterskin", {F("PercentOfHealth", "50"), F("HealAmount", "4")}, 26, ""},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Set before the relic is given, so it never sees the player's starting health.
        Health(f, c.health, 50);
        Obtain(f, c.script, c.vars);
        f.StartBattle();
        // Clears whatever the pick-up and the battle start recorded; the expected traces hold the
        // effects of the battle's end.
        f.Trace();
        f.EndBattle();
        EXPECT_EQ(f.Trace(), c.trace) << c.script << " at " << c.health;
    }

    // A player without a maximum health has no share of it to compare.
    Fixture f;
    // With 0 of 0 a comparison by products would hold, as 0 * 100 is not above 50 * 0, so the
    // script has to treat a zero maximum on its own.
    Health(f, 0, 0);
    Obtain(f, "Waterskin", {F("PercentOfHealth", "50"), F("HealAmount", "4")});
    f.StartBattle();
    f.Trace();
    f.EndBattle();
    EXPECT_EQ(f.Trace(), "");
}

TEST(RunRelics, SilverBonusesAndTheRelicPenaltyAreLeftForTheLoot)
{
    Fixture f;
    Obtain(f, "SilverToad", {F("Value", "50")});
    // A Chance of 100 takes the luck out of the roll, so the battle kind alone decides whether the
    // penalty appears.
    auto coin = Obtain(f, "HoledCoin", {F("Chance", "100")});
    f.StartBattle();
    // The toad's Value is a percentage on top of the normal amount: 50 gives 1 + 50 / 100 = 1.5.
    // It is already there at the battle start, before any loot.
    EXPECT_FLOAT_EQ(Variable(f, "BonusSilverMul").Get<float>(), 1.5f);
    EXPECT_EQ(Variable(f, "RelicDropPenalty").TryGet<std::int32_t>(), nullptr); // a normal battle
    f.EndBattle();
    f.StartBattle(Res::EBattleKind::Elite);
    // The elite battle leaves a penalty of 1 that outlasts the battle's end; it goes when the coin
    // is removed.
    EXPECT_EQ(Variable(f, "RelicDropPenalty").Get<std::int32_t>(), 1);
    f.EndBattle();
    f.player->RemoveRelic(coin);
    EXPECT_EQ(Variable(f, "RelicDropPenalty").TryGet<std::int32_t>(), nullptr);

    // A failed roll stores 0, which turns off the toad's bonus of the same battle.
    Obtain(f, "LootMagnet", {F("Probability", "0"), F("BonusSilverMultiplier", "150")});
    f.StartBattle();
    f.EndBattle();
    EXPECT_FLOAT_EQ(Variable(f, "BonusSilverMul").Get<float>(), 0.0f);

    // A second fixture without the toad, so the multiplier can come from the magnet alone. Its 150
    // is the whole factor, 150 / 100 = 1.5, while the toad's 50 is added to 1.
    Fixture g;
    Obtain(g, "LootMagnet", {F("Probability", "100"), F("BonusSilverMultiplier", "150")});
    g.StartBattle();
    g.EndBattle();
    EXPECT_FLOAT_EQ(Variable(g, "BonusSilverMul").Get<float>(), 1.5f);
}

TEST(RunRelics, DeckDialogsRemoveAndCopyTheChosenCards)
{
    Fixture f;
    // Gives the player a card with this cost formula. The deck keeps the order of giving, which
    // the index checks below rely on.
    const auto card = [&f](const std::string& name, const char* cost) {
        auto data = f.scene.Item<Res::Card>(name);
        data->Type = Res::ECardType::Attack;
        data->EnergyCost = cost;
        return f.player->Give(data, 0, Res::ECardPriority::NotSet, false);
    };
    auto strike = card("Strike", "1");
    auto bash = card("Bash", "2");
    auto zero = card("Zero", "0");
    // Owned before any card leaves the deck, so that the removals made by the book reach it; its
    // own pick-up trace is thrown away on the next line.
    Obtain(f, "Leech", {Stat(S::HealthMax), F("StatValue", "2")});
    f.Trace();

    // Answers the open dialog of a relic with these card ids and returns the ids it had offered.
    // They are collected before the answer is applied. The maximum of 2 is fixed in here, so the
    // helper suits relics that let the player pick two cards.
    const auto answer = [&f](const std::shared_ptr<Raid::Relic>& relic, std::vector<std::uint32_t> ids) {
        const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(f.player->FindDialog(*relic));
        // An ASSERT can't be used in a lambda that returns a value, so the null case is reported
        // here and then left with an empty list.
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return std::vector<std::uint32_t>{};
        std::vector<std::uint32_t> offered;
        for (const auto& entry : dialog->Candidates())
            offered.push_back(entry.Id);
        EXPECT_EQ(dialog->AmountMax(), 2);
        Sys::Array<std::uint32_t> chosen(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            chosen[i] = ids[i];
        EXPECT_TRUE(f.player->OnApplyCardDialog(Raid::ApplyCardDialogCommand(std::move(chosen))));
        return offered;
    };

    // Copies cost one less, never below 0 (a cost-0 copy keeps its formula).
    auto mirror = Obtain(f, "Mirror", {F("Count", "2"), F("EnergyCostReduce", "1")});
    // All three cards are offered, the cost-0 one included. The two copies go to the end of the
    // deck in the order chosen, bash at index 3 and zero at index 4.
    EXPECT_EQ(answer(mirror, {bash->Id(), zero->Id()}),
              (std::vector<std::uint32_t>{strike->Id(), bash->Id(), zero->Id()}));
    ASSERT_EQ(f.player->Cards().size(), 5u);
    EXPECT_EQ(f.player->Cards()[3]->Data(), bash->Data());
    // Bash costs 2, less the reduction of 1.
    EXPECT_EQ(f.player->Cards()[3]->EnergyCostParam(), "1");
    EXPECT_EQ(f.player->Cards()[4]->EnergyCostParam(), "0");
    EXPECT_FALSE(f.player->Cards()[4]->IsEnergyCostModified());
    EXPECT_EQ(f.Trace(), "act(player)");

    // Every card the book removes costs the leech its stat.
    auto book = Obtain(f, "BlackBook", {F("RemoveAmount", "2")});
    // The originals of strike and zero go, which takes the deck from 5 cards to 3. The book
    // activates once, and the leech then takes its 2 maximum health back for each card, so its
    // loss appears twice.
    answer(book, {strike->Id(), zero->Id()});
    EXPECT_EQ(f.player->Cards().size(), 3u);
    EXPECT_EQ(f.Trace(), "act(player) player.2+-2 player.2+-2");
}

TEST(RunRelics, BottlesTakeTheirCardType)
{
    // Pairs a bottle script with the one card type its dialog may offer.
    struct Row {
        const char* script;
        Res::ECardType type;
    };
    for (const Row row : {Row{"Magnet", Res::ECardType::Attack}, Row{"ObsidianStone", Res::ECardType::Power},
                          Row{"YoYo", Res::ECardType::Skill}}) {
        Fixture f;
        // Ids of the cards of the wanted type. The player gets one card of each of three types, so
        // the comparison fails both when the right card is absent and when a wrong one is offered.
        std::vector<std::uint32_t> ofType;
        for (const auto type : {Res::ECardType::Attack, Res::ECardType::Skill, Res::ECardType::Power}) {
            auto data = f.scene.Item<Res::Card>("Card" + std::to_string(static_cast<int>(type)));
            data->Type = type;
            const auto card = f.player->Give(data, 0, Res::ECardPriority::NotSet, false);
            if (type == row.type)
                ofType.push_back(card->Id());
        }
        auto relic = Obtain(f, row.script, {F("Amount", "1"), F("EnergyCostChange", "1")});
        const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(f.player->FindDialog(*relic));
        ASSERT_NE(dialog, nullptr) << row.script;
        std::vector<std::uint32_t> offered;
        for (const auto& entry : dialog->Candidates())
            offered.push_back(entry.Id);
        EXPECT_EQ(offered, ofType) << row.script;
    }
}

TEST(RunRelics, LuckyCoinPaysAtTheFirstStallAfterEachDescent)
{
    Fixture f;
    auto coin = Obtain(f, "LuckyCoin", {Stat(S::Silver), F("StatValue", "5")});
    // One stall object serves all visits, so what pays again is the descent and not a new stall.
    auto stall = Tidewell::MakeObject<Raid::DungeonStallActivity>(f.scene.world.Stub(), nullptr);
    // Moves the player on the map and returns what the coin did. A stall is announced by an
    // incoming activity, a passage by an executed action, so the script has to listen to both
    // events.
    const auto reach = [&](Res::ELocation what) {
        if (what == Res::ELocation::DungeonStall) {
            auto evt = Sys::MakeShared<Raid::ActivityIncomingEvent>(f.player);
            evt->Activity = stall;
            f.Post(evt);
        } else {
            auto evt = Sys::MakeShared<Raid::ActionExecuteEvent>(f.player);
            evt->Action = what;
            f.Post(evt);
        }
        return f.Trace();
    };
    using L = Res::ELocation;
    // The first stall pays 5 silver and the second nothing. Going up does not ready the coin
    // again, so the third stall stays unpaid too; going down does.
    EXPECT_EQ(reach(L::DungeonStall), "act(player) player.9+5");
    EXPECT_EQ(reach(L::DungeonStall), "");
    EXPECT_EQ(reach(L::PassageUp), "");
    EXPECT_EQ(reach(L::DungeonStall), "");
    // Three stalls were reached by now, the paying one included, and the passage up added nothing.
    EXPECT_EQ(coin->Value(), 3);
    EXPECT_EQ(reach(L::PassageDown), "");
    EXPECT_EQ(reach(L::DungeonStall), "act(player) player.9+5");
}

TEST(RunRelics, BagOfHoldingOffersLootCardsAtMostAtTheirMaximumUpgrade)
{
    // Makes a common loot card with its own upgrade limit.
    const auto info = [](const std::string& name, std::int32_t maxUpgrade) {
        auto card = Sys::MakeShared<Res::Card>();
        card->SetName(name);
        card->SetGuid(Sys::Guid::NewGuid());
        card->Rarity = Common::Resources::ERarity::Common;
        card->MaxUpgrade = maxUpgrade;
        auto made = Sys::MakeShared<Raid::PlayerCardInfo>();
        made->Item = card;
        return made;
    };
    Raid::PlayerCreationData data;
    // One limit lies below the relic's Level of 5 and one above it: Cleave comes at min(5, 2) = 2
    // and Anger at min(5, 9) = 5.
    data.LootCards = {info("Cleave", 2), info("Anger", 9)};
    // Drop options with rates for a single battle kind, where Common is the sole rarity and cards
    // are the sole category, so chance can't lead to anything but a common card.
    const auto drops = [](Res::EBattleKind kind) {
        auto cards = Sys::MakeShared<Res::CardsDropOptions>();
        cards->DropRates = {Res::DropRateT<Sys::Array<Res::ItemDropRate>>{
            kind, Sys::Array<Res::ItemDropRate>{Res::ItemDropRate{Common::Resources::ERarity::Common, 1.0f}}}};
        auto options = Sys::MakeShared<Res::LootDropOptions>();
        options->Categories = {Res::CategoryDropRate{cards, 1.0f}};
        return options;
    };
    const Vars vars = {F("Amount", "2"), F("Level", "5")};

    // Outside a battle the Normal rates count.
    Fixture f(data);
    // Has to be in place before the relic is given, because the dialog and its candidates are made
    // during the pick-up.
    f.scene.env->drop = drops(Res::EBattleKind::Normal);
    auto bag = Obtain(f, "BagOfHolding", vars);
    const auto dialog = std::dynamic_pointer_cast<Raid::CardDialog>(f.player->FindDialog(*bag));
    ASSERT_NE(dialog, nullptr);
    std::vector<std::pair<std::uint32_t, std::int32_t>> offered;
    std::string anger;
    for (const auto& entry : dialog->Candidates()) {
        // Stores how far each upgrade is from the expected one. Both cards then give 0, and the
        // comparison holds in whichever order they were drawn, with ids 1 and 2.
        offered.emplace_back(entry.Id, entry.Card->Name() == "Cleave" ? entry.Upgrade - 2 : entry.Upgrade - 5);
        if (entry.Card->Name() == "Anger")
            anger = std::to_string(entry.Id);
    }
    EXPECT_EQ(offered, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{1, 0}, {2, 0}}));
    f.Trace();
    // The id is kept as text so that an empty string can mean that Anger was not offered.
    ASSERT_FALSE(anger.empty());
    EXPECT_TRUE(f.player->OnApplyCardDialog(
        Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{static_cast<std::uint32_t>(std::stoul(anger))})));
    // The deck was empty before, so a single card means that the candidate left unchosen was not
    // added.
    ASSERT_EQ(f.player->Cards().size(), 1u);
    EXPECT_EQ(f.player->Cards()[0]->Data()->Name(), "Anger");
    EXPECT_EQ(f.player->Cards()[0]->Upgrade(), 5);
    EXPECT_EQ(f.Trace(), "act(player)");

    // No rates for the battle kind, or no options at all: no dialog.
    for (const bool withOptions : {true, false}) {
        // The first round has rates for elite battles alone, and the second no options at all; the
        // player is outside a battle in both.
        Fixture g(data);
        if (withOptions)
            g.scene.env->drop = drops(Res::EBattleKind::Elite);
        auto none = Obtain(g, "BagOfHolding", vars);
        EXPECT_EQ(g.player->FindDialog(*none), nullptr);
        // Nothing waits for an answer, so the relic's Value stays at 0.
        EXPECT_EQ(none->Value(), 0);
    }
}

TEST(RunRelics, RedChestRaisesEachUpgradableCardOnceAtMost)
{
    Fixture f;
    const auto card = [&f](const std::string& name, Res::ECardFlag flags) {
        auto data = f.scene.Item<Res::Card>(name);
        // UnlimRaidUpgrades is what makes a card upgradable in this test; Wound gets no flag and
        // has to stay at 0.
        data->Flags = flags;
        return f.player->Give(data, 0, Res::ECardPriority::NotSet, false);
    };
    auto first = card("Strike", Res::ECardFlag::UnlimRaidUpgrades);
    auto second = card("Defend", Res::ECardFlag::UnlimRaidUpgrades);
    auto fixed = card("Wound", Res::ECardFlag::None);
    f.Trace();
    // UpgradeAmount asks for 5 upgrades while two cards can take one. Each of them gets a single
    // upgrade and the other three are dropped, not stacked on the same cards.
    Obtain(f, "RedChest",
           {F("PotionAmount", "2"), F("SilverAmount", "10"), F("HealthMax", "3"), F("CardAmount", "2"),
            F("UpgradeAmount", "5")});
    // Without drop options no potion or card comes.
    EXPECT_EQ(f.Trace(), "act(player) player.9+10 player.2+3");
    EXPECT_EQ(f.player->Cards().size(), 3u);
    EXPECT_EQ(first->Upgrade(), 1);
    EXPECT_EQ(second->Upgrade(), 1);
    EXPECT_EQ(fixed->Upgrade(), 0);
}

} // namespace
} // namespace RelicsTest
