// Bundle offers: slot draws and their refresh clocks, purchase limits, and the rewards computed
// from value budgets over unit generator prices.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/BundleOffers.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/SharedRange.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Support/LogCapture.h"

using namespace OffersTest;
using Common::Resources::BundleOfferData;
using Common::Resources::EBundleOfferRefreshType;
using Meta::Resources::BundleOfferRewardData;

namespace {

// Drives bundle offers over a small shop with simple unit prices, so the expected amounts can be
// worked out by hand as budget divided by price. Most tests fill a BundleShop, move its content
// into a Village, then either move the fake clock and look at the slots or build a BundleOffer
// directly and ask for its rewards. The shop keeps pointers to the moved assets, so a test can
// still change a price or a reward afterwards and the offer sees it. g_draws is global and feeds
// the process-wide range function while ScriptedShards is alive; a test fills it just before the
// draws it expects.
std::vector<std::int32_t> g_draws;
// min when there is nothing to draw, as the process-wide generator answers; else min + the next value.
std::int32_t Scripted(std::int32_t min, std::int32_t max)
{
    // An empty range takes nothing from g_draws, so a script lists just the draws that have a real
    // choice.
    if (max <= min)
        return min;
    EXPECT_FALSE(g_draws.empty());
    // Past the end of the script the test is already marked as failed; the 0 lets the drawing code
    // run on without reading an empty vector.
    const std::int32_t value = g_draws.empty() ? 0 : g_draws.front();
    if (!g_draws.empty())
        g_draws.erase(g_draws.begin());
    return min + value;
}

// Installs Scripted for the lifetime of the object and puts the previous function back afterwards.
// Without the restore, later tests in the same process would draw from g_draws too.
struct ScriptedShards {
    ScriptedShards() : saved(Meta::SetSharedRange(&Scripted)) {}
    ~ScriptedShards() { Meta::SetSharedRange(saved); }
    Meta::SharedRangeFunc saved;
};

// A shop whose unit prices are: gold 10, silver 2, any building token 1 (Common 1 too).
struct BundleShop : Shop {
    // Sets the prices before the content moves into a village. Energy is listed at 0, a price no
    // budget can be divided by: GetRewardAmount answers such a currency with 0 and a problem line.
    BundleShop()
    {
        auto& prices = purchasing->GeneratorPriceSettings;
        prices.Currencies = {{ECurrency::Gold, 10}, {ECurrency::Silver, 2}, {ECurrency::Energy, 0}};
        prices.RandomShards = {{ECurrency::TokenBuilding, ERarity::None, 1}};
        prices.KnownShards = {{ECurrency::TokenBuilding, ERarity::Common, 1}};
    }
    // Makes a bundle with its reward and adds it to AllBundleOffers, where a slot without a fixed
    // bundle finds its candidates. gold and silver are budgets, not amounts: a gold budget of 100
    // at unit price 10 pays 10 gold.
    std::shared_ptr<BundleOfferData> Bundle(const std::string& name, std::int32_t gold, std::int32_t silver,
                                            std::int32_t maxPurchases = 0, float weight = 1)
    {
        auto data = B().Add<BundleOfferData>(name);
        data->Type = Common::Resources::PurchasableItemType::BundleOffer;
        data->Weight = weight;
        data->MaxPurchasesAmount = maxPurchases;
        auto reward = B().Add<BundleOfferRewardData>(name + "Reward");
        reward->GoldGeneratorPrice = gold;
        reward->SilverGeneratorPrice = silver;
        data->Reward = reward;
        MetaTest::Append(purchasing->AllBundleOffers, std::shared_ptr<PurchasableItemData>(data));
        return data;
    }
    // Gives the bundle's reward for editing in place. The cast to a reference throws std::bad_cast
    // if the reward is of another type.
    static BundleOfferRewardData& Reward(const std::shared_ptr<BundleOfferData>& data)
    {
        return dynamic_cast<BundleOfferRewardData&>(*data->Reward);
    }
};

struct Village : MetaTest::MetaWorld {
    // The base takes the content by move first; Use then points the shop at its new place, so that
    // assets made later, such as Gold("Elsewhere"), land in the village's content and not in the
    // emptied builder.
    explicit Village(BundleShop& shop) : MetaWorld(1.0f, 7, std::move(shop.content)) { shop.Use(data); }

    Meta::Offers& Offers() const { return *Root().Offers(); }
    // Moves to `offset` seconds after FakeClock::Start. The clock and the command carry the same
    // time, because the offers' TimeLeft reads the clock while the refresh is triggered by the
    // tick. Needs a live FakeClock.
    void TickAt(std::int64_t offset)
    {
        FakeClock::Set(FakeClock::Start + offset);
        EXPECT_TRUE(Send(Sys::MakeShared<Meta::TickCommand>(FakeClock::Start + offset)));
        Step();
    }
};

// Turns rewards into pairs of item text and amount text, which gtest can compare and print. A
// reward without an amount gives an empty string.
std::vector<std::pair<std::string, std::string>> Of(const std::vector<Common::Resources::CurrencyReward>& rewards)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& reward : rewards)
        out.emplace_back(reward.Item.ToString(), reward.PAmount ? reward.PAmount->Value() : "");
    return out;
}

} // namespace

TEST(BundleOffers, SlotsRefreshOnTheirOwnClocksAndCountPurchases)
{
    // Declared first so that it is set before the village is built and restored only after the
    // village is gone.
    const FakeClock clock;
    BundleShop shop;
    // The total budgets are 100, 100 and 100 + ... for the dear one 150 + 50 = 200, so the range
    // 100 to 200 takes all three and 101 to 199 takes none.
    auto fixed = shop.Bundle("Fixed", 100, 0, 2);
    auto cheap = shop.Bundle("Cheap", 100, 0);
    auto dear = shop.Bundle("Dear", 150, 50);
    // The first slot names its bundle and refreshes daily; the second names none, so it draws one
    // whose total budget lies in its range, weekly.
    shop.purchasing->BundleOfferSlots = ArrayOf<Common::Resources::BundleOfferSlot>(
        {{{0, 0}, fixed, EBundleOfferRefreshType::Day}, {{100, 200}, nullptr, EBundleOfferRefreshType::Week}});
    Village village(shop);
    village.TickAt(0);
    const auto& bundles = village.Offers().BundleOffers();
    ASSERT_TRUE(bundles);
    ASSERT_EQ(bundles->Bundles().size(), 2u);
    EXPECT_EQ(bundles->GetPossibleBundles({100, 200}).size(), 3u); // both ends included
    EXPECT_EQ(bundles->GetPossibleBundles({101, 199}).size(), 0u);
    // Both offers are held across the ticks below: a refresh has to update the same objects, or
    // the later checks would read stale ones.
    const auto day = bundles->Bundles()[0];
    const auto week = bundles->Bundles()[1];
    EXPECT_EQ(day->Data(), fixed);
    // The weekly draw is not scripted here, so the test remembers what came out and later checks
    // that the daily refresh left it alone.
    const auto weekData = week->Data();

    // The limit is 2, so the third purchase is refused. An item that is in no bundle slot is
    // refused as well.
    EXPECT_TRUE(village.Offers().PurchaseBundleOffer(fixed));
    EXPECT_TRUE(village.Offers().PurchaseBundleOffer(fixed));
    EXPECT_FALSE(village.Offers().PurchaseBundleOffer(fixed));
    EXPECT_FALSE(village.Offers().PurchaseBundleOffer(shop.Gold("Elsewhere")));
    EXPECT_EQ(day->PurchasesRemains(), 0);
    // Leaves a count of 1 on the weekly offer, which has to survive the daily refresh and go back
    // to 0 after the week.
    EXPECT_TRUE(week->Purchase());

    // The day's refresh: the fixed bundle again with its purchases reset; the weekly one untouched.
    village.TickAt(86400);
    const auto refreshed = village.Events<Meta::BundleOffersRefreshedEvent>();
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(std::vector<EBundleOfferRefreshType>(refreshed[0]->Types.begin(), refreshed[0]->Types.end()),
              std::vector<EBundleOfferRefreshType>{EBundleOfferRefreshType::Day});
    EXPECT_EQ(day->Data(), fixed);
    EXPECT_TRUE(day->AvailableToPurchase());
    EXPECT_EQ(week->PurchasesAmount(), 1);
    EXPECT_EQ(week->Data(), weekData);
    // The daily clock starts over with a full day, while the weekly one has used one day of seven:
    // 604800 - 86400 = 518400 seconds left.
    EXPECT_EQ(bundles->TimeLeft(EBundleOfferRefreshType::Day), 86400);
    EXPECT_EQ(bundles->TimeLeft(EBundleOfferRefreshType::Week), 604800 - 86400);
    village.TickAt(604800);
    EXPECT_EQ(week->PurchasesAmount(), 0);
    EXPECT_EQ(bundles->TimeLeft(EBundleOfferRefreshType::Week), 604800);

    // The lost-raid panel lists the bundles that may still be bought.
    village.Offers().PurchaseBundleOffer(fixed);
    // The second purchase reaches the limit of 2 again, which takes the daily bundle off the list
    // and leaves the weekly one.
    village.Offers().PurchaseBundleOffer(fixed);
    const auto lose = village.Offers().GetAvailableLoseRaidOffers(Raid::Resources::EDungeonKind{});
    ASSERT_EQ(lose.size(), 1u);
    EXPECT_EQ(lose[0], week->Data());
}

TEST(BundleOffers, AmountsComeFromBudgetsOverUnitPrices)
{
    const FakeClock clock;
    BundleShop shop;
    // Unit price 3 makes truncation visible: a budget of 1000 buys 333, and the remaining 1 is
    // lost.
    shop.purchasing->GeneratorPriceSettings.Currencies.push_back({ECurrency::EnergyDailyDungeon, 3});
    auto bundle = shop.Bundle("Bundle", 0, 0);
    Village village(shop);
    const auto offer = Tidewell::MakeObject<Meta::BundleOffer>(*village.Root().World(), bundle, village.world->Root(),
                                                               EBundleOfferRefreshType::Day);
    // The log is shared by the process, so it is cleared before problem lines are counted.
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_EQ(offer->GetRewardAmount(CurrencyEntry(ECurrency::EnergyDailyDungeon), ERarity::None, 1000), 333);
    EXPECT_TRUE(MetaTest::ProblemLines().empty());
    EXPECT_EQ(offer->GetRewardAmount(CurrencyEntry(ECurrency::Energy), ERarity::None, 1000), 0);
    ASSERT_EQ(MetaTest::ProblemLines().size(), 1u);
    EXPECT_NE(MetaTest::ProblemLines()[0].find("Wrong resource generator price"), std::string::npos);

    auto& reward = BundleShop::Reward(bundle);
    // The first budget gives 30 / 3 = 10. The second has unit price 0, so it yields no reward
    // entry, yet it still counts in SlotsAmount.
    reward.Currencies = {{CurrencyEntry(ECurrency::EnergyDailyDungeon), 30}, {CurrencyEntry(ECurrency::Energy), 30}};
    const struct {
        std::int32_t gold, silver;
        std::vector<std::pair<std::string, std::string>> currencies;
        // Slots count budgets above 0, not rewards paid: silver and the two currencies make 3, and
        // a gold budget makes 4, even the 5 that is too small for one gold.
        std::int32_t slots;
    } cases[] = {
        {0, 500, {{"Silver", "250"}, {"EnergyDailyDungeon", "10"}}, 3},
        {100, 500, {{"Gold", "10"}, {"Silver", "250"}, {"EnergyDailyDungeon", "10"}}, 4},
        {5, 500, {}, 4}, // the gold amount truncates to 0: nothing at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        // The offer keeps no computed amounts: Currencies and SlotsAmount read the reward data
        // again on each call, so one offer serves all cases.
        reward.GoldGeneratorPrice = c.gold;
        reward.SilverGeneratorPrice = c.silver;
        EXPECT_EQ(Of(offer->Currencies()), c.currencies);
        EXPECT_EQ(offer->SlotsAmount(), c.slots);
    }
}

TEST(BundleOffers, RandomShardsSplitTheBudget)
{
    const FakeClock clock;
    const ScriptedShards scripted;
    BundleShop shop;
    auto bundle = shop.Bundle("Shards", 0, 0);
    Meta::Resources::BundleOfferRandomShardReward slot;
    slot.Currency = CurrencyEntry(ECurrency::TokenBuilding);
    // Equal ends fix the number of shard types at 2. The budget of 7 at unit price 1 gives 7
    // tokens, so 7 / 2 = 3 for each type and 1 left over, which makes 3 and 4.
    slot.TypesPerReward = {2, 2};
    slot.GeneratorPrice = 7;
    BundleShop::Reward(bundle).RandomShards = {slot};
    Village village(shop);
    const auto offer = Tidewell::MakeObject<Meta::BundleOffer>(*village.Root().World(), bundle, village.world->Root(),
                                                               EBundleOfferRefreshType::Day);
    // Five building tokens: the first two drawn get 3 each, the rest goes to the first, moved last.
    g_draws = {0, 0, 0};
    const auto rewards = Of(offer->GenerateRewards());
    // With Scripted failing on a missing value, an empty script here proves that exactly three
    // real draws were made.
    EXPECT_TRUE(g_draws.empty());
    EXPECT_EQ(rewards, (std::vector<std::pair<std::string, std::string>>{{"TokenBuilding/MetaLaboratory", "3"},
                                                                         {"TokenBuilding/MetaTownHall", "4"}}));
    // The draw below the remaining count minus one never takes the last candidate while two are left.
    g_draws = {3, 2, 1};
    const auto other = Of(offer->GenerateRewards());
    EXPECT_EQ(other.size(), 2u);
    // The first two values are the highest those draws allow: below 5 - 1 gives 3, then below 4 -
    // 1 gives 2. Even so the last candidate, the Merchant, is not reached.
    for (const auto& [shard, amount] : other)
        EXPECT_NE(shard, "TokenBuilding/MetaMerchant");

    // No shard to draw from at all: nothing, with a Warning.
    auto& only = BundleShop::Reward(bundle).RandomShards[0];
    only.Currency = CurrencyEntry(ECurrency::TokenRelic); // no Epic relic, locked or not
    only.Rarity = ERarity::Epic;
    // The unit price is supplied so that the missing shard is the one problem left to log.
    shop.purchasing->GeneratorPriceSettings.RandomShards.push_back({ECurrency::TokenRelic, ERarity::Epic, 1});
    TestSupport::LogCapture::Instance().Clear();
    EXPECT_TRUE(offer->GenerateRewards().empty());
    EXPECT_EQ(MetaTest::ProblemLines().size(), 1u);
}

TEST(BundleOffers, ShardSlotsShownByKindAndRarityFindTheBoundBundle)
{
    const FakeClock clock;
    BundleShop shop;
    // These prices turn the slot budgets below into amounts: 10 / 2 = 5 of any Rare kind, 5 / 1 =
    // 5 building tokens and 6 / 3 = 2 cards.
    auto& prices = shop.purchasing->GeneratorPriceSettings.RandomShards;
    prices.push_back({ECurrency::None, ERarity::Rare, 2});
    prices.push_back({ECurrency::TokenCard, ERarity::Rare, 3});
    prices.push_back({ECurrency::TokenBuilding, ERarity::Common, 1});
    auto bundle = shop.Bundle("Shards", 0, 0, 1);
    Meta::Resources::BundleOfferRandomShardReward anyRare{CurrencyEntry(ECurrency::None), ERarity::Rare, {1, 1}, 10};
    // Marked Epic although building tokens are treated as Common; the price is therefore found
    // under Common, and lookups by Common must find this slot.
    Meta::Resources::BundleOfferRandomShardReward buildings{CurrencyEntry(ECurrency::TokenBuilding), ERarity::Epic, {1, 1}, 5};
    Meta::Resources::BundleOfferRandomShardReward cards{CurrencyEntry(ECurrency::TokenCard), ERarity::Rare, {1, 1}, 6};
    BundleShop::Reward(bundle).RandomShards = {anyRare, buildings, cards};
    shop.purchasing->BundleOfferSlots =
        ArrayOf<Common::Resources::BundleOfferSlot>({{{0, 0}, bundle, EBundleOfferRefreshType::Day}});
    Village village(shop);
    // No tick is sent in this test, so the slots are filled by a direct call before they are read.
    village.Offers().CreateBundleOffers();
    const auto& bundles = *village.Offers().BundleOffers();
    const auto& offer = *bundles.Bundles()[0];

    const auto without = offer.RandomShardsWithoutType();
    ASSERT_EQ(without.Count(), 1);
    EXPECT_EQ(Of(without[ERarity::Rare]), (std::vector<std::pair<std::string, std::string>>{{"None", "5"}}));
    const auto with = offer.RandomShardsWithType();
    ASSERT_EQ(with.Count(), 2);
    // A building token counts as Common, whatever the slot says.
    EXPECT_EQ(with[ECurrency::TokenBuilding], (std::vector<std::pair<ERarity, std::int32_t>>{{ERarity::Common, 5}}));
    EXPECT_EQ(with[ECurrency::TokenCard], (std::vector<std::pair<ERarity, std::int32_t>>{{ERarity::Rare, 2}}));

    // The Epic relic is not found: the slot of any kind covers Rare only, and the other two slots
    // name other kinds.
    const struct {
        ECurrency kind;
        ERarity rarity;
        bool found;
    } cases[] = {{ECurrency::TokenCard, ERarity::Rare, true},
                 {ECurrency::TokenBuilding, ERarity::Common, true},
                 {ECurrency::TokenRelic, ERarity::Rare, true},  // through the slot of any kind
                 {ECurrency::TokenRelic, ERarity::Epic, false}};
    for (const auto& c : cases)
        EXPECT_EQ(bundles.GetBoundBundleOffer(c.kind, c.rarity) != nullptr, c.found) << static_cast<int>(c.kind);
    // The bundle was made with a limit of 1, so this single purchase uses it up and the lookup
    // that succeeded above now gives null.
    ASSERT_TRUE(village.Offers().PurchaseBundleOffer(bundle));
    EXPECT_EQ(bundles.GetBoundBundleOffer(ECurrency::TokenCard, ERarity::Rare), nullptr); // none left to buy
}

// A shard's rarity is that of the raid item behind the research item it is bound to.
TEST(BundleOffers, ARaidItemStandsBehindEveryResearchItem)
{
    Shop shop;
    const auto& m = *shop.B().MetaRoot;
    // Both lists are indexed at 0 below, so an empty one has to stop the test here.
    ASSERT_FALSE(m.AllCards.empty());
    ASSERT_FALSE(m.AllRelics.empty());
    const auto card = m.AllCards[0];
    const auto relic = m.AllRelics[0];
    // The pairs use the base Resource type so that all kinds fit in one table. A raid item passed
    // in directly gives null, not itself, and null gives null.
    const std::pair<std::shared_ptr<Platform::Logic::Resources::Resource>, std::shared_ptr<Platform::Logic::Resources::Resource>>
        cases[] = {{m.Forge, m.Forge->Item}, {card, card->Item}, {relic, relic->Item}, {card->Item, nullptr}, {nullptr, nullptr}};
    for (const auto& [meta, raid] : cases)
        EXPECT_EQ(Meta::BundleOffer::GetRaidItemFromMetaItem(meta), raid) << (meta ? meta->Name() : "none");
}
