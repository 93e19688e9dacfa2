// Special offers: their timeline on the fake clock, unlocks, skips, the village's lists and lookups.

#include <gtest/gtest.h>

#include <limits>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Raid/Logic/Resources/RaidEnums.h"

using namespace OffersTest;
using Meta::Resources::SpecialOfferData;
using ECondition = SpecialOfferData::EConditionOfExistence;

namespace {

struct Village : MetaTest::MetaWorld {
    explicit Village(MetaTest::MetaContentBuilder content) : MetaWorld(1.0f, 7, std::move(content)) {}

    Meta::Offers& Offers() const { return *Root().Offers(); }
    // Ticks at Start + offset, with the clock there; answers the special-offer events of the tick.
    std::size_t TickAt(std::int64_t offset)
    {
        // The clock is set before the command is sent, so logic that reads the clock and logic
        // that reads the command's time agree on the second.
        FakeClock::Set(FakeClock::Start + offset);
        EXPECT_TRUE(Send(Sys::MakeShared<Meta::TickCommand>(FakeClock::Start + offset)));
        Step();
        return Events<Meta::SpecialOfferRefreshedEvent>().size();
    }
    // Steps the world whether or not the command was accepted, so the events read afterwards
    // belong to this skip and not to an earlier step.
    bool Skip(const std::shared_ptr<SpecialOfferData>& data)
    {
        const bool answer = Send(Sys::MakeShared<Meta::SkipSpecialOfferCommand>(data));
        Step();
        return answer;
    }
};

// Listed among the shop's items, so that a saved profile finds it again.
std::shared_ptr<SpecialOfferData> Special(Shop& shop, const std::string& name, ECondition condition = ECondition::Time)
{
    // Lifetime and extra time are left at the data's defaults, which the tests rely on: 300 s,
    // then 120 s more. Tests that need something else change the returned object before the
    // village is built.
    auto data = shop.B().Add<SpecialOfferData>(name);
    MetaTest::Append(shop.purchasing->AllItems, std::shared_ptr<PurchasableItemData>(data));
    data->Type = Common::Resources::PurchasableItemType::SpecialOffer;
    data->ConditionOfExistence = condition;
    return data;
}

// A shop without daily slots, so that only the special offers draw and tick.
MetaTest::MetaContentBuilder Content(Shop& shop) { return std::move(shop.content); }

} // namespace

// A 300 s offer with 120 s of extra time, made at Start, checked by ticks.
TEST(SpecialOffers, TimelineOfATimedOffer)
{
    const FakeClock clock;
    struct Step {
        std::int64_t at;
        bool active;
        std::int64_t timeLeft;
        std::size_t events;
        bool skip = false;  // skip (successfully) before the tick
    };
    // The first 300 s are followed by 120 s of extra time, so second 300 reads 120 and second 419
    // reads 1. With a last chance the offer stays active at 0 until skipped. A repeatable one ends
    // at 420 without an event, is still off at 420 + 600 = 1020 and restarts at 1021. That run
    // starts from its own tick, so it ends at 1021 + 420 = 1441 and the next begins at 2042.
    const struct {
        const char* what;
        bool lastChance;
        bool repeatable;
        std::vector<Step> steps;
    } cases[] = {
        {"last chance until skipped", true, false,
         {{0, true, 300, 0}, {299, true, 1, 0}, {300, true, 120, 0}, {419, true, 1, 0}, {420, true, 0, 0},
          {5000, true, 0, 0}, {5001, false, 0, 1, true}}},
        {"no last chance", false, false, {{419, true, 1, 0}, {420, false, 0, 1}, {9000, false, 0, 0}}},
        {"repeats after 600 s", false, true,
         {{420, false, 0, 0}, {1020, false, 0, 0}, {1021, true, 300, 1}, {1440, true, 1, 0}, {1441, false, 0, 0},
          {2041, false, 0, 0}, {2042, true, 300, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left the clock far ahead, and the offer's start is taken from it.
        FakeClock::Set(FakeClock::Start);
        Shop shop;
        auto data = Special(shop, "Timed");
        data->HasLastChance = c.lastChance;
        data->IsRepeatable = c.repeatable;
        // Set in all three cases. The offer without the repeat flag still stays off at 9000, so
        // the flag decides and not the repeat time.
        data->RepeatTimeInSecond = 600;
        Village village(Content(shop));
        ASSERT_TRUE(village.Offers().TryUnlockSpecialOffer(data));
        // Takes the unlock's own event out of the way; otherwise the first tick, which expects
        // none, could count it.
        village.Step();
        // Kept across the whole timeline: a repeat restarts this same object, so the checks below
        // see the new run through it.
        const auto offer = village.Offers().AllSpecialOffers().at(0);
        for (const auto& s : c.steps) {
            SCOPED_TRACE(s.at);
            // This branch sends no TickCommand. Skip() steps the world itself, and the one event
            // counted comes from that step.
            if (s.skip) {
                FakeClock::Set(FakeClock::Start + s.at);
                EXPECT_TRUE(village.Skip(data));
                EXPECT_EQ(village.Events<Meta::SpecialOfferRefreshedEvent>().size(), s.events);
            } else {
                EXPECT_EQ(village.TickAt(s.at), s.events);
            }
            EXPECT_EQ(offer->IsActive(), s.active);
            EXPECT_EQ(offer->TimeLeft(), s.timeLeft);
        }
    }
}

TEST(SpecialOffers, SkipIsRefusedUnlessTheLastChanceRuns)
{
    const FakeClock clock;
    Shop shop;
    auto timed = Special(shop, "Timed");
    auto permanent = Special(shop, "Permanent", ECondition::Permanent);
    Village village(Content(shop));
    auto& offers = village.Offers();
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(timed));
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(permanent));
    // 419 s is the last second of the extra time, with 1 s still left. No TickCommand is sent in
    // this test, so neither the refusals nor the accepted skip depend on one.
    FakeClock::Advance(419);
    EXPECT_FALSE(village.Skip(timed)); // its time is not over
    FakeClock::Advance(1);
    // A permanent offer has no last chance to give up, and a null offer is answered with false
    // rather than a failure.
    EXPECT_FALSE(village.Skip(permanent));
    EXPECT_FALSE(village.Skip(nullptr));
    const auto offer = offers.AllSpecialOffers().at(0);
    EXPECT_TRUE(offer->HaveLastChance());
    // Shows that a purchase blocks the skip by itself: the last chance is running here, and
    // clearing the flag two lines on lets the same skip through.
    offer->SetPurchased(true);
    EXPECT_FALSE(village.Skip(timed)); // bought
    offer->SetPurchased(false);
    EXPECT_TRUE(village.Skip(timed));
    EXPECT_FALSE(village.Skip(timed)); // the last chance is used
}

TEST(SpecialOffers, UnlockOncePerProfile)
{
    const FakeClock clock;
    Shop shop;
    auto data = Special(shop, "Once");
    // Put into the same shop to show that a one-buck offer cannot be unlocked by hand, even though
    // it has not been made yet.
    auto oneBuck = Special(shop, "OneBuck");
    oneBuck->IsOneBuckOffer = true;
    auto reward = shop.content.Add<Meta::Resources::SpecialOfferRewardData>("Unlocks");
    reward->Offer = data;
    Village village(Content(shop));
    // Clears events left from building the village, so the count below belongs to the reward.
    village.Step();
    EXPECT_TRUE(village.Root().ApplyReward(reward, "Quest"));
    village.Step();
    EXPECT_EQ(village.Events<Meta::SpecialOfferRefreshedEvent>().size(), 1u);
    // The offer exists already through the reward, so the direct call is refused. Both ways of
    // unlocking share the once-per-profile rule.
    EXPECT_FALSE(village.Offers().TryUnlockSpecialOffer(data));
    EXPECT_FALSE(village.Offers().TryUnlockSpecialOffer(oneBuck));
    EXPECT_FALSE(village.Offers().TryUnlockSpecialOffer(nullptr));
    village.Step();
    // The three refusals raise no event, and the list still holds one offer.
    EXPECT_TRUE(village.Events<Meta::SpecialOfferRefreshedEvent>().empty());
    EXPECT_EQ(village.Offers().AllSpecialOffers().size(), 1u);
    EXPECT_EQ(village.Offers().GetOffer(data), village.Offers().AllSpecialOffers().at(0));
}

TEST(SpecialOffers, AnUnlockedContentItemKeepsTheOfferInactive)
{
    const FakeClock clock;
    Shop shop;
    auto data = Special(shop, "ForStrike", ECondition::Permanent);
    // Ties the offer to one card. While the card is locked the offer is active; once it is
    // unlocked there is nothing left to offer.
    data->CheckContent = {shop.content.MetaRoot->AllCards[0]};
    Village village(Content(shop));
    auto& offers = village.Offers();
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(data));
    village.Step();
    const auto offer = offers.AllSpecialOffers().at(0);
    EXPECT_TRUE(offer->IsActive());
    village.Root().MagicTower()->UnlockItemNoCheck(village.data.MetaRoot->AllCards[0], 0);
    // The unlocked card takes effect with the next tick, which switches the offer off and reports
    // it with one event.
    EXPECT_EQ(village.TickAt(1), 1u);
    EXPECT_FALSE(offer->IsActive());

    // Made when its item is unlocked already, an offer starts inactive.
    shop.Use(village.data);
    // Special() adds through shop.B(), so the call to Use() has to come first: shop.content was
    // moved into the village above.
    auto late = Special(shop, "Late", ECondition::Permanent);
    late->CheckContent = data->CheckContent;
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(late));
    // Read straight after the unlock, without a tick in between, so the check of the content is
    // part of making the offer.
    EXPECT_FALSE(offers.AllSpecialOffers().at(1)->IsActive());
}

// The four offers differ in one trait each, so that an offer absent from a list points to the rule
// that removed it: an end in time, shop only, a limited stay on the home panel, and the
// customization type.
TEST(SpecialOffers, ListsTickTimeAndLoseRaidOffers)
{
    const FakeClock clock;
    Shop shop;
    auto timed = Special(shop, "Timed");
    timed->HasLastChance = false;
    auto shopOnly = Special(shop, "ShopOnly", ECondition::Permanent);
    shopOnly->IsOnlyShop = true;
    auto permanent = Special(shop, "Permanent", ECondition::Permanent);
    permanent->ShowOnHomePanelTime = 1000;
    auto skin = Special(shop, "Skin", ECondition::Permanent);
    skin->ShowType = Common::Resources::EShowType::Customization;
    // The pools' refills come later than the offers' end.
    shop.content.MetaRoot->DailyDungeon->EnergyReplenishPeriodsInSeconds = 3600;
    shop.content.MetaRoot->PvpArena->EnergyReplenishPeriodsInSeconds = 3600;
    Village village(Content(shop));
    auto& offers = village.Offers();
    // The largest value means that no special offer has a time to wait for.
    EXPECT_EQ(offers.TickTmSpecialOffers(), std::numeric_limits<std::int64_t>::max());
    for (const auto& data : {timed, shopOnly, permanent, skin})
        ASSERT_TRUE(offers.TryUnlockSpecialOffer(data));
    const auto names = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& offer : list)
            out.push_back(offer->ItemData()->Name());
        return out;
    };
    const auto lose = [&] {
        std::vector<std::string> out;
        for (const auto& item : offers.GetAvailableLoseRaidOffers(Raid::Resources::EDungeonKind::Regular))
            out.push_back(item->Name());
        return out;
    };
    // The two lists leave out different offers: the showable ones drop the shop-only offer, the
    // lose-raid ones drop the customization offer. The order is that of unlocking.
    EXPECT_EQ(names(offers.SpecialOffersShowable()), (std::vector<std::string>{"Timed", "Permanent", "Skin"}));
    EXPECT_EQ(lose(), (std::vector<std::string>{"Timed", "ShopOnly", "Permanent"}));

    // In the extra time, the earliest end is the timed offers' (both end at Start + 420).
    village.TickAt(350);
    EXPECT_EQ(offers.TickTmSpecialOffers(), FakeClock::Start + 420);
    EXPECT_EQ(village.Root().TickTm(), FakeClock::Start + 420);
    village.TickAt(1001);
    EXPECT_EQ(offers.TickTmSpecialOffers(), std::numeric_limits<std::int64_t>::max());
    // The timed offers ended; the permanent one left the home panel after 1000 s.
    EXPECT_EQ(names(offers.SpecialOffersShowable()), (std::vector<std::string>{"Skin"}));
    // Leaving the home panel does not end an offer: the permanent one is still listed here and for
    // lost raids. The timed one is gone from both.
    EXPECT_EQ(names(offers.SpecialOffers()), (std::vector<std::string>{"ShopOnly", "Permanent", "Skin"}));
    EXPECT_EQ(lose(), (std::vector<std::string>{"ShopOnly", "Permanent"}));
}

TEST(SpecialOffers, OneBuckOffersRestartWithEveryDailyRefresh)
{
    const FakeClock clock;
    Shop shop;
    // Adds the standard shop setup, because this test needs the daily refresh that the others do
    // without.
    shop.Standard();
    auto oneBuck = Special(shop, "OneBuck");
    oneBuck->IsOneBuckOffer = true;
    // Deliberately different from a day, so that the 86400 s read below cannot come from the data.
    oneBuck->LifeTimeInSeconds = 50;
    shop.purchasing->SpecialOffers = ArrayOf<std::shared_ptr<PurchasableItemData>>({oneBuck});
    Village village(Content(shop));
    auto& offers = village.Offers();
    // Made by the first refresh, for a day, whatever its data says.
    ASSERT_EQ(offers.AllSpecialOffers().size(), 1u);
    const auto offer = offers.AllSpecialOffers().at(0);
    EXPECT_EQ(offer->TimeLeft(), 86400);
    // Marked as bought so that the refresh has something to undo.
    offer->SetPurchased(true);
    village.TickAt(0);
    // Five seconds late on purpose: the new start is then seen to be the tick's time, Start +
    // 86405, and not the moment the day was over.
    EXPECT_EQ(village.TickAt(86400 + 5), 1u);
    // The refresh restarts the existing object in place; the pointer held from before stays the
    // listed offer.
    EXPECT_EQ(offers.AllSpecialOffers().at(0), offer);
    EXPECT_FALSE(offer->IsPurchased());
    EXPECT_EQ(offer->StartDateTime(), Sys::DateTime::FromUnixTimeSeconds(FakeClock::Start + 86400 + 5));
}

TEST(SpecialOffers, BoundChestOfferAndSavedState)
{
    const FakeClock clock;
    Shop shop;
    auto& b = shop.content;
    // Makes a chest whose shards can be the Forge's token. Building and rarity together are what
    // the bound-offer lookup matches on.
    const auto chestOf = [&](const std::string& name, ERarity rarity) {
        auto reward = b.Add<Meta::Resources::ChestRewardData>(name + "Reward");
        reward->Rarity = rarity;
        reward->ShardsData.ShardsReward.PossibleShards = {Shop::Token(b.MetaRoot->Forge)};
        auto chest = b.Add<Meta::Resources::ChestData>(name);
        chest->Type = Common::Resources::PurchasableItemType::Chest;
        chest->Reward = reward;
        return chest;
    };
    auto own = Special(shop, "OwnChest", ECondition::Permanent);
    own->Chest = chestOf("EpicChest", ERarity::Epic);
    auto extra = Special(shop, "ExtraChest", ECondition::Permanent);
    // The chest stands second, behind a plain gold item, so the lookup must go through the extras
    // and not stop at the first.
    extra->ExtraRewards = {shop.Gold("Gold"), chestOf("RareChest", ERarity::Rare)};
    Village village(Content(shop));
    auto& offers = village.Offers();
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(own));
    ASSERT_TRUE(offers.TryUnlockSpecialOffer(extra));
    const auto forge = village.data.MetaRoot->Forge;
    EXPECT_EQ(offers.GetBoundSpecialOffer(forge, ERarity::Epic), offers.AllSpecialOffers().at(0));
    EXPECT_EQ(offers.GetBoundSpecialOffer(forge, ERarity::Rare), offers.AllSpecialOffers().at(1));
    // A match needs both parts: here the building fits but not the rarity, and on the next line
    // the other way round.
    EXPECT_EQ(offers.GetBoundSpecialOffer(forge, ERarity::Common), nullptr);
    EXPECT_EQ(offers.GetBoundSpecialOffer(village.data.MetaRoot->Merchant, ERarity::Epic), nullptr);
    // A bought offer is no longer bound to the building. The flag stays set for the reload below,
    // which checks that it was saved.
    offers.AllSpecialOffers().at(1)->SetPurchased(true);
    EXPECT_EQ(offers.GetBoundSpecialOffer(forge, ERarity::Rare), nullptr);

    auto loaded = village.Reload();
    ASSERT_TRUE(loaded);
    const auto& reloaded = *loaded->Root()->Offers();
    ASSERT_EQ(reloaded.AllSpecialOffers().size(), 2u);
    const auto& first = *reloaded.AllSpecialOffers().at(0);
    EXPECT_EQ(first.ItemData(), own);
    EXPECT_EQ(first.StartDateTime(), offers.AllSpecialOffers().at(0)->StartDateTime());
    EXPECT_TRUE(reloaded.AllSpecialOffers().at(1)->IsPurchased());
    EXPECT_EQ(first.TimeLeft(), 300); // rebound to the accessor's clock
}

// A special offer gives its reward, every extra item's and its chest's (not for a one-buck offer),
// each as often as the offer's own count says, merged; another item gives its
// reward as often as asked.
TEST(SpecialOffers, RewardsOfAnOfferCountTheOffersAmount)
{
    // No village or clock is needed, since the generator is called directly on the data.
    Shop shop;
    auto& b = shop.content;
    const auto reward = [&](const std::string& name, ECurrency currency, const char* amount) {
        auto data = b.Add<Common::Resources::CurrenciesRewardData>(name);
        data->Items = ArrayOf<Common::Resources::CurrencyReward>(
            {{CurrencyEntry(currency), Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount)}});
        return data;
    };
    auto gold = shop.Gold("Gold");
    gold->Reward = reward("Gold5", ECurrency::Gold, "5");
    gold->RewardsAmount = 7; // an extra item's own count is not used
    auto chest = b.Add<Meta::Resources::ChestData>("Chest");
    chest->Reward = reward("Silver3", ECurrency::Silver, "3");
    auto offer = Special(shop, "Offer");
    offer->Reward = reward("Silver10", ECurrency::Silver, "10");
    offer->RewardsAmount = 2;
    // The null entry checks that a gap among the extras is passed over.
    offer->ExtraRewards = {gold, nullptr};
    offer->Chest = chest;

    // Reduces the rewards to pairs of currency and amount text, in the order given; an entry
    // without an amount becomes an empty string.
    const auto given = [&](const std::shared_ptr<PurchasableItemData>& item, std::int32_t amount) {
        std::vector<std::pair<ECurrency, std::string>> result;
        for (const auto& r : Meta::RewardGenerator::GetRewards(item, amount, {}, nullptr))
            result.emplace_back(r.Item.Type, r.PAmount ? r.PAmount->Value() : std::string());
        return result;
    };
    using Given = std::vector<std::pair<ECurrency, std::string>>;
    // Silver is 10 * 2 from the offer plus 3 * 2 from the chest, merged to 26; gold is 5 * 2 = 10.
    // The 5 passed in is ignored for a special offer.
    EXPECT_EQ(given(offer, 5), (Given{{ECurrency::Silver, "26"}, {ECurrency::Gold, "10"}}));
    offer->IsOneBuckOffer = true;
    // The chest's 3 * 2 drops out, which leaves 10 * 2 = 20 silver. The extra gold stays.
    EXPECT_EQ(given(offer, 5), (Given{{ECurrency::Silver, "20"}, {ECurrency::Gold, "10"}}));
    // Given on its own, the item follows the amount asked for, 5 * 3 = 15, and again not its own
    // count of 7.
    EXPECT_EQ(given(gold, 3), (Given{{ECurrency::Gold, "15"}}));
    EXPECT_EQ(given(nullptr, 3), Given{});
}
