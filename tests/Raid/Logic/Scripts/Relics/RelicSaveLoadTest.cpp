// Relic state lives in the raid world (the counter, the flags, the relic's variables), never in the
// script: a raid saved and loaded again rebuilds every relic script, which carries on from there.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/Relics/RelicFixture.h"
#include "Support/LogCapture.h"

namespace RelicsTest {
namespace {

using LoadedWorld = Tidewell::World<::Raid::Root>;

// A raid world with one joined player and two cards, used instead of the battle doubles because
// these tests need something that can be serialized. A test gives relics, changes their state,
// calls Reload and compares the copy with what it stored.
struct SavedRaid {
    SavedRaid()
    {
        RegisterTestRelics();
        RaidDoubles::RegisterEmptyScripts();
        player = raid.AddPlayer();
        auto strike = raid.Asset<Res::Card>("Strike");
        strike->Type = Res::ECardType::Attack;
        // A plain "2" makes the bottle's change visible later as text added to the formula.
        strike->EnergyCost = "2";
        card = player->Give(strike, 0, Res::ECardPriority::NotSet, false);
        player->Give(raid.Asset<Res::Card>("Defend"), 0, Res::ECardPriority::NotSet, false);
        EXPECT_TRUE(raid.Send(player, RaidWorld::Raid::Join()));
        raid.Step();
    }

    // The asset name and the script name are separate here, unlike in Fixture::Relic, so "Bottle"
    // can run the script "TestBottle".
    std::shared_ptr<Res::Relic> RelicData(const std::string& name, const std::string& script, const Vars& vars)
    {
        auto data = raid.Asset<Res::Relic>(name, script);
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        for (std::size_t i = 0; i < vars.size(); ++i)
            data->Variables->Variables[i] = vars[i];
        return data;
    }

    // The world saved in the binary form and loaded again, bound to the raid's services.
    std::unique_ptr<LoadedWorld> Reload(Tidewell::ISerializableWorld& world)
    {
        const auto& registry = ::Raid::Registry::Instance();
        // Saving and loading go through the same registry, options and manager.
        const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(
            world, registry, raid.manager.get(), &::Raid::Registry::Options());
        // Cleared between saving and loading, so the check for error lines below concerns the load
        // alone.
        TestSupport::LogCapture::Instance().Clear();
        auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<::Raid::Root>(
            registry, raid.manager.get(), saved,
            [this](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
                auto raidRoot = std::dynamic_pointer_cast<::Raid::Root>(root);
                // The loaded root gets the same manager, proxies and content as the first raid, so
                // the copy finds the very assets the test registered there.
                raidRoot->ConstructNoGenerate(raid.manager, raid.proxies, raid.content);
                raidRoot->RegisterCommands();
            },
            ::Raid::Registry::Options(), false);
        EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
        return loaded;
    }

    // Declared first and therefore destroyed last, after the player and card pointers into its
    // world. The tests declare their loaded worlds after the SavedRaid, so those go before the
    // services they share with it.
    RaidWorld::Raid raid;
    std::shared_ptr<Raid::Player> player;
    std::shared_ptr<Raid::DeckCard> card;
};

// The save is taken while the bottle's dialog is still open. The answer is given in the first
// copy, that copy is saved in turn, and the second copy must still know which card belongs to the
// bottle.
TEST(RelicSaveLoad, ADialogAnsweredAfterALoadBottlesItsCardsAndTheBottleOutlivesTheNextLoad)
{
    SavedRaid run;
    auto bottle = run.player->Give(
        run.RelicData("Bottle", "TestBottle", {F("Amount", "1"), F("EnergyCostChange", "1")}), 0, false, true);
    ASSERT_NE(bottle, nullptr);
    // Value is 1 while the dialog waits for its answer and drops to 0 once the card is chosen.
    EXPECT_EQ(bottle->Value(), 1);
    run.raid.Sync();

    auto loaded = run.Reload(run.raid.world);
    ASSERT_NE(loaded, nullptr);
    // The copy has its own objects, so the player and the card are looked up by id; run.player
    // still belongs to the first world.
    auto copy = loaded->Root()->FindPlayer(run.player->PlayerId());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Relics().size(), 1u);
    EXPECT_EQ(copy->Relics()[0]->Value(), 1);
    ASSERT_NE(copy->Relics()[0]->Script(), nullptr);
    const auto cardCopy = copy->FindCard(run.card->Id());
    ASSERT_NE(cardCopy, nullptr);
    EXPECT_TRUE(copy->OnApplyCardDialog(Raid::ApplyCardDialogCommand(Sys::Array<std::uint32_t>{cardCopy->Id()})));
    EXPECT_EQ(copy->Relics()[0]->Value(), 0);
    EXPECT_EQ(cardCopy->Priority(), Res::ECardPriority::High);
    // The change is appended to the cost formula as text: "2" with an EnergyCostChange of 1
    // becomes "2+1", not "3".
    EXPECT_EQ(cardCopy->EnergyCostParam(), "2+1");

    // The bottled cards are the relic's variable: losing the card after one more load loses it.
    auto again = run.Reload(*loaded);
    ASSERT_NE(again, nullptr);
    auto last = again->Root()->FindPlayer(run.player->PlayerId());
    ASSERT_EQ(last->Relics().size(), 1u);
    EXPECT_EQ(last->FindCard(run.card->Id())->EnergyCostParam(), "2+1");
    // With an Amount of 1 this was the bottle's whole content, so the relic leaves the player
    // along with the card.
    EXPECT_TRUE(last->RemoveCard(run.card->Id()));
    EXPECT_TRUE(last->Relics().empty());
}

TEST(RelicSaveLoad, CountersFlagsAndPlayerVariablesOfRelicsSurviveALoad)
{
    SavedRaid run;
    auto lament = run.player->Give(run.RelicData("Lament", "NeowsLament", {F("HealthMax", "1"), F("ActivateCount", "1")}),
                                   0, false, true);
    auto rose = run.player->Give(run.RelicData("Rose", "Rose", {F("Energy", "1"), F("Turn", "4")}), 0, false, true);
    run.player->Give(run.RelicData("Flowers", "Chrysanthemums", {F("CardDropPenalty", "2")}), 0, false, true);
    // Depletion and the count of 3 are set by hand. For Rose, 3 matches neither its Energy of 1
    // nor its Turn of 4, so a value copied from its variables would be noticed.
    lament->IsDepleted(true);
    rose->Value(3);
    run.raid.Sync();

    auto loaded = run.Reload(run.raid.world);
    ASSERT_NE(loaded, nullptr);
    auto copy = loaded->Root()->FindPlayer(run.player->PlayerId());
    ASSERT_EQ(copy->Relics().size(), 3u);
    // The test never sets this value; it was left by the pick-up. The relics keep the order in
    // which they were given, so index 0 is Lament, 1 is Rose and 2 is Flowers.
    EXPECT_EQ(copy->Relics()[0]->Value(), 1);
    EXPECT_TRUE(copy->Relics()[0]->IsDepleted());
    Sys::Box penalty;
    ASSERT_TRUE(copy->Get("CardDropPenalty", penalty));
    // The script stores the penalty negated, 2 as -2, and on the player instead of on the relic.
    EXPECT_EQ(penalty.Get<std::int32_t>(), -2);
    // A rebuilt script never runs its pick-up effect again.
    EXPECT_EQ(copy->Relics()[1]->Value(), 3);
    for (const auto& relic : copy->Relics())
        EXPECT_NE(relic->Script(), nullptr);
}

TEST(RelicSaveLoad, RunRelicVariablesSurviveALoadAndTheArtisanWritesItsAddonAgain)
{
    SavedRaid run;
    auto poison = run.player->Give(run.RelicData("Poison", "PoisonAttack", {F("Turns", "2")}), 0, false, true);
    auto pet = run.player->Give(run.RelicData("Pet", "SpawnPet", {}), 0, false, true);
    run.player->Give(run.RelicData("Artisan", "CampsiteArtisan", {F("Addon", "2")}), 0, false, true);
    // An empty array and, below, a zero are the values a serializer could mistake for unset ones;
    // after the load Get must still find both.
    poison->Set("Monsters", Sys::Box::From(Sys::Array<Raid::FighterPtr>()));
    pet->Set("pet_health", Sys::Box::From(std::int32_t{0}));
    pet->Set("pet_health_max", Sys::Box::From(std::int32_t{12}));
    run.player->Set("BonusSilverMul", Sys::Box::From(1.5f));
    // Overwrites the 2 the Artisan left at pick-up. A copy that merely restored the saved variable
    // would read 0, so the 2 expected at the end proves that the rebuilt script writes it again.
    run.player->Set("upgrade_activity_addon", Sys::Box::From(std::int32_t{0}));
    run.raid.Sync();

    auto loaded = run.Reload(run.raid.world);
    ASSERT_NE(loaded, nullptr);
    auto copy = loaded->Root()->FindPlayer(run.player->PlayerId());
    ASSERT_EQ(copy->Relics().size(), 3u);
    Sys::Box value;
    ASSERT_TRUE(copy->Relics()[0]->Get("Monsters", value));
    // The array is empty, so what counts is that the box still holds this element type after the
    // load.
    EXPECT_NE(value.TryGet<Sys::Array<Raid::FighterPtr>>(), nullptr);
    ASSERT_TRUE(copy->Relics()[1]->Get("pet_health", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 0);
    ASSERT_TRUE(copy->Relics()[1]->Get("pet_health_max", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 12);
    ASSERT_TRUE(copy->Get("BonusSilverMul", value));
    EXPECT_FLOAT_EQ(value.Get<float>(), 1.5f);
    ASSERT_TRUE(copy->Get("upgrade_activity_addon", value));
    EXPECT_EQ(value.Get<std::int32_t>(), 2);
}

} // namespace
} // namespace RelicsTest
