// A raid through a stall and a treasure room, saved and loaded again in the binary and the JSON
// form: the stock and the loot come back as they were and the loaded raid sells and hands out loot
// as the original would.

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"

namespace RaidWorld {
namespace {

using Common::Resources::ERarity;

// Walks one player through a four-room raid and stops in the treasure room, with the stall's stock
// read on the way. When the constructor returns, the chest's loot is still unclaimed and nothing
// has been bought, so both remain for the loaded raid to do.
struct LootRoomsRaid {
    LootRoomsRaid()
    {
        RaidDoubles::RegisterEmptyScripts();
        // The order of the chain fixes the indices used below: room 1 is the stall and room 2 the
        // treasure. Stall() and the move in ExpectPlaysOn also count on index 1, so a room
        // inserted before the stall would break them.
        raid.content->shapes[0] = LevelShape::Chain(
            {{ELocation::Start}, {ELocation::DungeonStall}, {ELocation::Treasure}, {ELocation::PassageDown}});
        auto stall = raid.Asset<Res::DungeonStall>("Stall");
        stall->CardRemovePriceInitial = 20;
        stall->PricesCardsColored = {{ERarity::Common, {5, 8}}};
        stall->PricesRelics = {{ERarity::Common, {5, 8}}};
        raid.data->DungeonStall = stall;
        // With a single drop rate in the list, Small is the one chest type that can be drawn,
        // which SetUp checks.
        auto chest = Sys::MakeShared<Res::ChestDropRate>();
        chest->Type = Res::EChest::Small;
        chest->Weight = 1;
        chest->Relics = {{ERarity::Common, 1}};
        chest->SilverDropProbability = 100;
        chest->SilverRate = {3, 6};
        auto drop = raid.Asset<Res::LootDropOptions>("Drop");
        drop->ChestDropRates = {chest};
        raid.data->DropDefault = drop;
        raid.Construct(3);

        auto creation = raid.Creation();
        auto card = raid.Asset<Res::Card>("Cleave");
        card->Type = Res::ECardType::Attack;
        card->Rarity = ERarity::Common;
        auto cardInfo = Sys::MakeShared<::Raid::PlayerCardInfo>();
        cardInfo->Item = card;
        creation.LootCards = {cardInfo};
        // Both relics are common, as the stall's relic price table has a row for that rarity
        // alone, and both carry the stall flag. SetUp expects to find the two of them in stock.
        for (const char* name : {"Lamp", "Bell"}) {
            auto relic = raid.Asset<Res::Relic>(name, "EmptyRelic");
            relic->Rarity = ERarity::Common;
            relic->Flags = Res::ERelicFlag::DungeonStall;
            auto info = Sys::MakeShared<::Raid::PlayerRelicInfo>();
            info->Item = relic;
            // The array is made with a fixed length, so appending means building one that is
            // longer by one, copying the old entries and filling the last slot. If the list holds
            // n relics, Lamp lands at index n and Bell at n + 1.
            auto grown = creation.LootRelics;
            Sys::Array<std::shared_ptr<::Raid::PlayerRelicInfo>> more(grown.Length() + 1);
            std::copy(grown.begin(), grown.end(), more.begin());
            more[grown.Length()] = info;
            creation.LootRelics = more;
        }
        // The loot pools in creation must be complete by now, since the player is created from
        // them.
        player = raid.AddPlayer(0, ::Raid::EPlayerFlags::AllowDebug, &creation);
        // These checks are EXPECT because the fatal ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
        raid.Step();
        EXPECT_TRUE(raid.Send(player, Raid::Move(raid.Room(1))));
        raid.Step();
        // Read while the player stands in the stall, before the move to the treasure room.
        stock = Stall(*raid.root())->GetInventory(*player);
        EXPECT_TRUE(raid.Send(player, Raid::Move(raid.Room(2))));
        raid.Step();
    }

    // Takes the root as a parameter so that one lookup serves both the original and the loaded
    // raid. The result is null when the room has no activities or its first one is not a stall.
    std::shared_ptr<::Raid::DungeonStallActivity> Stall(const ::Raid::Root& root) const
    {
        const auto& activities = root.Levels().at(0)->Locations()[1]->Activities();
        return activities.empty() ? nullptr : std::dynamic_pointer_cast<::Raid::DungeonStallActivity>(activities[0]);
    }

    Raid raid;
    std::shared_ptr<::Raid::Player> player;
    std::shared_ptr<::Raid::DungeonStallInventory> stock;
};

// Flattens the stock into one list: removal price, then cards, then relics. One card and two
// relics give four numbers, so comparing two lists checks counts and order as well as the prices.
std::vector<std::int32_t> Prices(const ::Raid::DungeonStallInventory& stock)
{
    std::vector<std::int32_t> prices{stock.PriceRemoval()};
    for (const auto& card : stock.CardsColored())
        prices.push_back(card->FinalPrice);
    for (const auto& relic : stock.Relics())
        prices.push_back(relic->InitialPrice);
    return prices;
}

using LoadedWorld = Tidewell::World<::Raid::Root>;

// The loaded raid holds the same stock and loot, hands out the loot and sells.
void ExpectPlaysOn(const LootRoomsRaid& journey, LoadedWorld& loaded)
{
    const auto treasure = std::dynamic_pointer_cast<::Raid::TreasureRoom>(journey.player->Activity());
    const auto original = treasure->Results()->Get(journey.player);
    const auto root = loaded.Root();
    ASSERT_NE(root, nullptr);
    const auto copy = root->FindPlayer(0);
    ASSERT_TRUE(copy);
    const auto room = std::dynamic_pointer_cast<::Raid::TreasureRoom>(copy->Activity());
    ASSERT_TRUE(room);
    const auto loot = room->Results()->Get(copy);
    ASSERT_TRUE(loot);
    ASSERT_EQ(loot->Relics().size(), original->Relics().size());
    EXPECT_EQ(loot->Relics()[0]->Item, original->Relics()[0]->Item);
    EXPECT_EQ(loot->SilverRemaining(), original->SilverRemaining());
    const auto stock = journey.Stall(*root)->GetInventory(*copy);
    ASSERT_TRUE(stock);
    EXPECT_EQ(Prices(*stock), Prices(*journey.stock));

    // The meta world pays what the wallet lacks.
    journey.raid.proxies->For(copy->PlayerId());
    auto claim = Sys::MakeShared<::Raid::ClaimLootCommand>();
    claim->RelicIndices = {0};
    claim->CurrencyIndices = {0};
    claim->Location = "Treasure";
    // Taken before the claim, which changes the balance. With 10 silver in the wallet and 4 in the
    // chest, the check below expects 14.
    const auto silver = copy->Silver();
    EXPECT_TRUE(loaded.Process(0, 0, claim));
    EXPECT_EQ(copy->Relics().size(), 1u);
    EXPECT_EQ(copy->Silver(), silver + original->SilverRemaining());
    // The save was made in the treasure room, so the loaded player has to walk back to the stall
    // before buying.
    EXPECT_TRUE(loaded.Process(0, 0, Raid::Move(root->Levels().at(0)->Locations()[1])));
    const auto offer = stock->CardsColored()[0];
    auto buy = Sys::MakeShared<::Raid::BuyItemCommand>();
    // The purchase names the card by item and upgrade, not by its position in the stock.
    buy->Card = Sys::MakeShared<::Raid::PlayerCardEntry>(offer->Proto->Item, offer->Proto->Upgrade);
    EXPECT_TRUE(loaded.Process(0, 0, buy));
    // A bought card is expected at the end of the deck.
    EXPECT_EQ(copy->Cards().back()->Data(), offer->Proto->Item);
}

// GoogleTest creates a new fixture for each test, so the raid is walked afresh and neither test
// sees the other's changes. A fatal failure in SetUp skips the test body, which can therefore use
// the stock and the loot without checking them again.
struct LootRoomsStore : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(journey.stock);
        EXPECT_EQ(journey.stock->CardsColored().size(), 1u);
        EXPECT_EQ(journey.stock->Relics().size(), 2u);
        const auto treasure = std::dynamic_pointer_cast<::Raid::TreasureRoom>(journey.player->Activity());
        ASSERT_TRUE(treasure);
        EXPECT_EQ(treasure->Type(), Res::EChest::Small);
        ASSERT_TRUE(treasure->Results()->Get(journey.player));
    }
    // Gives a loaded root the manager, proxies and content of the original raid, and registers the
    // commands that ExpectPlaysOn later sends. The callback captures this, so it must not outlive
    // the fixture.
    Tidewell::Binary::WorldSerializer::OnLoadFunc Binder()
    {
        return [this](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            auto raidRoot = std::dynamic_pointer_cast<::Raid::Root>(root);
            raidRoot->ConstructNoGenerate(journey.raid.manager, journey.raid.proxies, journey.raid.content);
            raidRoot->RegisterCommands();
        };
    }

    LootRoomsRaid journey;
};

TEST_F(LootRoomsStore, StallAndTreasureComeBackFromABinarySave)
{
    const auto& registry = ::Raid::Registry::Instance();
    auto& raid = journey.raid;
    const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(raid.world, registry, raid.manager.get(),
                                                                              &::Raid::Registry::Options());
    const auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<::Raid::Root>(
        registry, raid.manager.get(), saved, Binder(), ::Raid::Registry::Options(), false);
    ASSERT_NE(loaded, nullptr);
    ExpectPlaysOn(journey, *loaded);
}

TEST_F(LootRoomsStore, StallAndTreasureComeBackFromAJsonSave)
{
    const auto& registry = ::Raid::Registry::Instance();
    auto& raid = journey.raid;
    const auto resources = Tidewell::Json::WorldSerializerHelpersJson::ResourcesOf(raid.manager.get());
    Tidewell::Json::WorldSerializerJson writer(raid.world, registry, resources);
    Tidewell::WorldChanges changes;
    // Resync fills the change set that SaveChanges then writes, so it has to run first.
    ASSERT_TRUE(writer.Resync(&changes));
    std::vector<std::uint8_t> document;
    const auto length = writer.SaveChanges(document, changes, Tidewell::ETrackChange::All,
                                           Tidewell::Json::WorldSerializerJson::AllChannels);
    ASSERT_GT(length, 0);
    // Cuts the buffer to the length reported by the writer, as the reader is given the whole
    // vector. The check above must precede the cast: a negative length would become a huge
    // unsigned size.
    document.resize(static_cast<std::size_t>(length));
    // Starts without the raid's state; ApplyChanges fills it from the document.
    LoadedWorld loaded(0.0f, Tidewell::EWorldFlags::FullMask);
    Tidewell::Json::WorldSerializerJson reader(loaded, registry, resources);
    reader.ApplyChanges(document, nullptr, Tidewell::EApplyFlag::None, Binder());
    ExpectPlaysOn(journey, loaded);
}

} // namespace
} // namespace RaidWorld
