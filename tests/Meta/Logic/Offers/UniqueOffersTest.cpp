// Unique offers: runs and repeats on the fake clock, stepped offers, the fortunes calendar with its
// tickets and spins, by-days packs and their claims.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/SharedRange.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"

using namespace OffersTest;
using Meta::Resources::ByDaysOfferData;
using Meta::Resources::FortunesCalendarOfferData;
using Meta::Resources::PacksOfferData;
using Meta::Resources::SteppedOfferData;
using ERewardType = FortunesCalendarOfferData::ERewardType;

namespace {

struct Village : MetaTest::MetaWorld {
    explicit Village(MetaTest::MetaContentBuilder content) : MetaWorld(1.0f, 7, std::move(content)) {}

    Meta::Offers& Offers() const { return *Root().Offers(); }
    // The offset counts from Start, so the ticks of one test must be given in rising order to move
    // time forward.
    void TickAt(std::int64_t offset)
    {
        FakeClock::Set(FakeClock::Start + offset);
        EXPECT_TRUE(Send(Sys::MakeShared<Meta::TickCommand>(FakeClock::Start + offset)));
        Step();
    }
    // Answers whether the command was accepted. The step after it makes the command's events
    // readable and is run for refused commands too.
    bool Command(const std::shared_ptr<Tidewell::WorldCommand>& command)
    {
        const bool answer = Send(command);
        Step();
        return answer;
    }
};

// The calendar's draws, scripted: each answers min + the next value.
std::vector<std::int32_t> g_draws;
// Takes the place of the shared random range. Like that range it treats max as exclusive, so a
// scripted value that does not fit the number of candidates fails the test instead of picking
// something out of range.
std::int32_t Scripted(std::int32_t min, std::int32_t max)
{
    EXPECT_FALSE(g_draws.empty());
    // An empty script has already failed the check above; answering 0 keeps the run from reading
    // the front of an empty vector.
    const std::int32_t value = g_draws.empty() ? 0 : g_draws.front();
    if (!g_draws.empty())
        g_draws.erase(g_draws.begin());
    EXPECT_LT(min + value, max);
    return min + value;
}

// Installs the scripted draws for its scope. The destructor puts the earlier function back even
// when an ASSERT leaves the test early, so later tests do not draw from the script. It does not
// touch g_draws, which each test fills before a draw is due.
struct ScriptedCalendar {
    ScriptedCalendar() : saved(Meta::SetSharedRange(&Scripted)) {}
    ~ScriptedCalendar() { Meta::SetSharedRange(saved); }
    // Filled by the same call that installs the script, which answers the function set before.
    Meta::SharedRangeFunc saved;
};

// The amount is given as text, the form in which reward data holds it.
std::shared_ptr<Common::Resources::CurrenciesRewardData> Silver(MetaTest::MetaContentBuilder& b, const std::string& name,
                                                                const char* amount)
{
    auto reward = b.Add<Common::Resources::CurrenciesRewardData>(name);
    reward->Items = ArrayOf<Common::Resources::CurrencyReward>(
        {{CurrencyEntry(ECurrency::Silver), Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount)}});
    return reward;
}

} // namespace

TEST(UniqueOffers, RunsRepeatUpToTheirCount)
{
    const FakeClock clock;
    // The first run ends at 3600. At 3600 + 600 = 4200 the pause is not yet over, and 4201 starts
    // the second run, which ends at 7801. The third starts at 8402, and 20000 shows that a count
    // of 3 allows no fourth. The first run is included in the count, so a count of 1 means no
    // repeat.
    const struct {
        const char* what;
        std::int32_t lifetime, repeatCount;
        std::vector<std::pair<std::int64_t, std::uint32_t>> checks;  // tick offset, runs started after it
        bool hasTime;
    } cases[] = {
        {"three runs of an hour, 600 s apart", 3600, 3,
         {{3600, 1}, {4200, 1}, {4201, 2}, {7801, 2}, {8402, 3}, {20000, 3}}, true},
        {"no lifetime: one run for ever", 0, 3, {{3600, 1}, {100000, 1}}, false},
        {"count 1: a single run", 60, 1, {{60, 1}, {10000, 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock::Set(FakeClock::Start);
        Shop shop;
        auto data = shop.content.Add<SteppedOfferData>("Stepped");
        data->LifeTimeInSeconds = c.lifetime;
        // The same pause for all cases; the lifetime and the count decide whether it matters.
        data->RepeatTimeInSecond = 600;
        data->RepeatCount = c.repeatCount;
        data->Steps = ArrayOf<std::shared_ptr<PurchasableItemData>>({shop.Gold("A")});
        Village village(std::move(shop.content));
        ASSERT_TRUE(village.Offers().TryUnlockUniqueOffer(data));
        // The same data cannot be unlocked twice, even while its first run is active.
        EXPECT_FALSE(village.Offers().TryUnlockUniqueOffer(data));
        const auto offer = village.Offers().AllSteppedOffers().at(0);
        EXPECT_EQ(offer->HasTime(), c.hasTime);
        for (const auto& [at, runs] : c.checks) {
            SCOPED_TRACE(at);
            village.TickAt(at);
            EXPECT_EQ(offer->Resets(), runs);
            // Without a lifetime, a time left of 0 does not mean the offer has ended, so callers
            // have to look at HasTime() or TimeIsOver() as well.
            if (!c.hasTime) {
                EXPECT_EQ(offer->TimeLeft(), 0);
                EXPECT_FALSE(offer->TimeIsOver());
                EXPECT_TRUE(offer->IsActive());
            }
        }
    }
}

TEST(UniqueOffers, SteppedOfferSellsItsStepsInOrder)
{
    const FakeClock clock;
    Shop shop;
    auto a = shop.Gold("A");
    auto b = shop.Gold("B");
    auto data = shop.content.Add<SteppedOfferData>("Stepped");
    data->Steps = ArrayOf<std::shared_ptr<PurchasableItemData>>({a, b});
    auto unlock = shop.content.Add<Meta::Resources::UniqueOfferRewardData>("Unlock");
    unlock->Offer = data;
    Village village(std::move(shop.content));
    auto& offers = village.Offers();
    // The unlock goes through a reward here, not through TryUnlockUniqueOffer.
    EXPECT_TRUE(village.Root().ApplyReward(unlock, "Quest"));
    ASSERT_EQ(offers.SteppedOffers().size(), 1u);
    // Just the current step can be bought: b is refused until a is sold, and a is refused once it
    // is.
    EXPECT_FALSE(offers.PurchasePartSteppedOffer(b));
    EXPECT_TRUE(offers.PurchasePartSteppedOffer(a));
    EXPECT_FALSE(offers.PurchasePartSteppedOffer(a));
    EXPECT_TRUE(offers.PurchasePartSteppedOffer(b));
    // A complete offer stays in the full list but leaves SteppedOffers(), and its last step cannot
    // be bought again.
    EXPECT_TRUE(offers.AllSteppedOffers().at(0)->IsComplete());
    EXPECT_TRUE(offers.SteppedOffers().empty());
    EXPECT_FALSE(offers.PurchasePartSteppedOffer(b));
    EXPECT_EQ(offers.GetUniqueOffer(data), nullptr); // stepped offers are not looked up
}

TEST(UniqueOffers, CalendarGivesOneRewardPerTicketStepByStep)
{
    const FakeClock clock;
    const ScriptedCalendar scripted;
    Shop shop;
    auto& b = shop.content;
    auto data = b.Add<FortunesCalendarOfferData>("Calendar");
    data->LifeTimeInSeconds = 0;
    // The position in this list is the reward's id, which NextReward(), RewardId and
    // RewardsReceived() use. The three amounts differ, so the silver total shows which were paid.
    data->Rewards = ArrayOf<FortunesCalendarOfferData::FortuneReward>({{ERewardType::Small, Silver(b, "S0", "10")},
                                                                       {ERewardType::Small, Silver(b, "S1", "20")},
                                                                       {ERewardType::Big, Silver(b, "B2", "30")}});
    // Each step names the type its reward is drawn from. There are as many steps as rewards of
    // each type, so every reward is given once.
    data->Steps = ArrayOf<ERewardType>({ERewardType::Small, ERewardType::Small, ERewardType::Big});
    data->TicketPurchasableItems = ArrayOf<std::shared_ptr<PurchasableItemData>>({shop.Gold("T1"), shop.Gold("T2")});
    Village village(std::move(shop.content));
    auto& offers = village.Offers();
    // The first draw picks the second of the two Small rewards.
    g_draws = {1};
    ASSERT_TRUE(offers.TryUnlockUniqueOffer(data));
    village.Step();
    EXPECT_EQ(village.Events<Meta::FortunesCalendarOfferUpdateEvent>().size(), 1u);
    const auto calendar = offers.AllFortuneCalendarOffers().at(0);
    EXPECT_EQ(calendar->NextReward(), 1);
    EXPECT_TRUE(calendar->NeedShowQuest());
    // The smaller of two limits: 3 rewards less 0 tickets held, and 2 ticket items less 0 bought.
    EXPECT_EQ(calendar->AvailableTicketsToBuy(), 2);

    // Goes through the command, so that acceptance, payment and events are checked together.
    const auto spin = [&] { return village.Command(Sys::MakeShared<Meta::GiveFortunesCalendarRewardCommand>(data)); };
    EXPECT_FALSE(spin()); // no ticket
    // false marks a free ticket. Receiving it is what ends the need to show the quest.
    EXPECT_TRUE(offers.AddFortunesCalendarTickets(data, 1, false));
    village.Step();
    EXPECT_EQ(village.Events<Meta::FortunesCalendarOfferUpdateEvent>().size(), 1u);
    EXPECT_FALSE(calendar->NeedShowQuest());
    // true marks bought tickets. With these two, both limits reach 0: 3 rewards less 3 held, and 2
    // items less 2 bought.
    EXPECT_TRUE(offers.AddFortunesCalendarTickets(data, 2, true));
    EXPECT_EQ(calendar->AvailableTicketsToBuy(), 0); // 3 rewards left, 3 tickets held

    const std::int32_t silver = village.Root().Silver();
    g_draws = {0}; // the one Small reward left; the Big step has one candidate too
    EXPECT_TRUE(spin());
    auto given = village.Events<Meta::ApplyFortunesCalendarRewardEvent>();
    ASSERT_EQ(given.size(), 1u);
    // The spin pays the reward drawn earlier, id 1 from the unlock, and then draws the one for the
    // next step. That is why the script runs one step ahead of the payouts.
    EXPECT_EQ(given[0]->RewardId, 1);
    // Used by the second spin to draw the Big reward. The third spin finishes the calendar and
    // draws nothing, which the check for an empty script confirms.
    g_draws = {0};
    EXPECT_TRUE(spin());
    EXPECT_TRUE(spin());
    EXPECT_EQ(calendar->RewardsReceived(), (std::vector<std::int32_t>{1, 0, 2}));
    // 20 + 10 + 30, each reward once.
    EXPECT_EQ(village.Root().Silver() - silver, 60);
    EXPECT_TRUE(calendar->IsComplete());
    EXPECT_FALSE(spin());
    EXPECT_TRUE(g_draws.empty());
    // A complete calendar is inactive: tickets are refused.
    EXPECT_FALSE(offers.AddFortunesCalendarTickets(data, 1, false));
}

// Uses more rewards than ticket items, so that the two limits give different numbers and the
// smaller one shows.
TEST(UniqueOffers, TicketsToBuyAreBoundedByRewardsAndTicketItems)
{
    const FakeClock clock;
    const ScriptedCalendar scripted;
    Shop shop;
    auto& b = shop.content;
    auto data = b.Add<FortunesCalendarOfferData>("Calendar");
    std::vector<FortunesCalendarOfferData::FortuneReward> rewards;
    for (int i = 0; i < 10; ++i)
        rewards.push_back({ERewardType::Small, Silver(b, "R" + std::to_string(i), "1")});
    data->Rewards = ArrayOf(std::move(rewards));
    data->Steps = ArrayOf<ERewardType>(std::vector<ERewardType>(10, ERewardType::Small));
    data->TicketPurchasableItems = ArrayOf<std::shared_ptr<PurchasableItemData>>(
        {shop.Gold("T1"), shop.Gold("T2"), shop.Gold("T3"), shop.Gold("T4")});
    Village village(std::move(shop.content));
    // One draw for the unlock and one after each of the two rewards given.
    g_draws = {0, 0, 0};
    ASSERT_TRUE(village.Offers().TryUnlockUniqueOffer(data));
    const auto calendar = village.Offers().AllFortuneCalendarOffers().at(0);
    calendar->AddTickets(2, false);
    // Pays out nothing. The calendar is driven directly here, because just its ticket count is of
    // interest.
    const auto apply = [](const std::shared_ptr<Common::Resources::BaseRewardData>&, std::int32_t) {};
    ASSERT_TRUE(calendar->GiveNextReward(apply));
    ASSERT_TRUE(calendar->GiveNextReward(apply));
    // Held tickets go 2, then 0 after two rewards, then 1 and 3. Free and bought ones both count
    // as held, but just this one counts against the ticket items.
    calendar->AddTickets(1, true);
    calendar->AddTickets(2, false);
    // 8 rewards left - 3 tickets held = 5; 4 ticket items - 1 bought = 3.
    EXPECT_EQ(calendar->AvailableTicketsToBuy(), 3);
}

// Tickets bound to a calendar reach it from a purchase entry (counted as bought) and from a
// reward (a free ticket).
TEST(UniqueOffers, TicketsOfPurchasesAndRewardsReachTheCalendar)
{
    const FakeClock clock;
    const ScriptedCalendar scripted;
    Shop shop;
    auto& b = shop.content;
    auto data = b.Add<FortunesCalendarOfferData>("Calendar");
    data->LifeTimeInSeconds = 0;
    data->Rewards = ArrayOf<FortunesCalendarOfferData::FortuneReward>({{ERewardType::Small, Silver(b, "S0", "10")}});
    data->Steps = ArrayOf<ERewardType>({ERewardType::Small});
    // The entry carries the calendar's data besides the currency type, which is how a ticket finds
    // its calendar.
    const CurrencyEntry tickets(ECurrency::FortunesCalendarTicket, data);
    auto reward = b.Add<Common::Resources::CurrencyRewardData>("Ticket");
    reward->Currency = {tickets, Sys::MakeShared<Platform::Logic::Resources::PStringData>("1")};
    Village village(std::move(shop.content));
    auto& root = village.Root();
    g_draws = {0};
    ASSERT_TRUE(village.Offers().TryUnlockUniqueOffer(data));
    const auto calendar = village.Offers().AllFortuneCalendarOffers().at(0);

    // Lives on the stack, and the span below points at it, so it must outlive the call.
    const Common::Resources::PriceEntry bought{tickets, 2, {}};
    EXPECT_TRUE(root.ApplyPurchases(std::span(&bought, 1), "Shop", nullptr, true));
    // Two tickets are held although the calendar has a single reward: the limit on buying does not
    // cap what a purchase entry credits.
    EXPECT_EQ(calendar->CurrentTickets(), 2);
    EXPECT_EQ(calendar->TicketsPurchased(), 2);
    // Bought tickets do not count as the free one; the reward further down sets this flag.
    EXPECT_FALSE(calendar->FreeTicketReceived());
    // The tickets went to the calendar and not into the wallet.
    EXPECT_EQ(root.Wallet()->Item(tickets), 0);

    // The quests' path credits like a purchase entry; the event path keeps the wallet's count too.
    EXPECT_TRUE(root.ApplyReward(reward, "Quest"));
    EXPECT_EQ(calendar->CurrentTickets(), 3);
    EXPECT_EQ(calendar->TicketsPurchased(), 2);
    EXPECT_TRUE(calendar->FreeTicketReceived());
    EXPECT_EQ(root.Wallet()->Item(tickets), 0);
    // Passing an event selects the other overload. It credits the calendar in the same way, so the
    // count rises to 4, but also leaves 1 in the wallet.
    Meta::ApplyRewardEvent evt;
    root.ApplyReward(reward, evt, "Quest");
    EXPECT_EQ(calendar->CurrentTickets(), 4);
    EXPECT_EQ(calendar->TicketsPurchased(), 2);
    EXPECT_EQ(root.Wallet()->Item(tickets), 1);
}

TEST(UniqueOffers, PacksPayOutDayByDay)
{
    const FakeClock clock;
    Shop shop;
    auto& b = shop.content;
    // The position in RewardsByDay is the day number a claim names. The amounts 5 and 7 make the
    // two days distinguishable in the silver total.
    const auto pack = [&](const std::string& name) {
        auto data = b.Add<ByDaysOfferData>(name);
        data->RewardsByDay = ArrayOf<ByDaysOfferData::DayRewards>(
            {{ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>({Silver(b, name + "Day0", "5")})},
             {ArrayOf<std::shared_ptr<Platform::Logic::Resources::Resource>>({Silver(b, name + "Day1", "7")})}});
        return data;
    };
    auto bought = pack("Bought");
    auto other = pack("Other");
    auto data = b.Add<PacksOfferData>("Packs");
    data->LifeTimeInSeconds = 0;
    // Two packs, of which one is bought, so that the test can tell what the unbought one
    // influences.
    data->Packs = ArrayOf<std::shared_ptr<ByDaysOfferData>>({bought, other});
    // Listed in the shop, so that the saved profile finds it again.
    MetaTest::Append(shop.purchasing->AllItems, std::shared_ptr<PurchasableItemData>(data));
    Village village(std::move(shop.content));
    auto& offers = village.Offers();
    ASSERT_TRUE(offers.TryUnlockUniqueOffer(data));
    const auto packs = offers.PacksOffers().at(0);
    // The pack belongs to the offer that packs holds, so the reference remains usable after the
    // offer has left PacksOffers().
    const auto& first = *packs->Packs().at(0);
    const auto claim = [&](std::int32_t day) {
        return village.Command(Sys::MakeShared<Meta::ClaimPackOfferRewardCommand>(bought, day));
    };
    EXPECT_FALSE(claim(0)); // not bought
    EXPECT_TRUE(offers.PurchaseOfferPack(bought));
    EXPECT_FALSE(offers.PurchaseOfferPack(bought));
    // Day 1 opens 86400 s after the purchase, while day 0 can be claimed at once.
    EXPECT_EQ(first.RewardTimeLeft(1), 86400);
    const std::int32_t silver = village.Root().Silver();
    EXPECT_TRUE(claim(0));
    EXPECT_EQ(village.Events<Meta::ApplyByDaysOfferRewardEvent>().size(), 1u);
    // A day is paid once; the silver check after it shows that the second claim added nothing.
    EXPECT_FALSE(claim(0));
    EXPECT_EQ(village.Root().Silver() - silver, 5);

    // Completing by force waits for the bought pack's last day; the other pack does not matter.
    EXPECT_TRUE(offers.TryCompleteUniqueOffer(data));
    // The call is accepted, yet the offer stays listed because day 1 of the bought pack is still
    // owed.
    EXPECT_FALSE(packs->IsComplete());
    EXPECT_EQ(offers.PacksOffers().size(), 1u);
    // One second before day 1 opens, the claim is refused and no reward is reported. The next
    // second allows both.
    FakeClock::Advance(86399);
    EXPECT_FALSE(claim(1));
    EXPECT_FALSE(packs->HasReward());
    FakeClock::Advance(1);
    EXPECT_TRUE(packs->HasReward());
    EXPECT_TRUE(claim(1));
    // The pack has days 0 and 1, so a day past the end is refused.
    EXPECT_FALSE(claim(2));
    EXPECT_EQ(village.Root().Silver() - silver, 12);
    // The last claim, 5 + 7 = 12 in total, lets the completion asked for earlier take effect, and
    // the offer leaves the list.
    EXPECT_TRUE(packs->IsComplete());
    EXPECT_TRUE(offers.PacksOffers().empty());

    auto loaded = village.Reload();
    ASSERT_TRUE(loaded);
    // Unlike a stepped offer, a packs offer is found by its data, even when complete.
    const auto found = loaded->Root()->Offers()->GetUniqueOffer(data);
    ASSERT_TRUE(found);
    const auto& reloaded = *found;
    EXPECT_TRUE(reloaded.IsComplete());
    // A cast to a reference throws std::bad_cast if the offer found is of another type, so there
    // is no null to check for.
    const auto& reloadedPacks = dynamic_cast<const Meta::PacksOffer&>(reloaded).Packs();
    ASSERT_EQ(reloadedPacks.size(), 2u);
    // The days taken and the time of purchase both survive the reload, and the unbought pack stays
    // unbought.
    EXPECT_EQ(reloadedPacks[0]->RewardsTaken(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(reloadedPacks[0]->BuyTime(), first.BuyTime());
    EXPECT_FALSE(reloadedPacks[1]->IsPurchased());
}
