// The offers container and the daily offers over a small shop (OffersFixture.h).

#include <gtest/gtest.h>

#include <limits>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Support/LogCapture.h"

using namespace OffersTest;
using Common::Resources::CurrencyReward;
using Common::Resources::PriceEntry;
using ItemPtr = std::shared_ptr<PurchasableItemData>;

namespace {

// Checks the daily offers from the first draw to saving and loading. ShopWith builds the standard
// shop, lets the test alter it and hands the content to a Village, whose offers are drawn as it is
// built. From then on tests act through commands, Refresh and Tick, and read the offers, the
// wallet and the events of the last step. Time comes from two places that a test must keep in
// line: the fake clock and the time carried by a tick. The draw order test builds a second offers
// container with a scripted generator, so the village's own draws stay out of its script.
struct Village : MetaTest::MetaWorld {
    // Leaves the shop pointing at its emptied builder, so a test that uses this constructor has to
    // create all its assets inside ShopWith.
    explicit Village(MetaTest::MetaContentBuilder content) : MetaWorld(1.0f, 7, std::move(content)) {}
    // Builds the village first, then redirects the shop to the moved content, so assets made later
    // by the test join the village's.
    Village(Shop& shop, MetaTest::MetaContentBuilder content) : Village(std::move(content)) { shop.Use(data); }

    Meta::Offers& Offers() const { return *Root().Offers(); }
    Common::Wallet& Wallet() const { return *Root().Wallet(); }
    std::weak_ptr<Meta::IMetaDataAccessor> Accessor() const { return world->Root(); }
    // Sends the refresh as a player command, free or paid, and steps the world even when it is
    // refused, so that Events then shows what this command caused, or nothing. Returns whether the
    // command was accepted.
    bool Refresh(bool free)
    {
        const bool answer = Send(Sys::MakeShared<Meta::RefreshDailyOffersCommand>(free));
        Step();
        return answer;
    }
    // Passes `time` in the command but does not touch FakeClock; a test that moves time has to
    // move the clock itself first.
    bool Tick(std::int64_t time)
    {
        const bool answer = Send(Sys::MakeShared<Meta::TickCommand>(time));
        Step();
        return answer;
    }
};

// A shop made by `build` over the standard one.
template <class Build>
MetaTest::MetaContentBuilder ShopWith(Shop& shop, Build build)
{
    // The standard shop comes first because `build` edits its slots and items by index.
    shop.Standard();
    build(shop);
    // Moves the builder out, but the shop's own pointers, such as purchasing and common, still
    // refer to the same assets.
    return std::move(shop.content);
}

// Describes an offer by its first predefined reward, as in "MetaLaboratoryx5": the bound
// building's name, an x and the amount. An offer without predefined rewards gives an empty string.
std::string Bound(const Meta::Offer& offer)
{
    if (offer.PredefinedRewards().empty())
        return {};
    const auto& reward = offer.PredefinedRewards()[0];
    return reward.Item.Bind->Name() + "x" + reward.PAmount->Value();
}

} // namespace

// The draws of one refresh, in order: the discount rarity, the new item, then per slot its daily
// offer, its pack and the shard. A scripted generator answers them, so a draw out of order picks
// other shards or runs past the script.
TEST(DailyOffers, DrawsInTheirOrderAndDiscountTheFirstEligibleOffer)
{
    const FakeClock clock;
    // The draw counts follow from the slots: 2 draws up front, then 3 for an ordinary slot, 1 for
    // a slot replaced by the Epic item (its shard) and 0 for one whose new item finds no shard.
    // That makes 2 + 3 + 3 + 1 = 9, or 2 + 3 + 0 + 3 = 8.
    const struct {
        const char* what;
        bool discountRare;
        bool newEpic;  // else the new item that finds no shard
        bool adFirst;  // slot 0 offers Rare shards for an advert
        std::vector<std::string> items;
        std::vector<std::string> shards;
        std::string discounted;  // the item whose final price is 175
        int draws;
    } cases[] = {
        {"no discount", false, true, false, {"CommonShards", "RareShards", "NewEpic"}, {"MetaLaboratoryx5", "MetaForgex5", "MetaMerchantx5"}, "", 9},
        {"Rare discount", true, true, false, {"CommonShards", "RareShards", "NewEpic"}, {"MetaLaboratoryx5", "MetaForgex5", "MetaMerchantx5"}, "RareShards", 9},
        {"new item without a shard", true, false, false, {"CommonShards", "EpicShards"}, {"MetaLaboratoryx5", "MetaMerchantx5"}, "", 8},
        {"advert price never discounted", true, true, true, {"AdRare", "RareShards", "NewEpic"}, {"MetaForgex5", "MetaForgex5", "MetaMerchantx5"}, "RareShards", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        ItemPtr adRare;
        auto content = ShopWith(shop, [&](Shop& s) {
            // The new Epic item replaces slot 2, the one without a shard slot 1.
            s.purchasing->DailyOfferNewItems[0]->replaceSlotIndex = 2;
            // Made here because the content is moved out as soon as this function returns. It is
            // Rare and comes first when used, so only its advert currency keeps the discount from
            // it.
            adRare = s.Shard("AdRare", ERarity::Rare, 1, ECurrency::Ad);
            if (c.adFirst)
                s.purchasing->DailyOfferSlots[0] = Shop::Slot({{1, s.Daily("DailyAd", {{1, adRare}})}});
        });
        Village village(std::move(content));
        // Pick aims at the middle of a weight's span: index 1 of weights {1, 1} is 1.5 / 2 of
        // 2^31, that is 1610612736. A small rounding difference in the weighted choice therefore
        // cannot change the pick.
        auto random = std::make_shared<ScriptedRandom>();
        // Shard draws pick candidate (value mod count): 1 of two, 3 of two, 0 of one.
        random->script = {Pick({1, 1}, c.discountRare ? 1 : 0), Pick({1, 1}, c.newEpic ? 0 : 1)};
        // Slot 0 draws its daily offer, its pack and then the shard. The value 1 picks the second
        // of two: the Laboratory among the Common ones, or the Forge when the advert item offers
        // Rare.
        random->script.insert(random->script.end(), {Pick({1}, 0), Pick({1}, 0), 1});
        // With the Epic item, slot 1 draws normally (3 mod 2 = 1, the Forge) and slot 2 needs just
        // its shard. Otherwise slot 1 stays empty without a draw and the three values belong to
        // slot 2.
        if (c.newEpic)
            random->script.insert(random->script.end(), {Pick({1}, 0), Pick({1}, 0), 3, 0});
        else
            random->script.insert(random->script.end(), {Pick({1}, 0), Pick({1}, 0), 0});
        const auto host = std::make_shared<Meta::ParsersHost>(village.data.MetaRoot, random);
        // The constructor makes the first refresh itself, so the whole script has to be in place
        // before this line.
        const auto offers = Tidewell::MakeObject<Meta::Offers>(*village.Root().World(), host, village.Accessor());

        std::vector<std::string> items, shards;
        std::string discounted;
        for (const auto& [item, offer] : offers->DailyOffers()) {
            items.push_back(item->Name());
            shards.push_back(Bound(*offer));
            if (offer->HasExtraDiscount()) {
                // Fails if a second offer carries the discount, since at most one may have it per
                // refresh.
                EXPECT_TRUE(discounted.empty());
                discounted = item->Name();
                EXPECT_EQ(offer->FinalPrice().Amount, 175);
            } else {
                // Offers without the discount keep the price of their item unchanged.
                EXPECT_EQ(offer->FinalPrice().Amount, item->Price.Amount);
            }
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(shards, c.shards);
        EXPECT_EQ(discounted, c.discounted);
        EXPECT_EQ(random->draws, c.draws);
        // A draw too many throws in the generator; a draw too few leaves values here.
        EXPECT_TRUE(random->script.empty());
    }
}

TEST(DailyOffers, ExtraDiscountRoundsHalvesToEvenAndDropsTheRemoteKey)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    const struct {
        float amount;
        float discount;
        float final;
    } cases[] = {{250, 0.3f, 175}, {5, 0.5f, 2}, {7, 0.5f, 4}, {3, 0.5f, 2}, {100, 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // The amount is part of the name, which keeps the assets of the cases apart.
        const auto item = shop.Shard("Priced" + std::to_string(c.amount), ERarity::Rare, c.amount);
        const auto offer = Tidewell::MakeObject<Meta::Offer>(*village.Root().World(), item, std::vector<CurrencyReward>{},
                                                             village.Accessor());
        EXPECT_EQ(offer->FinalPrice().RemoteConfigKey, item->Price.RemoteConfigKey);
        offer->SetExtraDiscount(c.discount);
        EXPECT_EQ(offer->FinalPrice().Amount, c.final);
        EXPECT_EQ(offer->FinalPrice().Currency, item->Price.Currency);
        // The key is dropped even by a discount of 0, which leaves the amount as it was.
        EXPECT_EQ(offer->FinalPrice().RemoteConfigKey, "");
    }
}

TEST(DailyOffers, PlayerRefreshesCostMoreEachTimeUntilTheNextDay)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop& s) {
        s.purchasing->DailyOffersRefreshCostStart = 50;
        s.purchasing->DailyOffersRefreshCostIncrement = 30;
        s.purchasing->DailyOffersRefreshFreeCount = 1;
    }));
    // The first tick brings a daily refresh of its own, so it is taken before the player's
    // refreshes are counted.
    ASSERT_TRUE(village.Tick(FakeClock::Start));
    auto& offers = village.Offers();
    village.Wallet().Add(ECurrency::Gold, 170);
    // Steps past the wallet change made by this deposit; the loop below expects exactly one such
    // event per refresh.
    village.Step();

    // The cost is start + increment * paid refreshes today: 50, then 80, then 110. The 170 gold
    // pays the first two and leaves 40, too little for the third.
    for (const int cost : {50, 80}) {
        EXPECT_EQ(offers.RefreshCost(), cost);
        ASSERT_TRUE(village.Refresh(false));
        const auto changes = village.Events<Meta::WalletChangedEvent>();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0]->Location, "refresh_daily_offers");
        EXPECT_EQ(village.Events<Meta::OffersRefreshedEvent>().size(), 1u);
    }
    EXPECT_EQ(village.Root().Gold(), 40);

    // Too little gold, then no free refresh left: refused, nothing changes.
    const auto counter = offers.RefreshCounter();
    EXPECT_EQ(offers.RefreshCost(), 110);
    EXPECT_FALSE(village.Refresh(false));
    EXPECT_TRUE(village.Refresh(true));
    EXPECT_FALSE(offers.AvailableFreeRefresh());
    const auto afterFree = offers.RefreshCounter();
    // One step up from the value taken before the refused paid refresh, so the refusal did not
    // count and the free refresh did.
    EXPECT_EQ(afterFree, counter + 1);
    EXPECT_FALSE(village.Refresh(true));
    EXPECT_EQ(offers.RefreshCounter(), afterFree);
    EXPECT_EQ(village.Root().Gold(), 40);
    // Paid and free refreshes are counted apart, so a free one does not raise the price of the
    // next paid one.
    EXPECT_EQ(offers.TodayRefreshCount(), 2);
    EXPECT_EQ(offers.TodayFreeRefreshCount(), 1);
    EXPECT_TRUE(village.Events<Meta::OffersRefreshedEvent>().empty());

    // The player's refreshes leave the day's clock; the next daily refresh resets both counts.
    EXPECT_EQ(offers.TimeLeft(), 86400);
    // Both the clock and the tick have to reach the next day: the tick triggers the refresh, and
    // the offers read the current time from the clock.
    FakeClock::Advance(86400);
    ASSERT_TRUE(village.Tick(FakeClock::Start + 86400));
    EXPECT_EQ(village.Events<Meta::DailyOffersRefreshedEvent>().size(), 1u);
    EXPECT_EQ(offers.RefreshCost(), 50);
    EXPECT_TRUE(offers.AvailableFreeRefresh());
    EXPECT_NE(DailyItems(offers).size(), 0u);
}

TEST(DailyOffers, DayClockAndOfferAgeRoundUp)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    auto& offers = village.Offers();
    ASSERT_FALSE(offers.DailyOffers().Count() == 0);
    const auto& offer = *(*offers.DailyOffers().begin()).Value;
    EXPECT_EQ(offers.TimeLeft(), 86400);
    EXPECT_EQ(offer.TimeSinceCreation(), 0);
    // After 1.5 s the day has 86398.5 s left, shown as 86399, and the offer's age of 1.5 s is
    // shown as 2: both round up.
    FakeClock::Advance(1.5);
    EXPECT_EQ(offers.TimeLeft(), 86399);
    EXPECT_EQ(offer.TimeSinceCreation(), 2);
    // Brings the total to 86410 s. No tick is sent, so nothing refreshes and the time left goes
    // below zero instead of stopping at 0.
    FakeClock::Advance(86400 + 8.5);
    EXPECT_EQ(offers.TimeLeft(), -10);
    // An offer constructed from Sys::Blank reports the largest possible age.
    EXPECT_EQ(Meta::Offer(Sys::Blank{}).TimeSinceCreation(), std::numeric_limits<std::int64_t>::max());
}

TEST(DailyOffers, TheTickRefreshesOncePerDayOnItsGrid)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    // The tick at 86500 is 100 s late, yet the next refresh stays due at 172800, not 172900. A
    // timer restarted from the late tick would miss the last row.
    const struct {
        std::int64_t at;
        bool refreshed;
    } ticks[] = {{0, true}, {86399, false}, {86400 + 100, true}, {2 * 86400 - 50, false}, {2 * 86400, true}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.at);
        FakeClock::Set(FakeClock::Start + t.at);
        ASSERT_TRUE(village.Tick(FakeClock::Start + t.at));
        EXPECT_EQ(village.Events<Meta::DailyOffersRefreshedEvent>().size(), t.refreshed ? 1u : 0u);
    }
    // The timer kept the 100 s remainder, as the refresh's own clock did.
    EXPECT_EQ(village.Root().TickTmOffers(), FakeClock::Start + 3 * 86400);
}

TEST(DailyOffers, FirstPurchaseBonusOnceThenOnlyCounted)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    // Created after the village exists; this works because the two-argument constructor redirected
    // the shop.
    const auto pack = shop.Gold("GoldPack");
    pack->FirstPurchaseBonus = 0.5f;
    const auto plain = shop.Gold("PlainPack");
    const std::vector<PriceEntry> gold{{CurrencyEntry(ECurrency::Gold), 100, {}}};
    // The steps share one village and depend on their order. A grant outside a purchase neither
    // uses up the bonus nor is recorded; the first real purchase pays 100 * 1.5 = 150, the second
    // 100. An item without a bonus is never recorded.
    const struct {
        ItemPtr item;
        bool throughPurchase;
        int gained;
        int recorded;  // -1: not recorded
    } steps[] = {{pack, false, 100, -1}, {pack, true, 150, 1}, {pack, true, 100, 2}, {plain, true, 100, -1}};
    for (const auto& s : steps) {
        // Gold piles up over the steps, so each one measures its own gain.
        const auto before = village.Root().Gold();
        EXPECT_TRUE(village.Root().ApplyPurchases(gold, "Shop", s.item, s.throughPurchase));
        EXPECT_EQ(village.Root().Gold() - before, s.gained);
        const auto* count = village.Offers().PurchasedItems().Find(s.item);
        EXPECT_EQ(count ? *count : -1, s.recorded);
    }
    EXPECT_FALSE(village.Offers().PurchasableItemHasFirstPurchaseBonus(pack));
    EXPECT_FALSE(village.Offers().PurchasableItemHasFirstPurchaseBonus(plain));
}

TEST(DailyOffers, LookupsFindTheDailyOfferAndTheOneForAShard)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    auto& offers = village.Offers();
    ASSERT_GT(offers.DailyOffers().Count(), 0);
    const auto& [item, offer] = *offers.DailyOffers().begin();
    EXPECT_EQ(offers.GetOffer(item), offer);
    EXPECT_EQ(offers.GetOffer(shop.Gold("Elsewhere")), nullptr);
    // The shard is taken from the offer itself, since the village's draws are not scripted and may
    // differ in their choice.
    const auto shard = offer->PredefinedRewards()[0].Item.Bind;
    EXPECT_EQ(offers.GetBoundDailyOffer(shard), offer);
    EXPECT_TRUE(offers.PurchaseOffer(*offer));
    EXPECT_TRUE(offer->IsPurchased());
    EXPECT_FALSE(offer->CanShowOffer());
    // A bought offer is skipped by the lookup. Null and another offer with the same shard are both
    // accepted, as the drawn shop decides which it is.
    const auto other = offers.GetBoundDailyOffer(shard);
    EXPECT_NE(other, offer);
}

TEST(DailyOffers, SavedProfileKeepsItsOffersAndDrawsNothingOnLoad)
{
    const FakeClock clock;
    Shop shop;
    Village village(shop, ShopWith(shop, [](Shop&) {}));
    village.Wallet().Add(ECurrency::Gold, 60);
    // A paid refresh before saving makes the counters differ from those of a fresh profile, so a
    // load that lost them would be noticed.
    ASSERT_TRUE(village.Refresh(false));
    const auto& saved = village.Offers();
    auto loaded = village.Reload();
    ASSERT_TRUE(loaded);
    const auto& offers = *loaded->Root()->Offers();
    // This compares pointers in slot order: the loaded offers have to refer to the same shop
    // assets as the saved ones.
    EXPECT_EQ(DailyItems(offers), DailyItems(saved));
    EXPECT_EQ(offers.RefreshCounter(), saved.RefreshCounter());
    EXPECT_EQ(offers.TodayRefreshCount(), 1);
    EXPECT_EQ(offers.LastRefreshTime(), saved.LastRefreshTime());
    EXPECT_EQ(offers.RefreshCost(), saved.RefreshCost());
    for (const auto& [item, offer] : offers.DailyOffers()) {
        const auto original = saved.GetOffer(item);
        ASSERT_TRUE(original);
        // The bound shard was drawn at random, so it is compared with the saved offer's and not
        // with a fixed name.
        EXPECT_EQ(Bound(*offer), Bound(*original));
        EXPECT_EQ(offer->CreationTime(), original->CreationTime());
        EXPECT_EQ(offer->FinalPrice().Amount, original->FinalPrice().Amount);
    }
    // The loaded container is bound again: the player may refresh it.
    EXPECT_TRUE(loaded->Process(0, 0, Sys::MakeShared<Meta::RefreshDailyOffersCommand>(true)));
}

// Data the refresh does not expect leaves the slot empty for the day, with a Warning line, and
// never stops the refresh.
TEST(DailyOffers, BrokenShopDataLeavesSlotsEmpty)
{
    const FakeClock clock;
    const struct {
        const char* what;
        void (*build)(Shop&);
        std::vector<std::string> items;
        std::string warning;  // a part of the line; empty: none expected
    } cases[] = {
        {"slot without offers", [](Shop& s) { s.purchasing->DailyOfferSlots[0] = Shop::Slot({}); },
         {"RareShards", "EpicShards"}, "without a daily offer"},
        {"offer weight 0", [](Shop& s) { s.purchasing->DailyOfferSlots[0].Offers[0].Weight = 0; },
         {"RareShards", "EpicShards"}, "without a daily offer"},
        {"not a daily offer", [](Shop& s) { s.purchasing->DailyOfferSlots[0].Offers[0].DailyOfferData = s.common; },
         {"RareShards", "EpicShards"}, "without a daily offer"},
        {"pack weights 0",
         [](Shop& s) {
             // The daily offer itself still has weight 1, so the draw gets as far as the packs and
             // fails there, with a different warning from the cases above.
             s.purchasing->DailyOfferSlots[0] = Shop::Slot({{1, s.Daily("Weightless", {{0, s.common}, {0, s.rare}})}});
         },
         {"RareShards", "EpicShards"}, "without a weight"},
        {"no pack predefines: the last drawn is offered",
         [](Shop& s) { s.purchasing->DailyOfferSlots[0] = Shop::Slot({{1, s.Daily("Plain", {{1, s.Gold("GoldPack")}})}}); },
         {"GoldPack", "RareShards", "EpicShards"}, ""},
        {"same item twice",
         [](Shop& s) { s.purchasing->DailyOfferSlots[1] = Shop::Slot({{1, s.Daily("Again", {{1, s.common}})}}); },
         {"CommonShards", "EpicShards"}, "drawn twice"},
        {"no new items", [](Shop& s) { s.purchasing->DailyOfferNewItems = {}; },
         {"CommonShards", "RareShards", "EpicShards"}, "No new item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shop shop;
        auto content = ShopWith(shop, [&](Shop& s) {
            // No new item replaces a slot unless a case says so.
            s.purchasing->DailyOfferNewItems[0]->replaceSlotIndex = -1;
            // With -1 on both, a new item may still be drawn but takes no slot, which leaves the
            // Common, Rare and Epic items as the starting point. The case's own build runs after
            // this, as one of them empties the list indexed here.
            s.purchasing->DailyOfferNewItems[1]->replaceSlotIndex = -1;
            c.build(s);
        });
        // The offers are drawn while the village is built, so the log has to be cleared before
        // that.
        TestSupport::LogCapture::Instance().Clear();
        Village village(std::move(content));
        std::vector<std::string> items;
        for (const auto& item : DailyItems(village.Offers()))
            items.push_back(item->Name());
        EXPECT_EQ(items, c.items);
        // The check for an empty text is needed because find("") succeeds on any line.
        bool warned = false;
        for (const auto& line : MetaTest::ProblemLines())
            warned = warned || (!c.warning.empty() && line.find(c.warning) != std::string::npos);
        EXPECT_EQ(warned, !c.warning.empty());
    }
}
