/*
 * Checks what a dungeon stall offers a player, at what price, and what a purchase, a card removal
 * and a re-roll change. The fixture puts prices into the scene's data root and builds players
 * whose loot pools are known, so a test can predict the stock. A test makes a player and a stall,
 * joins the player and only then asks for the inventory, because the stall has none for a player
 * who never joined. Purchases are checked from both ends: the player's silver and items, and the
 * offers left in the stock.
 */
#include <gtest/gtest.h>

#include <set>

#include "Raid/Logic/Activities/Stall.h"
#include "Raid/Logic/Player/PlayerFixture.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace {

namespace Res = Raid::Resources;
using Common::Resources::CurrencyEntry;
using Common::Resources::ERarity;

// Rows for Common and Rare only, the two rarities the fixture gives its items. A look-up for
// another rarity, such as Epic, finds no row and yields the largest int32 as its price.
Sys::Array<Res::DungeonStallItemPrice> Prices(float low, float high)
{
    return {{ERarity::Common, {low, high}}, {ERarity::Rare, {low, high}}};
}

struct StallTest : ::testing::Test {
    StallTest()
    {
        auto stall = Sys::MakeShared<Res::DungeonStall>();
        stall->SetGuid(Sys::Guid::NewGuid());
        // The first removal costs 30 and raises the player's next one by 25, to 55; the removal
        // tests below rely on both numbers.
        stall->CardRemovePriceInitial = 30;
        stall->CardRemovePriceAddon = 25;
        stall->PricesCardsColored = Prices(10, 12);
        stall->PricesCardsColorless = Prices(10, 12);
        stall->PricesRelics = Prices(10, 12);
        stall->PricesPotions = Prices(10, 12);
        scene.root->DungeonStall = stall;
        scene.env->dungeon = Sys::MakeShared<Raid::DungeonInfo>();
    }

    // Wraps an item in the info type its pool expects. Only Item is set, so the upgrade stays at
    // the info's default.
    template <class Info, class T>
    static std::shared_ptr<Info> InfoOf(const std::shared_ptr<T>& item)
    {
        auto info = Sys::MakeShared<Info>();
        info->Item = item;
        return info;
    }
    std::shared_ptr<Res::Card> Card(const std::string& name, Res::ECardType type)
    {
        auto card = scene.Item<Res::Card>(name);
        card->Rarity = ERarity::Common;
        card->Type = type;
        return card;
    }
    // The default flag makes the relic eligible for a stall; passing None gives one that the stall
    // must leave out.
    std::shared_ptr<Res::Relic> Relic(const std::string& name, Res::ERelicFlag flags = Res::ERelicFlag::DungeonStall)
    {
        auto relic = scene.Item<Res::Relic>(name);
        relic->Rarity = ERarity::Rare;
        relic->Flags = flags;
        return relic;
    }
    // One attack, two skills and no power; three colourless cards, three stall relics (one of them
    // held) and one other relic, four potions.
    Raid::PlayerCreationData Stocked()
    {
        auto data = RaidWorld::HeroCreation(scene.Item<Res::Hero>("Knight"));
        data.LootCards = {InfoOf<Raid::PlayerCardInfo>(Card("strike", Res::ECardType::Attack)),
                          InfoOf<Raid::PlayerCardInfo>(Card("guard", Res::ECardType::Skill)),
                          InfoOf<Raid::PlayerCardInfo>(Card("dodge", Res::ECardType::Skill))};
        data.ColorlessCards = {InfoOf<Raid::PlayerCardInfo>(Card("c1", Res::ECardType::Skill)),
                               InfoOf<Raid::PlayerCardInfo>(Card("c2", Res::ECardType::Skill)),
                               InfoOf<Raid::PlayerCardInfo>(Card("c3", Res::ECardType::Skill))};
        // Kept in the fixture so that a test can hand this very relic to the player. It is null
        // until Stocked() has run, and a further call replaces it.
        held = Relic("held");
        data.LootRelics = {InfoOf<Raid::PlayerRelicInfo>(Relic("lamp")), InfoOf<Raid::PlayerRelicInfo>(held),
                           InfoOf<Raid::PlayerRelicInfo>(Relic("bell")),
                           InfoOf<Raid::PlayerRelicInfo>(Relic("plain", Res::ERelicFlag::None))};
        Sys::Array<std::shared_ptr<Raid::PlayerPotionInfo>> potions(4);
        for (std::size_t i = 0; i < potions.Length(); ++i) {
            auto potion = scene.Item<Res::Potion>("potion" + std::to_string(i));
            potion->Rarity = ERarity::Common;
            potions[i] = InfoOf<Raid::PlayerPotionInfo>(potion);
        }
        data.LootPotions = potions;
        return data;
    }
    // A player with `silver` in the raid wallet (spent without the meta world).
    std::shared_ptr<Raid::Player> Make(const Raid::PlayerCreationData& data, std::int32_t silver = 0)
    {
        auto player = scene.MakePlayer(data);
        if (silver > 0)
            player->Give(CurrencyEntry::Silver, silver, "test");
        return player;
    }
    // Makes a new stall on each call, with nobody joined; a player's stock exists only after
    // Join().
    std::shared_ptr<Raid::DungeonStallActivity> Stall()
    {
        return Tidewell::MakeObject<Raid::DungeonStallActivity>(scene.world.Stub(), nullptr, scene.battle);
    }

    // Declared before scene, whose initialiser reads it: members are initialised in declaration
    // order, so swapping the two would pass on a pointer that is not yet constructed. The fixed
    // seed repeats the same draws on each run.
    std::shared_ptr<Sys::Random> random = std::make_shared<Sys::Random>(9);
    RaidDoubles::Scene scene{RaidDoubles::NewDataRoot(), random};
    std::shared_ptr<Res::Relic> held;
};

} // namespace

TEST_F(StallTest, AStockIsDrawnFromThePlayersOwnPools)
{
    const auto player = Make(Stocked());
    // The player now holds one of the three stall relics, which leaves lamp and bell to be
    // offered. The buying test skips this step and so sees three relics.
    player->Give(held, 0, false, false);
    const auto stall = Stall();
    EXPECT_TRUE(stall->IsFinished()); // nobody joined yet
    ASSERT_TRUE(stall->Join(player));
    EXPECT_FALSE(stall->IsFinished());
    const auto stock = stall->GetInventory(*player);
    ASSERT_TRUE(stock);

    // One attack (the pool holds one), no power, two skills; exactly one of them at half price.
    ASSERT_EQ(stock->CardsColored().size(), 3u);
    EXPECT_EQ(stock->CardsColored()[0]->Proto->Item->Name(), "strike");
    std::int32_t sales = 0;
    for (const auto& offer : stock->CardsColored()) {
        EXPECT_GE(offer->InitialPrice, 10);
        EXPECT_LE(offer->InitialPrice, 12);
        if (offer->Sale()) {
            ++sales;
            // Integer division: an offer of 11 goes on sale for 5.
            EXPECT_EQ(offer->FinalPrice, offer->InitialPrice / 2);
        }
    }
    EXPECT_EQ(sales, 1);
    EXPECT_EQ(stock->CardsColorless().size(), 2u);
    // Only stall relics the player does not hold.
    std::set<std::string> relics;
    // Collected into a set because the order of the offers depends on the draws.
    for (const auto& offer : stock->Relics())
        relics.insert(offer->Proto->Item->Name());
    EXPECT_EQ(relics, (std::set<std::string>{"bell", "lamp"}));
    // Three of the four potions in the pool, as with two of the three colourless cards above: a
    // stock can be smaller than its pool.
    EXPECT_EQ(stock->Potions().size(), 3u);
    EXPECT_EQ(stock->PriceRemoval(), 30);

    // The same stock for a returning player; none for one that never came; no sale without
    // coloured offers.
    EXPECT_TRUE(stall->Join(player));
    // Compares pointers, not contents: joining again must hand back the same stock object, or
    // coming back would amount to a free re-roll.
    EXPECT_EQ(stall->GetInventory(*player), stock);
    const auto bare = Make(RaidWorld::HeroCreation(scene.Item<Res::Hero>("Mage")));
    EXPECT_EQ(stall->GetInventory(*bare), nullptr);
    stall->Join(bare);
    // A player without pools still gets a stock, so choosing the card to put on sale has to cope
    // with an empty list.
    EXPECT_TRUE(stall->GetInventory(*bare)->CardsColored().empty());
}

TEST_F(StallTest, PricesScaleWithUpgradeAndMissingRowsCannotBeAfforded)
{
    auto rng = std::make_shared<RaidTest::ScriptedRandom>();
    // Shares the data root with the fixture's scene, so the addon set through scene.root below
    // holds here too; what differs is the random source.
    RaidDoubles::Scene scripted{scene.root, rng};
    scene.root->DungeonStall->UpgradeAddon = 0.5f;
    // An empty pool still costs the relic and potion rolls one float draw each.
    rng->raw = {0, 0};
    const auto player = scripted.MakePlayer(RaidWorld::HeroCreation(scripted.Item<Res::Hero>("Knight")));
    const auto stock = Tidewell::MakeObject<Raid::DungeonStallInventory>(scripted.world.Stub(), player,
                                                                        scripted.battle);
    // Drawn 10.5 in [10, 11), upgrade 1 at half the price more: 15.75.
    rng->raw = {1073741824};
    // The scripted value is 2 to the power 30, half of the 31-bit range, so 0.5 is added to 10.
    // Then 10.5 times 1.5 gives 15.75, and the fraction is cut off, not rounded.
    EXPECT_EQ(stock->GetInitialPrice(ERarity::Common, 1, Prices(10, 10)), 15);
    // First no row for Epic, then no rows at all: the price becomes the largest int32, which a
    // smaller balance cannot pay. The single scripted value was already spent by the call above.
    EXPECT_EQ(stock->GetInitialPrice(ERarity::Epic, 0, Prices(10, 10)), 2147483647);
    EXPECT_EQ(stock->GetInitialPrice(ERarity::Common, 0, {}), 2147483647);
    EXPECT_TRUE(rng->raw.empty());
}

TEST_F(StallTest, BuyingPaysFirstAndGivesOnlyWhatWasPaidFor)
{
    // With prices around 10 to 12, the 200 silver covers the purchases tried below, so a refusal
    // there comes from the stock or the potion slots and not from an empty wallet.
    const auto player = Make(Stocked(), 200);
    const auto stall = Stall();
    stall->Join(player);
    const auto stock = stall->GetInventory(*player);
    // Copied out before the purchase takes the offer off the list; its Proto is read again for the
    // second entry, which must be refused.
    const auto card = stock->CardsColored()[0];
    const auto price = card->FinalPrice;

    // Buy() gets a new entry made of item and upgrade, not the offer itself, and has to find the
    // offer that matches it.
    ASSERT_TRUE(stock->Buy(Sys::MakeShared<Raid::PlayerCardEntry>(card->Proto->Item, card->Proto->Upgrade)));
    EXPECT_EQ(player->Silver(), 200 - price);
    EXPECT_EQ(player->SilverSpent(), static_cast<std::uint32_t>(price));
    ASSERT_EQ(player->Cards().size(), 1u);
    EXPECT_EQ(player->Cards()[0]->Data(), card->Proto->Item);
    EXPECT_EQ(stock->CardsColored().size(), 2u);
    // Sold: no second one.
    EXPECT_FALSE(stock->Buy(Sys::MakeShared<Raid::PlayerCardEntry>(card->Proto->Item, card->Proto->Upgrade)));

    // A bought relic leaves the shown offers at once and the list through the relic event.
    ASSERT_EQ(stock->Relics().size(), 3u);
    const auto relic = stock->Relics()[0];
    ASSERT_TRUE(stock->Buy(Sys::MakeShared<Raid::PlayerRelicEntry>(relic->Proto->Item, relic->Proto->Upgrade)));
    EXPECT_TRUE(player->HaveRelic(*relic->Proto->Item));
    EXPECT_EQ(stock->Relics().size(), 2u);
    // A relic gained elsewhere goes the same way.
    const auto other = stock->Relics()[0];
    player->Give(other->Proto->Item, other->Proto->Upgrade, true, false);
    EXPECT_EQ(stock->Relics().size(), 1u);
    EXPECT_FALSE(stock->Buy(Sys::MakeShared<Raid::PlayerRelicEntry>(other->Proto->Item, other->Proto->Upgrade)));

    // Potion slots full (two): a potion the player would refuse is neither paid nor taken.
    for (std::size_t i = 0; i < 2; ++i) {
        // Index 0 is read anew on each pass, since the potion just bought has left the list: three
        // offers shrink to one.
        const auto potion = stock->Potions()[0];
        ASSERT_TRUE(stock->Buy(Sys::MakeShared<Raid::PlayerPotionEntry>(potion->Proto->Item, potion->Proto->Upgrade)));
    }
    // Taken after both potions are paid for, so the comparison below covers the refused one alone.
    const auto silver = player->Silver();
    const auto last = stock->Potions()[0];
    EXPECT_FALSE(stock->Buy(Sys::MakeShared<Raid::PlayerPotionEntry>(last->Proto->Item, last->Proto->Upgrade)));
    EXPECT_EQ(player->Silver(), silver);
    EXPECT_EQ(stock->Potions().size(), 1u);
}

TEST_F(StallTest, ARefusedPaymentGivesNothing)
{
    // Silver only in the meta mirror, and no meta world to spend it: the payment fails.
    const auto player = scene.MakePlayer(Stocked(), nullptr, Raid::EPlayerFlags::None, 500);
    const auto stall = Stall();
    stall->Join(player);
    const auto stock = stall->GetInventory(*player);
    const auto card = stock->CardsColored()[0];
    // CanBuy() agrees although the payment inside Buy() then fails, so a yes here is no promise of
    // a purchase. Deck, offers and spent total must stay as they were, which means goods may
    // change hands only once the payment has succeeded.
    EXPECT_TRUE(stock->CanBuy(Sys::MakeShared<Raid::PlayerCardEntry>(card->Proto->Item, card->Proto->Upgrade)));
    EXPECT_FALSE(stock->Buy(Sys::MakeShared<Raid::PlayerCardEntry>(card->Proto->Item, card->Proto->Upgrade)));
    EXPECT_TRUE(player->Cards().empty());
    EXPECT_EQ(stock->CardsColored().size(), 3u);
    EXPECT_EQ(player->SilverSpent(), 0u);

    const auto deckCard = player->Give(card->Proto->Item, 0, Res::ECardPriority::NotSet, false);
    // The removal follows the same rule: the card stays in the deck, and the price stays at 30
    // because only a paid removal raises it.
    EXPECT_FALSE(stock->RemoveCard(deckCard));
    EXPECT_EQ(player->Cards().size(), 1u);
    EXPECT_EQ(stock->PriceRemoval(), 30);
}

TEST_F(StallTest, TheRemovalIsBoughtOnceAndARerollOffersItAgainAtTheRaisedPrice)
{
    const auto player = Make(Stocked(), 200);
    const auto other = Make(Stocked(), 200);
    const auto stall = Stall();
    stall->Join(player);
    const auto stock = stall->GetInventory(*player);
    const auto mine = player->Give(scene.Item<Res::Card>("old"), 0, Res::ECardPriority::NotSet, false);
    const auto theirs = other->Give(scene.Item<Res::Card>("theirs"), 0, Res::ECardPriority::NotSet, false);

    // Another player's card is not the owner's to remove: nothing is paid.
    EXPECT_FALSE(stock->RemoveCard(theirs));
    EXPECT_EQ(player->Silver(), 200);
    ASSERT_TRUE(stock->RemoveCard(mine));
    EXPECT_TRUE(player->Cards().empty());
    // 200 less the price of 30. The player's own price rises to 30 + 25 = 55, while the stock
    // shows 0 for a removal that is already sold.
    EXPECT_EQ(player->Silver(), 170);
    EXPECT_EQ(player->CardRemovePrice(), 55);
    EXPECT_EQ(stock->PriceRemoval(), 0);
    EXPECT_FALSE(stock->CanBuyRemoval());

    EXPECT_TRUE(stock->ReRollAvailable());
    ASSERT_TRUE(stock->ReRollInventory());
    // The re-roll puts the removal back on offer at the player's current price, 55, and not at the
    // initial 30.
    EXPECT_EQ(stock->PriceRemoval(), 55);
    EXPECT_FALSE(stock->ReRollAvailable());
    // A copy from before the refused re-roll, which must leave the same offers in the same order.
    const auto offers = stock->CardsColored();
    EXPECT_FALSE(stock->ReRollInventory());
    EXPECT_EQ(stock->CardsColored(), offers);
}
