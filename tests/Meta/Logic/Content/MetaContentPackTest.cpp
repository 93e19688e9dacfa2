// The meta part of the sample content pack loads together with the raid part, as the static data
// does: one static data root over both data roots, research items over the raid pack's items,
// and every research item available and found from its raid item.

#include <gtest/gtest.h>

#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/SampleContent.h"

using namespace Meta::Resources;
using Platform::Logic::Resources::Resource;

TEST(MetaContentPack, LoadsOverTheRaidPack)
{
    const auto loaded = MetaTest::LoadSampleContent();
    ASSERT_NE(loaded.Root, nullptr);
    const auto managers = StaticDataManagers::Create(loaded.Root);
    const auto& meta = *managers.Meta->Root();
    EXPECT_EQ(managers.Raid->Root()->Name(), "Config");

    // Every research item is available, is found from its raid item and is priced in its own tokens.
    std::vector<std::shared_ptr<ResearchItemBase>> items;
    items.insert(items.end(), meta.AllCards.begin(), meta.AllCards.end());
    items.insert(items.end(), meta.AllPotions.begin(), meta.AllPotions.end());
    items.insert(items.end(), meta.AllRelics.begin(), meta.AllRelics.end());
    items.insert(items.end(), meta.AllEquipments.begin(), meta.AllEquipments.end());
    const auto buildings = meta.Buildings();
    items.insert(items.end(), buildings.begin(), buildings.end());
    EXPECT_EQ(items.size(), 7u + 1 + 1 + 1 + 8);
    EXPECT_EQ(meta.AvailableCards().size() + meta.AvailablePotions().size() + meta.AvailableRelics().size() +
                  meta.AvailableEquipments().size() + meta.EnumerateBuildings().size(),
              items.size());
    for (const auto& item : items) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(meta.ConvertEntity(item->RaidItem()), item) << item->Name();
        EXPECT_EQ(item->MaxUpgrade(), 3) << item->Name();
        ASSERT_NE(item->UnlockInfo, nullptr) << item->Name();
        const auto token = DataRoot::GetCurrencyByResource(item.get());
        EXPECT_EQ(item->UnlockInfo->Items[0].Currency, Common::Resources::CurrencyEntry(token, item)) << item->Name();
        EXPECT_EQ(item->GetNextUpgradeInfo(1)->Items[0].Currency, item->UnlockInfo->Items[0].Currency) << item->Name();
    }

    // The hero's starter deck is made of research cards; the starting entries name research items.
    ASSERT_EQ(meta.AllHeroes.size(), 1u);
    const auto& proto = meta.AllHeroes[0]->Proto;
    ASSERT_NE(proto, nullptr);
    for (const auto& entry : proto->StartingCards)
        EXPECT_NE(meta.FindCard(entry.Card), nullptr) << entry.Card->Name();
    EXPECT_EQ(meta.InitialCards.size(), 2u);
    EXPECT_EQ(meta.AllEquipments[0]->EquipmentType, Raid::Resources::EEquipment::Sword);
    EXPECT_EQ(meta.Conversions._tokensByRarity.size(), 4u);
    EXPECT_GT(meta.EnergyInitial, 0);
    EXPECT_GT(meta.EnergyReplenishPeriodsInSeconds, 0);

    // An act unlocked on start whose entry opens a deeper dungeon, over the raid pack's level; a
    // tutorial act.
    ASSERT_EQ(meta.AllActs.size(), 1u);
    const auto& act = *meta.AllActs[0];
    EXPECT_TRUE(act.IsEnabled && act.IsUnlockedOnStart);
    ASSERT_NE(act.Entry, nullptr);
    ASSERT_EQ(act.Entry->Nexters.size(), 1u);
    EXPECT_EQ(act.FindDungeonParent(act.Entry->Nexters[0].get()), act.Entry);
    EXPECT_EQ(act.Entry->Levels[0]->Name(), "Level1");
    EXPECT_EQ(act.Entry->GetRewardsByStar(Meta::Resources::ActDungeon::EStars::Three).size(), 1u);
    ASSERT_NE(meta.Tutorials, nullptr);
    EXPECT_NE(meta.Tutorials->Entry, nullptr);
}
