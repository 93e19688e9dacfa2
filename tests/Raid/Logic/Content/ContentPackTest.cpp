// The sample content pack (content/) loads through the data-asset reader the way a data set does,
// its links all land, and the raid reaches what it starts from: the hero's deck, the creatures
// and the encounters. The builder tests build their own fixtures with round-trips as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Raid/Logic/Events/EventScripts.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"
#include "Shared/Base/Sys/Random/Random.h"

using namespace Raid::Resources;
using Platform::Logic::Resources::Resource;

namespace {

// Built during static initialisation, which is early enough because LoadPack first runs from
// inside a test.
const std::string PackFolder = std::string(VM_SOURCE_DIR) + "/content/Raid";

// One loaded pack. The assets keep the order the reader returned them in, and root is a second
// pointer to the first of them, cast to DataRoot. It stays null when the pack is empty or starts
// with another type, so the tests assert on it before they use it. The texts are stored one per
// document, in loading order.
struct LoadedPack {
    std::vector<std::shared_ptr<Resource>> assets;
    std::shared_ptr<DataRoot> root;
    // The raw text of every document, for checks on what the files say.
    std::vector<std::string> texts;

    // Picks assets by dynamic cast, so an asset of a class derived from T is included as well. The
    // result keeps the pack's order and shares ownership with it.
    template <class T>
    std::vector<std::shared_ptr<T>> OfType() const
    {
        std::vector<std::shared_ptr<T>> result;
        for (const auto& asset : assets)
            if (auto typed = std::dynamic_pointer_cast<T>(asset))
                result.push_back(std::move(typed));
        return result;
    }
    template <class T>
    std::shared_ptr<T> Named(const std::string& name) const
    {
        // The type filter comes before the name, so assets of unrelated types may share a name.
        // Among several matches the first in pack order wins, and no match gives null. The
        // temporary vector lives until the loop ends, and the returned pointer is a copy that
        // outlives it.
        for (const auto& asset : OfType<T>())
            if (asset->Name() == name)
                return asset;
        return nullptr;
    }
};

// As a data set loads: Config.asset first, then the other documents in ordinal name order.
LoadedPack LoadPack()
{
    LoadedPack pack;
    Platform::Configs::DataAssetReader reader;
    std::vector<std::string> files = Sys::Directory::GetFiles(PackFolder, Sys::SearchOption::AllDirectories);
    // The extension is compared with its dot and in exact case, so a file ending in ".ASSET" would
    // be left out.
    std::erase_if(files, [](const std::string& f) { return Sys::Path::GetExtension(f) != ".asset"; });
    // The order matters because root is taken from the first asset loaded. The stable form moves
    // Config.asset to the front and keeps the order GetFiles gave the rest, where std::partition
    // could shuffle them.
    std::stable_partition(files.begin(), files.end(),
                          [](const std::string& f) { return Sys::Path::GetFileName(f) == "Config.asset"; });
    for (const auto& file : files) {
        pack.texts.push_back(Sys::File::ReadAllText(file));
        reader.AddDocument(pack.texts.back(), Sys::Path::GetFileName(file));
    }
    // Load runs once, after the last document is added, so the result is a single list of assets
    // across all files.
    pack.assets = reader.Load();
    // Calling front() on an empty vector is undefined, hence the check. An empty pack leaves root
    // null, and the tests then stop at their first assertion.
    if (!pack.assets.empty())
        pack.root = std::dynamic_pointer_cast<DataRoot>(pack.assets.front());
    return pack;
}

// Loads the pack on first use and shares it between the tests of this file. The reference is
// const, but the asset pointers inside still allow writes, so a test must not change an asset:
// later tests would see the change. If loading throws, the static stays uninitialised and the next
// test tries again.
const LoadedPack& Pack()
{
    static const LoadedPack pack = LoadPack();
    return pack;
}

} // namespace

TEST(ContentPack, LoadsIntoADataRootAndEveryReferenceLands)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr) << "the first asset of Config.asset is the raid's DataRoot";

    // The reader already refuses an unknown GUID; this also catches a GUID-shaped text in a
    // field the reader does not treat as a link, and assets nothing points at (a forgotten link).
    std::set<std::string> known;
    // insert() reports false in .second when the GUID is already in the set, so this line also
    // fails on two assets with the same GUID.
    for (const auto& asset : pack.assets)
        EXPECT_TRUE(known.insert(asset->Guid().ToString("N")).second) << asset->Name();
    std::map<std::string, int> uses;
    // Matches a quoted run of exactly 32 hex digits. Group 1 takes part only when the "$guid" key
    // stands directly before the value, which marks an asset's own GUID. As the match then starts
    // at the key's opening quote, it consumes the value too, and the same digits are not found
    // again as a reference.
    const std::regex guidValue(R"re("(\$guid"\s*:\s*)?"?([0-9a-fA-F]{32})")re");
    for (const auto& text : pack.texts) {
        for (std::sregex_iterator it(text.begin(), text.end(), guidValue), end; it != end; ++it) {
            // An asset stating its own GUID is not a use of it. Without this skip every asset
            // would count as referenced and the check at the end could not fail.
            if ((*it)[1].matched)
                continue;
            std::string guid = (*it)[2].str();
            // The set holds GUIDs as ToString("N") writes them, in lower case, so a GUID typed
            // with capitals in a file has to be folded before the lookup.
            std::transform(guid.begin(), guid.end(), guid.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_TRUE(known.contains(guid)) << "no asset has the GUID " << guid;
            ++uses[guid];
        }
    }
    // Entry points: the root, and the levels a dungeon will name once dungeons exist.
    const std::set<std::string> entryPoints{"Config", "Level1", "Level2"};
    for (const auto& asset : pack.assets) {
        if (entryPoints.contains(asset->Name()))
            continue;
        // For a GUID never seen, operator[] inserts a zero, and 0 > 0 fails as intended. The count
        // says how often a GUID is named in the texts, not whether the root reaches the asset.
        EXPECT_GT(uses[asset->Guid().ToString("N")], 0) << asset->Name() << " is referenced by nothing";
    }
}

TEST(ContentPack, TheHeroStartsWithItsDeckRelicAndPotion)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr);
    const auto hero = pack.root->GetHeroByName("Knight");
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hero->Health, 0);
    EXPECT_GT(hero->Turn.DrawCardsAmount, 0);
    EXPECT_GT(hero->Turn.EnergyGain, 0);

    ASSERT_FALSE(hero->StartingCards.empty());
    const auto known = pack.root->GetDefaultKnownCards(*hero, 0);
    int deckSize = 0;
    for (const auto& entry : hero->StartingCards) {
        ASSERT_NE(entry.Card, nullptr);
        EXPECT_GT(entry.Count, 0) << entry.Card->Name();
        EXPECT_TRUE(known.ContainsKey(entry.Card)) << entry.Card->Name() << " is not among the hero's known cards";
        EXPECT_FALSE(entry.Card->ScriptType.empty()) << entry.Card->Name();
        EXPECT_FALSE(entry.Card->EnergyCost.empty()) << entry.Card->Name();
        // The deck is the sum of the counts, not the number of entries: two entries of five cards
        // each would give the 10 expected below.
        deckSize += entry.Count;
    }
    EXPECT_EQ(deckSize, 10);
    // Compares pointers, so the lookup by name must give the very object the deck links to, not an
    // equal copy. It also fixes Strike as the first entry of the starting deck.
    EXPECT_EQ(pack.root->GetCardByName("Strike"), hero->StartingCards[0].Card);

    // An assertion rather than an expectation, because the next line indexes the first element.
    ASSERT_EQ(hero->StartingRelics.size(), 1u);
    EXPECT_EQ(pack.root->GetRelicByName(*hero, "Whetstone"), hero->StartingRelics[0]);
    ASSERT_EQ(hero->StartingPotions.size(), 1u);
    EXPECT_EQ(pack.root->GetPotionByName(*hero, "HealingDraught"), hero->StartingPotions[0]);
    EXPECT_TRUE(pack.root->GetDefaultKnownPotions(*hero, 0).ContainsKey(hero->StartingPotions[0]));
}

TEST(ContentPack, CreaturesAnnounceTheirUsesAndApplyNamedAbilities)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr);
    ASSERT_FALSE(pack.root->AllCreatures.empty());
    for (const auto& creature : pack.root->AllCreatures) {
        ASSERT_NE(creature, nullptr);
        SCOPED_TRACE(creature->Name());
        EXPECT_FALSE(creature->HealthMin.empty());
        EXPECT_FALSE(creature->UseByDefault.empty());
        // The two lists differ in shape: UseBefore holds the entries themselves, while
        // UseByDefault holds named usages whose entry is fetched through GetEntry. Gathering both
        // in one vector lets the loop below check them by the same rules.
        std::vector<std::shared_ptr<CreatureAbilityEntry>> entries(creature->UseBefore.begin(), creature->UseBefore.end());
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(creature->UseByDefault.size()); ++i) {
            EXPECT_FALSE(creature->UseByDefault[i].Name.empty());
            entries.push_back(creature->GetEntry(EUsageType::Default, i));
        }
        for (const auto& entry : entries) {
            ASSERT_NE(entry, nullptr);
            EXPECT_NE(entry->Intent, EIntent::None);
            ASSERT_FALSE(entry->Apply.empty());
            for (const auto& use : entry->Apply) {
                ASSERT_NE(use, nullptr);
                ASSERT_NE(use->Ability, nullptr);
                // Script classes come with later work: the name is there, nothing resolves it yet.
                EXPECT_FALSE(use->Ability->ScriptType.empty());
            }
        }
    }
    // A use's own variables are found through the entry; a buff handed over names a base buff.
    const auto brute = pack.Named<Creature>("GoblinBrute");
    ASSERT_NE(brute, nullptr);
    const auto before = brute->GetEntry(EUsageType::Appear, 0);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->Apply[0]->Item("Buff"), nullptr);
    // The variable holds a link to the buff asset, compared by identity. The index ties this to
    // the order of BaseBuffs in the root document, so reordering that list means changing the
    // index here.
    EXPECT_EQ(before->Apply[0]->Item("Buff")->Object, pack.root->BaseBuffs[1]);
    ASSERT_NE(pack.Named<Creature>("Rat"), nullptr);
    const auto bite = pack.Named<Creature>("Rat")->GetEntry(EUsageType::Default, 0);
    ASSERT_NE(bite, nullptr);
    ASSERT_NE(bite->Apply[0]->Item("Damage"), nullptr);
    // The number is read as text in this pack, so the check goes through String. The fixture at
    // the end of the file makes its variables with MakeInt and reads Int instead.
    EXPECT_EQ(bite->Apply[0]->Item("Damage")->String, "5");
}

TEST(ContentPack, BaseBuffsAreEmbeddedAndNamedByType)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr);
    ASSERT_FALSE(pack.root->BaseBuffs.empty());
    std::set<EBuff> types;
    for (const auto& buff : pack.root->BaseBuffs) {
        ASSERT_NE(buff, nullptr);
        EXPECT_TRUE(buff->IsEmbedded()) << buff->Name();
        EXPECT_NE(buff->Type, EBuff::None) << buff->Name();
        EXPECT_NE(buff->Type, EBuff::Custom) << buff->Name();
        // The set makes each type unique among the base buffs: a second buff of a type already
        // inserted returns false here.
        EXPECT_TRUE(types.insert(buff->Type).second) << buff->Name() << " repeats a type";
    }
    EXPECT_EQ(pack.root->GetDefaultKnownBuffs().size(), pack.root->BaseBuffs.size());
}

TEST(ContentPack, TheLevelsEncountersGenerateCreaturesOfTheCatalogue)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr);
    const auto level = pack.Named<LevelGenerationOptions>("Level1");
    ASSERT_NE(level, nullptr);
    // One event of each family of event scripts, with rooms enough to meet them all; each script
    // class is one the raid ships.
    ASSERT_EQ(level->Events.size(), 3u);
    EXPECT_GE(level->EventsCount, 3);
    EXPECT_NE(level->Events[0]->GetCondition("Agree"), nullptr);
    const Sys::TypeInfo* families[] = {&Sys::TypeOf<Raid::EventScript>(),
                                       &Sys::TypeOf<Raid::Scripts::Events::CardDialogEvent>(),
                                       &Sys::TypeOf<Raid::Scripts::Events::RelicGenerateEvent>()};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& event = level->Events[i];
        SCOPED_TRACE(event->Name());
        const auto* script = Raid::ScriptTypes::GetScriptType(event->ScriptType, *event);
        ASSERT_NE(script, nullptr);
        // Compares the direct base only. A script two steps below its family class would fail here
        // although it still belongs to the family.
        EXPECT_EQ(script->Type().BaseType(), families[i]);
    }
    const auto encounters = std::dynamic_pointer_cast<SemiAutomaticEncounterGenerationOptions>(level->Encounters);
    ASSERT_NE(encounters, nullptr);
    EXPECT_TRUE(SemiAutomaticEncounterGenerationOptions::IsEncountersValid(encounters->EncountersNormal));
    EXPECT_TRUE(encounters->IsUpgradeCurvesValid());

    const auto all = std::vector<std::shared_ptr<Creature>>(pack.root->AllCreatures.begin(), pack.root->AllCreatures.end());
    // The search compares pointers, so a creature must be the same asset as in the catalogue; a
    // copy with the same name would not do.
    for (const auto& creature : encounters->Creatures())
        EXPECT_NE(std::find(all.begin(), all.end(), creature), all.end()) << creature->Name() << " is not in the catalogue";

    // Each battle kind the encounters offer yields creatures of that kind, within their upgrades.
    for (const auto kind : {EBattleKind::Normal, EBattleKind::Elite}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Raid::EncounterInfo info;
        info.Kinds = ContentTest::ArrayOf<EBattleKind>({kind});
        // A fixed seed makes the generated battle repeatable, and a new generator for each kind
        // keeps the Elite result independent of how many numbers the Normal pass drew.
        Sys::Random random(7);
        const auto result = encounters->GenerateEnemies(info, 0, random, nullptr);
        EXPECT_EQ(result.Kind, kind);
        ASSERT_FALSE(result.Creatures.empty());
        EXPECT_NE(result.Rewards, nullptr);
        for (const auto& creature : result.Creatures) {
            ASSERT_NE(creature.Data, nullptr);
            EXPECT_EQ(creature.Data->Kind, kind);
            EXPECT_GE(creature.Upgrade, 0);
            // Both ends are allowed: with a MaxUpgrade of 2, the upgrades 0, 1 and 2 pass.
            EXPECT_LE(creature.Upgrade, creature.Data->MaxUpgrade);
        }
    }
}

TEST(ContentPack, LootAndStallPricesAreUsable)
{
    const auto& pack = Pack();
    ASSERT_NE(pack.root, nullptr);
    ASSERT_NE(pack.root->DropDefault, nullptr);
    EXPECT_NE(pack.root->DropDefault->CardsDefault(), nullptr);
    EXPECT_FALSE(pack.root->DropDefault->Categories.empty());
    ASSERT_NE(pack.root->ResurrectDefault, nullptr);

    const auto stall = pack.root->DungeonStall;
    ASSERT_NE(stall, nullptr);
    // The tables are listed by address so that the braced list does not copy the arrays.
    for (const auto* table : {&stall->PricesCardsColored, &stall->PricesCardsColorless, &stall->PricesRelics, &stall->PricesPotions}) {
        EXPECT_FALSE(table->empty());
        for (const auto& row : *table) {
            EXPECT_GT(row.Price.x, 0.0f);
            // A price is a range from x to y. Equal ends are accepted, so (50, 50) passes as a
            // fixed price while (60, 50) fails.
            EXPECT_LE(row.Price.x, row.Price.y);
        }
    }
}

// Builds a small graph, sends it through the written format and checks that the links hold in the
// copy. Assets are added with the ids 1 to 5 in order, so the asset with id n is expected at index
// n - 1 of the result.
TEST(ContentBuilder, AFixtureMadeInCodeReadsBackLinked)
{
    ContentTest::ContentBuilder builder;
    auto root = builder.Root();
    auto hero = builder.Add<Hero>("Tester", 2);
    auto card = builder.Card("Jab", 3, ECardType::Attack, "0", "DealDamageCard", {Common::ScriptVar::MakeInt("damage", 3)});
    auto ability = builder.Add<Ability>("Poke", 4);
    auto creature = builder.Add<Creature>("Dummy", 5);
    // The usage and its entry are not made with Add, so they belong to the creature and do not
    // count as assets of the pack.
    creature->UseByDefault = ContentTest::ArrayOf<CreatureAbilityUsage>(
        {CreatureAbilityUsage{"poke", "0", "1",
                              ContentTest::ContentBuilder::Use(EIntent::Attack, ETarget::Enemy,
                                                               {{ability, {Common::ScriptVar::MakeInt("damage", 2)}}})}});
    // Filling in links after Add works because the builder keeps pointers to the same objects and
    // writes them only in RoundTrip.
    hero->StartingCards = ContentTest::ArrayOf<CardEntry>({{card, 3}});
    hero->ExclusiveCards = ContentTest::ArrayOf<std::shared_ptr<Card>>({card});
    root->AllHeroes = ContentTest::ArrayOf<std::shared_ptr<Hero>>({hero});
    root->AllCreatures = ContentTest::ArrayOf<std::shared_ptr<Creature>>({creature});

    const auto read = builder.RoundTrip();
    ASSERT_EQ(read.size(), 5u);
    const auto readRoot = std::dynamic_pointer_cast<DataRoot>(read[0]);
    ASSERT_NE(readRoot, nullptr);
    // The copy must be a new object; otherwise the checks below would only look at the fixture
    // itself.
    EXPECT_NE(readRoot, root);
    // Index 2 is the card, the third asset added.
    EXPECT_EQ(read[2]->GuidStr(), ContentTest::GuidText(3));
    const auto readHero = readRoot->GetHeroByName("Tester");
    ASSERT_NE(readHero, nullptr);
    ASSERT_EQ(readHero->StartingCards.size(), 1u);
    EXPECT_EQ(readHero->StartingCards[0].Card, readRoot->GetCardByName("Jab"));
    EXPECT_EQ(readHero->StartingCards[0].Card->Item("damage")->Int, 3);
    const auto use = readRoot->AllCreatures[0]->GetEntry(EUsageType::Default, 0);
    ASSERT_NE(use, nullptr);
    // The ability has id 4 and so sits at index 3. Comparing pointers shows that the link leads to
    // the asset within the copy.
    EXPECT_EQ(use->Apply[0]->Ability, read[3]);
    EXPECT_EQ(use->Apply[0]->Item("damage")->Int, 2);
    // Nothing of the fixture is lost on the way: the read graph writes the same document.
    EXPECT_EQ(Platform::Configs::DataAssetWriter::WritePack(read), builder.WritePack());
}
