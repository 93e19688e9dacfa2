/*
 * Checks how the raid data root turns authored arrays into item lists, known levels and the data a
 * player starts with. Small helpers reduce the results to names, at times joined with a level, so
 * that one comparison covers content, order and repeats. Two fixtures fill a root and a hero by
 * hand, one for the card catalogue and its lookups, the other for player creation under different
 * flags. The last test links a small graph of resources and reads it back through a resource
 * manager by guid, by name and by asset mask.
 */
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "Platform/Logic/Resources/Manager/ResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "RaidFixtures.h"

using namespace Raid::Resources;
using Raid::EPlayerCreationFlag;
using RaidTest::ArrayOf;
using RaidTest::Asset;

namespace {

// Dereferences each element, so a null left in the result would crash here instead of showing up
// as a mismatch.
template <class T>
std::vector<std::string> Names(const std::vector<std::shared_ptr<T>>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item->Name());
    return names;
}

// Writes each pair as name=level in the map's own iteration order, such as "Both=3", so the
// expected lists pin the order of the entries as well as their levels.
template <class T>
std::vector<std::string> Names(const KnownItems<T>& items)
{
    std::vector<std::string> names;
    for (auto&& pair : items)
        names.push_back(pair.Key->Name() + "=" + std::to_string(pair.Value));
    return names;
}

template <class T>
std::shared_ptr<T> Item(const std::string& name, std::int32_t maxUpgrade, EItemState state = EItemState::Active)
{
    auto item = Asset<T>(name);
    item->MaxUpgrade = maxUpgrade;
    item->State = state;
    return item;
}

// The arrays hold holes on purpose: a null and a hidden card among the shared ones, and a null
// ahead of the only hero. Code that walks the root has to step over them to reach what follows.
struct Catalogue {
    std::shared_ptr<Card> shared = Item<Card>("Shared", 1);
    std::shared_ptr<Card> hidden = Item<Card>("Hidden", 1, EItemState::Hidden);
    std::shared_ptr<Card> exclusive = Item<Card>("Exclusive", 2);
    std::shared_ptr<Card> special = Item<Card>("Special", 0);
    std::shared_ptr<Card> misc = Item<Card>("Misc", 0);
    std::shared_ptr<Hero> hero = Asset<Hero>("Knight");
    DataRoot root;

    Catalogue()
    {
        hero->ExclusiveCards = ArrayOf<std::shared_ptr<Card>>({exclusive});
        root.SharedCards = ArrayOf<std::shared_ptr<Card>>({shared, nullptr, hidden});
        root.SpecialCards = ArrayOf<std::shared_ptr<Card>>({special});
        root.MiscCards = ArrayOf<std::shared_ptr<Card>>({misc});
        root.AllHeroes = ArrayOf<std::shared_ptr<Hero>>({nullptr, hero});
    }
};

} // namespace

TEST(RaidDataRoot, CardCatalogueSkipsMissingAndHidden)
{
    Catalogue c;
    // The order is shared cards, then the exclusive cards of the heroes, then special and misc
    // ones. Finding "Exclusive" also shows that the null hero in front of the knight doesn't end
    // the walk.
    EXPECT_EQ(Names(c.root.AllCardsWithHeroes()), (std::vector<std::string>{"Shared", "Exclusive", "Special", "Misc"}));
    EXPECT_EQ(c.root.GetCardByName("Special"), c.special);
    // The hidden state applies to a lookup by name too, so the card is in the root and yet not
    // found.
    EXPECT_EQ(c.root.GetCardByName("Hidden"), nullptr);
    EXPECT_EQ(c.root.GetHeroByName("Knight"), c.hero);
    // Names are compared with their case.
    EXPECT_EQ(c.root.GetHeroByName("knight"), nullptr);
    // The level asked for is stored as given: "Shared" has a MaxUpgrade of 1 and still gets 2. The
    // hero's own cards come first, and special and misc cards are left out; the debug list below
    // adds the misc ones but still not the special one.
    EXPECT_EQ(Names(c.root.GetDefaultKnownCards(*c.hero, 2)), (std::vector<std::string>{"Exclusive=2", "Shared=2"}));
    EXPECT_EQ(Names(c.root.GetDebugKnownCards(*c.hero, 0)),
              (std::vector<std::string>{"Exclusive=0", "Shared=0", "Misc=0"}));

    // Without heroes only the exclusive cards drop out, and the other three groups keep their
    // order.
    c.root.AllHeroes = {};
    EXPECT_EQ(Names(c.root.AllCardsWithHeroes()), (std::vector<std::string>{"Shared", "Special", "Misc"}));
}

TEST(RaidDataRoot, KnownRelicsListADuplicateOnceAtItsFirstPosition)
{
    DataRoot root;
    const auto both = Item<Relic>("Both", 0);
    const auto shared = Item<Relic>("SharedRelic", 0);
    Hero hero;
    hero.ExclusiveRelics = ArrayOf<std::shared_ptr<Relic>>({both});
    // "Both" is exclusive to the hero and also second among the shared relics. The exclusive list
    // is taken first, so its one entry stands ahead of "SharedRelic".
    root.SharedRelics = ArrayOf<std::shared_ptr<Relic>>({shared, both});
    EXPECT_EQ(Names(root.GetDefaultKnownRelics(hero, 3)), (std::vector<std::string>{"Both=3", "SharedRelic=3"}));
    EXPECT_EQ(root.GetRelicByName(hero, "SharedRelic"), shared);
    // The lookups are separated by type: a relic's name finds nothing among the potions.
    EXPECT_EQ(root.GetPotionByName(hero, "SharedRelic"), nullptr);

    const auto baseBuff = Asset<BaseBuff>("Weak");
    const auto buff = Asset<Buff>("Spikes");
    root.BaseBuffs = ArrayOf<std::shared_ptr<BaseBuff>>({baseBuff});
    root.AllBuffs = ArrayOf<std::shared_ptr<Buff>>({buff});
    EXPECT_EQ(Names(root.GetDefaultKnownBuffs()), (std::vector<std::string>{"Weak", "Spikes"}));
}

// Covers how a stored level and the item's MaxUpgrade combine into a starting and an allowed
// level, for a list of items checked against a map and for a map taken on its own.
TEST(RaidDataRoot, KnownEntryLevels)
{
    const auto three = Item<Card>("Three", 3);
    const auto zero = Item<Card>("Zero", 0);
    const auto known = Item<Card>("Known", 3);
    const auto unknown = Item<Card>("Unknown", 3);
    KnownItems<Card> map;
    map.Set(known, 5);
    const std::vector<std::shared_ptr<Card>> cards{three, zero, known};

    // With true, items absent from the map pass as well. "Three" starts at 0 and may reach 1,
    // while "Zero" stays at 0 because its MaxUpgrade is 0. "Known" has 5 in the map, which its
    // MaxUpgrade cuts to 3 for both levels.
    const auto passed = DataRoot::GetKnownEntries<Card>(cards, &map, true);
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_EQ((std::pair{passed[0]->UpgradeStarting, passed[0]->UpgradeAllowed}), (std::pair{0, 1}));
    EXPECT_EQ((std::pair{passed[1]->UpgradeStarting, passed[1]->UpgradeAllowed}), (std::pair{0, 0}));
    EXPECT_EQ((std::pair{passed[2]->UpgradeStarting, passed[2]->UpgradeAllowed}), (std::pair{3, 3}));

    // With false, an item the map doesn't hold is left out instead of getting the low default
    // levels.
    const auto onlyKnown = DataRoot::GetKnownEntries<Card>(std::vector{unknown, known}, &map, false);
    ASSERT_EQ(onlyKnown.size(), 1u);
    EXPECT_EQ(onlyKnown[0]->Item, known);
    // A null map gives no entries at all, even with the flag that lets unknown items pass.
    EXPECT_EQ(DataRoot::GetKnownEntries<Card>(cards, nullptr, true).size(), 0u);

    KnownItems<Card> loot;
    loot.Set(Item<Card>("Two", 2), 4);
    const auto raw = DataRoot::GetKnownEntries<Card>(&loot);
    ASSERT_EQ(raw.size(), 1u);
    // Taken straight from a map, the starting level isn't cut: it stays 4 although the allowed
    // level is 2. The list form above would have lowered both.
    EXPECT_EQ((std::pair{raw[0]->UpgradeStarting, raw[0]->UpgradeAllowed}), (std::pair{4, 2}));
    // The cast gives the null pointer the map's type, so the call is pinned to the overload that
    // takes a map alone.
    EXPECT_EQ(DataRoot::GetKnownEntries<Card>(static_cast<const KnownItems<Card>*>(nullptr)).size(), 0u);
}

namespace {

// Holds the arguments of one player creation. Each source of items has its own name, so a test can
// tell from a name in the result whether it came from the hero, the known maps or the extra lists.
struct CreationFixture {
    std::shared_ptr<Card> strike = Item<Card>("Strike", 1);
    std::shared_ptr<Card> colorless = Item<Card>("Colorless", 1);
    std::shared_ptr<Card> lootOnly = Item<Card>("LootOnly", 1);
    std::shared_ptr<Relic> startRelic = Item<Relic>("StartRelic", 0);
    std::shared_ptr<Relic> extraRelic = Item<Relic>("ExtraRelic", 0);
    std::shared_ptr<Relic> knownEquip = Item<Relic>("KnownEquip", 0);
    std::shared_ptr<Relic> extraEquip = Item<Relic>("ExtraEquip", 0);
    std::shared_ptr<Potion> startPotion = Item<Potion>("StartPotion", 0);
    std::shared_ptr<Potion> extraPotion = Item<Potion>("ExtraPotion", 0);
    std::shared_ptr<Potion> rest = Item<Potion>("Rest", 0);
    std::shared_ptr<Hero> hero = Asset<Hero>("Knight");
    DataRoot root;
    KnownItems<Card> cardsKnown;
    KnownItems<Card> cardsLoot;
    KnownItems<Relic> equipmentsKnown;
    KnownItems<Relic> relicsKnown;
    KnownItems<Potion> potionsKnown;
    std::vector<std::shared_ptr<Relic>> extraRelics{extraRelic};
    std::vector<std::shared_ptr<Potion>> extraPotions{extraPotion};
    std::vector<std::shared_ptr<Relic>> extraEquipments{extraEquip};

    CreationFixture()
    {
        hero->Health = 80;
        hero->AlternativeHealth = 60;
        hero->PotionsMaxCount = 3;
        // The second entry has a count but no card. It must add nothing to the deck, which
        // therefore holds three cards and not five.
        hero->StartingCards = ArrayOf<CardEntry>({{strike, 3}, {nullptr, 2}});
        hero->StartingRelics = ArrayOf<std::shared_ptr<Relic>>({startRelic});
        hero->StartingPotions = ArrayOf<std::shared_ptr<Potion>>({startPotion});
        root.SharedCards = ArrayOf<std::shared_ptr<Card>>({colorless});
        root.RestPotion = rest;
        cardsKnown.Set(colorless, 1);
        // Three loot candidates, two of which are to be filtered out: one is a starting card, the
        // other a shared card that is also in cardsKnown.
        cardsLoot.Set(strike, 0);
        cardsLoot.Set(colorless, 0);
        cardsLoot.Set(lootOnly, 1);
        equipmentsKnown.Set(knownEquip, 0);
    }

    // Fixes every argument but the flags, so differences between the tests come from the flags
    // alone. The maps and lists are passed by address and belong to the fixture.
    Raid::PlayerCreationData Create(EPlayerCreationFlag flags)
    {
        return root.CreatePlayerData("uid", hero, "nick", nullptr, &cardsKnown, &cardsLoot, &potionsKnown, nullptr,
                                     &relicsKnown, nullptr, &equipmentsKnown, 3, 2, nullptr, nullptr, nullptr, &extraRelics,
                                     &extraPotions, &extraEquipments, Raid::MaxDropPriority{}, flags);
    }
};

// Keeps repeats, so a card that is in the deck three times is listed three times.
template <class Entries>
std::vector<std::string> EntryNames(const Entries& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry->Item->Name());
    return names;
}

} // namespace

TEST(RaidDataRoot, CreatePlayerDataFromTheHero)
{
    CreationFixture f;
    const auto data = f.Create(EPlayerCreationFlag::None);
    EXPECT_EQ(EntryNames(data.DeckCards), (std::vector<std::string>{"Strike", "Strike", "Strike"}));
    EXPECT_EQ(EntryNames(data.DeckRelics), (std::vector<std::string>{"StartRelic", "ExtraRelic"}));
    EXPECT_EQ(EntryNames(data.DeckPotions), (std::vector<std::string>{"StartPotion", "ExtraPotion"}));
    // Known equipment comes before the extra pieces, just as starting relics and potions come
    // before the extra ones.
    EXPECT_EQ(EntryNames(data.Equipments), (std::vector<std::string>{"KnownEquip", "ExtraEquip"}));
    EXPECT_EQ(EntryNames(data.ColorlessCards), (std::vector<std::string>{"Colorless"}));
    // The starting card and the colourless card the profile knows are not loot.
    EXPECT_EQ(EntryNames(data.LootCards), (std::vector<std::string>{"LootOnly"}));
    EXPECT_EQ(data.HealthMax, 80);
    EXPECT_EQ(data.PotionsMaxCount, 3);
    ASSERT_NE(data.RestPotion, nullptr);
    EXPECT_EQ(data.RestPotion->Item, f.rest);
    // The fixture sets only RestPotion on the root, so the full variant stays null.
    EXPECT_EQ(data.RestPotionFull, nullptr);
    // Nothing in the fixture sets prices, so the factors stay at a neutral 1 and the price at 0.
    EXPECT_EQ(data.ResurrectPriceMod, 1.0f);
    EXPECT_EQ(data.EnchantmentRerollPriceMod, 1.0f);
    EXPECT_EQ(data.HexRerollPriceMod, 1.0f);
    EXPECT_EQ(data.EnergyRestorePrice, 0);
    EXPECT_EQ(data.ShardHuntCurrency, Common::Resources::ECurrency::None);
    EXPECT_EQ(data.PlayerUid, "uid");
    EXPECT_EQ(data.SilverMultiplier, 2);
}

TEST(RaidDataRoot, CreatePlayerDataIgnoringStartingItems)
{
    CreationFixture f;
    const auto data = f.Create(EPlayerCreationFlag::IgnoreStartingItems | EPlayerCreationFlag::UseAlternativeHealth);
    // The flag is a group of four bits, 4 + 8 + 16 + 32 = 60, so a test for it has to consider the
    // whole group and not a single bit.
    EXPECT_EQ(static_cast<int>(EPlayerCreationFlag::IgnoreStartingItems), 60);
    EXPECT_EQ(data.DeckCards.size(), 0u);
    EXPECT_EQ(EntryNames(data.DeckRelics), (std::vector<std::string>{"ExtraRelic"}));
    EXPECT_EQ(EntryNames(data.DeckPotions), (std::vector<std::string>{"ExtraPotion"}));
    // The known equipment goes together with the hero's starting items, although it comes from a
    // map and not from the hero. The extra lists are kept.
    EXPECT_EQ(EntryNames(data.Equipments), (std::vector<std::string>{"ExtraEquip"}));
    // This 60 is the hero's AlternativeHealth, and only by chance equal to the flag value above.
    EXPECT_EQ(data.HealthMax, 60);
}

TEST(RaidDataRoot, ResourceManagerIndexesTheGraphWithItsAssetMasks)
{
    using namespace Platform::Logic::Resources;
    // Pads the number to 32 hex digits, so 2 becomes 31 zeros and a 2. The buffer has one more
    // place for the terminating zero.
    const auto guid = [](int n) {
        char text[33];
        std::snprintf(text, sizeof text, "%032x", n);
        return std::string(text);
    };
    auto root = Asset<DataRoot>("Raid");
    root->SetGuid(guid(1));
    auto card = Asset<Card>("Strike");
    card->SetGuid(guid(2));
    card->Asset = Sys::MakeShared<AssetReference>("card.prefab");
    card->AssetApply = Sys::MakeShared<AssetReference>("card.fx");
    auto hero = Asset<Hero>("Knight");
    hero->SetGuid(guid(3));
    hero->Asset = Sys::MakeShared<AssetReference>("hero.prefab");
    // The card is in none of the root's card lists. The manager can reach it only through the
    // hero's starting cards, so finding it shows that nested references are followed.
    hero->StartingCards = ArrayOf<CardEntry>({{card, 2}});
    auto creature = Asset<Creature>("Rat");
    creature->SetGuid(guid(4));
    auto entry = Sys::MakeShared<CreatureAbilityEntry>();
    entry->AssetApply = Sys::MakeShared<AssetReference>("bite.fx");
    creature->UseByDefault = ArrayOf<CreatureAbilityUsage>({CreatureAbilityUsage{"bite", "0", "1", entry}});
    root->AllHeroes = ArrayOf<std::shared_ptr<Hero>>({hero});
    root->AllCreatures = ArrayOf<std::shared_ptr<Creature>>({creature});
    root->PanelsDatabase = Sys::MakeShared<AssetReference>("panels");

    ResourceManagerOf<DataRoot> manager(root);
    EXPECT_EQ(manager.GetResource<Card>(card->Guid()), card);
    EXPECT_EQ(manager.GetResourceByName<Creature>("Rat"), creature);
    // Sorts the keys, since the order in which the manager returns references is not under test.
    const auto keys = [&](ResourceAssetMask mask) {
        std::vector<std::string> result;
        for (const auto& reference : manager.GetAssetReferences(mask))
            result.push_back(reference->AssetKey());
        std::sort(result.begin(), result.end());
        return result;
    };
    // The mask depends on the owner and not just on the field's name: the ability's AssetApply
    // counts as on demand, while the card's AssetApply has the RaidApply mask.
    EXPECT_EQ(keys(ResourceAssetMask::OnDemand), (std::vector<std::string>{"bite.fx", "card.prefab"}));
    EXPECT_EQ(keys(ResourceAssetMask::RaidApply), (std::vector<std::string>{"card.fx"}));
    EXPECT_EQ(keys(ResourceAssetMask::RaidHero), (std::vector<std::string>{"hero.prefab"}));
    EXPECT_EQ(keys(ResourceAssetMask::RaidDb), (std::vector<std::string>{"panels"}));
}
