/*
 * Checks how a StartingEquip sorts items into slot types, buys slots, repairs itself on a load and
 * takes over a hero's starting cards. Config builds the slot data one group at a time, and Sets
 * joins it to a meta world and one set created there. The set receives the slot data as an
 * argument with each call, so it works with the groups as they stand at that moment. A test can
 * therefore buy slots first and add or change groups afterwards, as a load with newer data would.
 */
#include <gtest/gtest.h>

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"

using Meta::StartingEquip;
using SlotType = Meta::Resources::StartingEquip::SlotType;
using Slots = std::vector<std::int32_t>;

namespace {

// A configuration with one group per type; `locked` lists the locked indices of each group.
struct Config {
    explicit Config(MetaTest::MetaContentBuilder& b) : data(b.Add<Meta::Resources::StartingEquip>("Arena")) {}

    // Each index in locked must be below count, as it is used directly as a position in the new
    // array. Slots that are not listed stay unlocked.
    void Group(SlotType type, std::int32_t count, const Slots& locked)
    {
        Meta::Resources::StartingEquip::SlotsParams group;
        group.Type = type;
        group.Slots = Sys::Array<Meta::Resources::StartingEquip::SlotParams>(static_cast<std::size_t>(count));
        for (const auto index : locked)
            group.Slots[static_cast<std::size_t>(index)].isLocked = true;
        MetaTest::Append(data->Slots, std::move(group));
    }

    std::shared_ptr<Meta::Resources::StartingEquip> data;
};

struct Sets : MetaTest::MetaWorld {
    // The base class is built first, so data and world are ready for both members.
    Sets() : config(data), set(Tidewell::MakeObject<StartingEquip>(world->Stub())) {}

    std::shared_ptr<Raid::Resources::Relic> Relic(const std::string& name,
                                                  Raid::Resources::ERelicFlag flags = Raid::Resources::ERelicFlag::None)
    {
        return data.RaidRelic(name, Common::Resources::ERarity::Common, flags);
    }

    Config config;
    std::shared_ptr<StartingEquip> set;
};

} // namespace

TEST(MetaStartingEquip, SlotTypesOfItems)
{
    Sets sets;
    using Raid::Resources::ERelicFlag;
    // RuneSword carries both flags and counts as an enchantment, so DungeonBuff takes precedence
    // over Equipment. An item of another kind, or none at all, gives Unknown.
    const struct {
        std::shared_ptr<Raid::Resources::RarityItem> item;
        SlotType type;
    } cases[] = {
        {sets.data.RaidCard("Strike", Common::Resources::ERarity::Common), SlotType::Card},
        {sets.data.RaidPotion("Tonic", Common::Resources::ERarity::Common), SlotType::Potion},
        {sets.Relic("Plain"), SlotType::Relic},
        {sets.Relic("Sword", ERelicFlag::Equipment), SlotType::Equipment},
        {sets.Relic("Rune", ERelicFlag::DungeonBuff), SlotType::Enchantment},
        {sets.Relic("RuneSword", ERelicFlag::DungeonBuff | ERelicFlag::Equipment), SlotType::Enchantment},
        {sets.data.Add<Raid::Resources::Event>("Merchant"), SlotType::Unknown},
        {nullptr, SlotType::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartingEquip::GetSlotType(c.item.get()), c.type) << (c.item ? c.item->Name() : "none");
}

TEST(MetaStartingEquip, BuyingSlots)
{
    Sets sets;
    sets.config.Group(SlotType::Relic, 5, {0, 1, 2, 3, 4});
    sets.config.Group(SlotType::Card, 3, {2});
    auto& set = *sets.set;
    EXPECT_TRUE(set.BuySlot(SlotType::Relic, 4));
    EXPECT_FALSE(set.BuySlot(SlotType::Relic, 4));
    // Two more slots are taken from the highest locked index down, skipping those already bought:
    // 4 is owned, so 3 and 2 follow.
    set.UnlockSlots(*sets.config.data, SlotType::Relic, 2);
    EXPECT_EQ(set.PurchasedSlots()[SlotType::Relic], (Slots{4, 3, 2}));
    // Five are asked for but only slot 2 is locked; the rest of the request is dropped.
    set.UnlockSlots(*sets.config.data, SlotType::Card, 5);
    EXPECT_EQ(set.PurchasedSlots()[SlotType::Card], (Slots{2}));
    set.UnlockSlots(*sets.config.data, SlotType::Potion, 1); // no such group
    EXPECT_FALSE(set.PurchasedSlots().ContainsKey(SlotType::Potion));

    const auto locked = sets.config.data->GetSlots(true);
    EXPECT_EQ(locked[SlotType::Relic], (Slots{4, 3, 2, 1, 0}));
    EXPECT_EQ(sets.config.data->GetSlots(false)[SlotType::Card], (Slots{1, 0}));
    EXPECT_TRUE(set.MatchPurchasedSlots(locked));
    // BuySlot does not look at the configuration, so it accepts card slot 0, which was never
    // locked. MatchPurchasedSlots then finds a purchase outside the locked list.
    set.BuySlot(SlotType::Card, 0);
    EXPECT_FALSE(set.MatchPurchasedSlots(locked));
}

TEST(MetaStartingEquip, ALoadRemapsBoughtSlotsOnce)
{
    Sets sets;
    auto& set = *sets.set;
    set.BuySlot(SlotType::Relic, 4);
    set.BuySlot(SlotType::Relic, 1);
    // The data moved the locked relic slots to 5 to 7.
    sets.config.Group(SlotType::Relic, 8, {5, 6, 7});
    set.CheckItems(*sets.config.data, nullptr);
    EXPECT_EQ(set.PurchasedSlots()[SlotType::Relic], (Slots{7, 6}));
    EXPECT_EQ(set.Flags(), StartingEquip::EFlag::Upgrade0);
    // Later loads no longer remap.
    sets.config.data->Slots[0].Slots[7].isLocked = false;
    set.CheckItems(*sets.config.data, nullptr);
    EXPECT_EQ(set.PurchasedSlots()[SlotType::Relic], (Slots{7, 6}));
}

TEST(MetaStartingEquip, ALoadReassignsSlotsAndDropsBannedItems)
{
    Sets sets;
    sets.config.Group(SlotType::Relic, 2, {1});
    auto& set = *sets.set;
    // Slot 0 is free and slot 1 is now bought, so there are two places for relics.
    set.BuySlot(SlotType::Relic, 1);
    const auto a = sets.Relic("A");
    const auto b = sets.Relic("B");
    const auto c = sets.Relic("C");
    // No stored slots: the free slot first, then the bought one; the third relic has no place.
    set.ChangeCurrentItemsAmdSlots({a, b, c}, {});
    set.CheckItems(*sets.config.data, nullptr);
    EXPECT_EQ(set.CurrentItems(), (std::vector<StartingEquip::ItemPtr>{a, b}));
    EXPECT_EQ(set.CurrentSlots(), (Slots{0, 1}));

    // A banned item goes with its slot; the other keeps its stored slot.
    Sys::HashSet<StartingEquip::ItemPtr> banned;
    banned.Add(a);
    // Item and slot are removed as a pair, so B keeps slot 1 and does not move into the freed slot
    // 0.
    set.CheckItems(*sets.config.data, &banned);
    EXPECT_EQ(set.CurrentItems(), (std::vector<StartingEquip::ItemPtr>{b}));
    EXPECT_EQ(set.CurrentSlots(), (Slots{1}));

    // Slots that do not match the items are dropped and assigned anew.
    set.ChangeCurrentItemsAmdSlots({c, nullptr, b}, {5});
    set.CheckItems(*sets.config.data, &banned);
    EXPECT_EQ(set.CurrentItems(), (std::vector<StartingEquip::ItemPtr>{c, b}));
    EXPECT_EQ(set.CurrentSlots(), (Slots{0, 1}));
}

TEST(MetaStartingEquip, SimplePrepareTakesTheStarterDeck)
{
    Sets sets;
    const auto& hero = *sets.data.MetaRoot->AllHeroes[0];
    sets.set->SimplePrepare(hero);
    Raid::Resources::CardEntry second{sets.data.RaidCard("Strike", Common::Resources::ERarity::Common), 3};
    MetaTest::Append(hero.Proto->StartingCards, second);
    // The second call replaces the set instead of adding to it; otherwise the first card would
    // appear twice and the size would be 3. The new entry gives one item, despite its 3.
    sets.set->SimplePrepare(hero);
    ASSERT_EQ(sets.set->CurrentItems().size(), 2u);
    EXPECT_EQ(sets.set->CurrentItems()[1], second.Card);
    EXPECT_EQ(sets.set->CurrentSlots(), (Slots{0, 1}));
}
