// The raid data assets in the project's data format: what the tables register is what a data set
// file carries, so a written pack reads back into the same graph.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Platform/Configs/DataAssetFormat.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "RaidFixtures.h"

using namespace Raid::Resources;
using RaidTest::ArrayOf;
using RaidTest::Asset;

namespace {

// Builds an asset whose id is n in hexadecimal, padded to 32 digits; the buffer has one more place
// for the terminator. Each asset of a pack needs its own n, since references between assets are
// told apart by id.
template <class T>
std::shared_ptr<T> Named(const std::string& name, int n)
{
    auto asset = Asset<T>(name);
    char text[33];
    std::snprintf(text, sizeof text, "%032x", n);
    asset->SetGuid(std::string(text));
    return asset;
}

// The first member of that name, depth first.
const nlohmann::ordered_json* FindMember(const nlohmann::ordered_json& json, const std::string& name)
{
    // A member of the object itself is preferred to one nested deeper. The pointer returned refers
    // into the document passed in, which must outlive it.
    if (json.is_object() && json.contains(name))
        return &json.at(name);
    // Covers objects and arrays alike; iterating an object gives its values. A plain value has no
    // children and ends the search on this branch with null.
    if (json.is_structured())
        for (const auto& item : json)
            if (const auto* found = FindMember(item, name))
                return found;
    return nullptr;
}

} // namespace

// Builds a small raid whose assets point to one another, writes and reads it, then walks the new
// graph from its root. Pointer comparisons matter most here: an asset reached by two paths must be
// one object, not two equal ones.
TEST(RaidDataFormat, APackReadsBackIntoTheSameGraph)
{
    auto root = Named<DataRoot>("Raid", 1);
    auto card = Named<Card>("SwordCut", 2);
    card->EnergyCost = "1";
    card->Target = ETarget::Enemy;
    card->Rarity = Common::Resources::ERarity::Rare;
    card->Flags = ECardFlag::IsStrike | ECardFlag::Basic;
    card->Variables = Sys::MakeShared<Common::ScriptVars>(
        ArrayOf<std::shared_ptr<Common::ScriptVar>>({Common::ScriptVar::MakeInt("damage", 6)}));
    auto hero = Named<Hero>("Knight", 3);
    hero->Health = 80;
    hero->Turn = TurnOptions{5, 3, 10};
    // The hero refers to the same card that the root lists among its shared cards, so the reader
    // has to join both references.
    hero->StartingCards = ArrayOf<CardEntry>({{card, 5}});
    auto ability = Named<Ability>("BaseStrike", 4);
    auto creature = Named<Creature>("Rat", 5);
    creature->HealthMin = "10";
    creature->Kind = EBattleKind::Elite;
    auto entry = Sys::MakeShared<CreatureAbilityEntry>();
    entry->Intent = EIntent::AggressiveAttack;
    auto use = Sys::MakeShared<CreatureAbility>();
    use->Ability = ability;
    entry->Apply = ArrayOf<std::shared_ptr<CreatureAbility>>({use});
    // The path from creature to ability runs through a usage, an entry and a CreatureAbility.
    // These three have no id and are stored inside the creature; only the ability at the end is an
    // asset of its own.
    creature->UseByDefault = ArrayOf<CreatureAbilityUsage>({CreatureAbilityUsage{"bite", "0", "1", entry}});
    auto resurrect = Named<ResurrectOptions>("Resurrect", 6);
    resurrect->ResurrectPrice = ArrayOf<Common::Resources::PriceEntry>({Common::Resources::PriceEntry{}});
    resurrect->ResurrectPrice[0].Currency = Common::Resources::CurrencyEntry(Common::Resources::ECurrency::Gold);
    resurrect->ResurrectPrice[0].Amount = 50;
    auto pack = Named<CreaturesPack>("Rats", 7);
    CreatureSpawn spawn;
    spawn.Creature = creature;
    pack->Creatures = ArrayOf<CreatureSpawn>({spawn});
    pack->MaxAmount = 2;
    auto options = Named<SemiAutomaticEncounterGenerationOptions>("Level1Encounters", 8);
    auto encounter = Sys::MakeShared<EncounterEntry>();
    encounter->CreaturePacks = ArrayOf<std::shared_ptr<CreaturesPack>>({pack});
    options->EncountersNormal = ArrayOf<std::shared_ptr<EncounterEntry>>({encounter});
    options->MaxUpgradesCurveRange = {2, 4};
    // The default curves keep their keys: their step tangents are infinite and must survive.
    root->SharedCards = ArrayOf<std::shared_ptr<Card>>({card});
    root->AllHeroes = ArrayOf<std::shared_ptr<Hero>>({hero});
    root->AllCreatures = ArrayOf<std::shared_ptr<Creature>>({creature});
    root->ResurrectDefault = resurrect;
    root->RaidSilverDropModifier = 1.5f;

    // Positions matter below: 0 root, 1 card, 2 hero, 3 ability, 4 creature, 5 resurrect, 6 pack,
    // 7 options. The root stands first although it refers to assets after it, so references must
    // also resolve forwards.
    const std::vector<std::shared_ptr<Platform::Logic::Resources::Resource>> assets{
        root, card, hero, ability, creature, resurrect, pack, options};
    const auto text = Platform::Configs::DataAssetWriter::WritePack(assets);
    const auto read = Platform::Configs::DataAssetReader::Read(text, "raid.json");
    ASSERT_EQ(read.size(), assets.size());

    const auto readRoot = std::dynamic_pointer_cast<DataRoot>(read[0]);
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->RaidSilverDropModifier, 1.5f);
    // Never set above, so this checks that a default survives next to the changed silver modifier.
    EXPECT_EQ(readRoot->RaidTokenDropModifier, 1.0f);
    const auto readHero = readRoot->GetHeroByName("Knight");
    ASSERT_NE(readHero, nullptr);
    EXPECT_EQ(readHero->Turn.EnergyGain, 3);
    ASSERT_EQ(readHero->StartingCards.size(), 1u);
    const auto readCard = readRoot->GetCardByName("SwordCut");
    // Same pointer, not merely an equal card: the hero's deck and the root's lookup by name must
    // meet in one object.
    EXPECT_EQ(readHero->StartingCards[0].Card, readCard);
    EXPECT_EQ(readHero->StartingCards[0].Count, 5);
    ASSERT_NE(readCard, nullptr);
    EXPECT_EQ(readCard->Rarity, Common::Resources::ERarity::Rare);
    EXPECT_EQ(readCard->Flags, ECardFlag::IsStrike | ECardFlag::Basic);
    EXPECT_EQ(readCard->ColorType, ECardColorType::Dragon);
    ASSERT_NE(readCard->Item("damage"), nullptr);
    EXPECT_EQ(readCard->Item("damage")->Int, 6);

    const auto readCreature = readRoot->AllCreatures[0];
    EXPECT_EQ(readCreature->Kind, EBattleKind::Elite);
    const auto readEntry = readCreature->GetEntry(EUsageType::Default, 0);
    ASSERT_NE(readEntry, nullptr);
    EXPECT_EQ(readEntry->Intent, EIntent::AggressiveAttack);
    ASSERT_EQ(readEntry->Apply.size(), 1u);
    // Follows the whole nested path and ends at the ability asset itself.
    EXPECT_EQ(readEntry->Apply[0]->Ability, read[3]);

    ASSERT_NE(readRoot->ResurrectDefault, nullptr);
    EXPECT_EQ(readRoot->ResurrectDefault->MaxFreeResurrects, 1);
    ASSERT_EQ(readRoot->ResurrectDefault->ResurrectPrice.size(), 1u);
    EXPECT_EQ(readRoot->ResurrectDefault->ResurrectPrice[0].Amount, 50);

    const auto readOptions = std::dynamic_pointer_cast<SemiAutomaticEncounterGenerationOptions>(read[7]);
    ASSERT_NE(readOptions, nullptr);
    EXPECT_EQ(readOptions->MaxUpgradesCurveRange, (Sys::Vector2Int{2, 4}));
    // Compares with the curves still in memory, whose infinite tangents compare equal only if they
    // come back as infinity of the same sign.
    EXPECT_EQ(readOptions->MinCreaturesUpgrade, options->MinCreaturesUpgrade);
    EXPECT_EQ(readOptions->MaxCreaturesUpgrade, options->MaxCreaturesUpgrade);
    // A curve is stored as its keys, each with its four fields in this order.
    const auto document = nlohmann::ordered_json::parse(text);
    const auto* stored = FindMember(document, "MinCreaturesUpgrade");
    ASSERT_NE(stored, nullptr);
    // JSON has no number for infinity, so the tangents are stored as the string "Infinity" while
    // time and value stay numbers.
    EXPECT_EQ(stored->dump(), R"({"keys":[{"time":0.0,"value":1.0,"inTangent":"Infinity","outTangent":"Infinity"},)"
                              R"({"time":1.0,"value":1.0,"inTangent":"Infinity","outTangent":"Infinity"}]})");
    EXPECT_EQ(readOptions->CurveGenerationStep, 1);
    ASSERT_EQ(readOptions->EncountersNormal.size(), 1u);
    // Left untouched above; -1 is the default and must not turn into 0 on the way.
    EXPECT_EQ(readOptions->EncountersNormal[0]->OverwriteMinUpgrade, -1);
    EXPECT_EQ(readOptions->EncountersNormal[0]->CreaturePacks[0], read[6]);
    // The creature inside the pack's spawn is the one the root lists, which joins the two branches
    // of the graph.
    EXPECT_EQ(std::dynamic_pointer_cast<CreaturesPack>(read[6])->Creatures[0].Creature, readCreature);
    // Creatures() collects through the encounters and their packs, so this one result needs every
    // link from options to creature to be restored.
    EXPECT_EQ(readOptions->Creatures(), (std::vector<std::shared_ptr<Creature>>{readCreature}));
}
