/*
 * Checks how energy pools refill with time, how their amounts and maxima change, how commands
 * spend and buy them, and when the root asks for its next tick. The fixture builds a village whose
 * three pools differ in period and maximum; its Tick sends the time as a command and then steps
 * the world. The first tick only records the time, so refills show from the second one on. A
 * pool's amount and the time of its last refill are kept together under its currency, and most
 * expectations are worked out from that pair.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using namespace Meta;

namespace {

// The main pool refills every `period` seconds; the daily-dungeon pool every 600, the arena's
// every 900. Every pool starts empty, at maxima 10, 5 and 3.
struct Pools : MetaTest::MetaWorld {
    explicit Pools(std::int32_t period = 300) : MetaWorld(0.0f, 7, Content(period)) {}

    // Static, because it runs for the base class's constructor argument, before the fixture's own
    // object exists.
    static MetaTest::MetaContentBuilder Content(std::int32_t period)
    {
        auto content = MetaTest::MetaContentBuilder::Village();
        auto& m = *content.MetaRoot;
        m.EnergyInitial = 10;
        m.EnergyReplenishPeriodsInSeconds = period;
        m.EnergyRestorePrice = 20;
        m.DailyDungeon->EnergyInitial = 5;
        m.DailyDungeon->EnergyReplenishPeriodsInSeconds = 600;
        m.PvpArena->EnergyInitial = 3;
        m.PvpArena->EnergyReplenishPeriodsInSeconds = 900;
        return content;
    }

    // Answers what the command answered; the step that follows does not change that result.
    bool Tick(std::int64_t time)
    {
        const bool answer = Send(Sys::MakeShared<TickCommand>(time));
        Step();
        return answer;
    }
    const EnergyParams& Main() const { return Root().EnergyPools()[ECurrency::Energy]; }
};

// The amount is not checked here, so that tests can send negative ones and see them refused.
std::shared_ptr<SpendResourceCommand> SpendOf(ECurrency currency, std::int32_t amount)
{
    auto cmd = Sys::MakeShared<SpendResourceCommand>();
    cmd->Currency = CurrencyEntry(currency);
    cmd->Amount = amount;
    cmd->Location = "Test";
    return cmd;
}

} // namespace

TEST(MetaEnergy, TheTickRefillsOnItsGrid)
{
    // From 1000 to 1950 three whole periods of 300 pass and 50 seconds remain. A pool at 3 gains
    // 3; at 9 it gains only the one point that fits below 10; a full pool gains none and logs
    // nothing.
    const struct {
        std::int32_t value;
        std::int32_t after;
        const char* line;
    } cases[] = {
        {3, 6, "Energy tick (tm=1950 elapsed=950 replenished=3 over=50)"},
        {9, 10, "Energy tick (tm=1950 elapsed=950 replenished=1 over=50)"},
        {10, 10, nullptr},
    };
    auto& log = TestSupport::LogCapture::Instance();
    for (const auto& c : cases) {
        Pools pools;
        auto& root = pools.Root();
        root.ChangeEnergy(c.value, ECurrency::Energy);
        // The first tick only starts the timers.
        ASSERT_TRUE(pools.Tick(1000));
        EXPECT_EQ(pools.Main().Value, c.value);
        EXPECT_EQ(pools.Main().TickTmLast, 1000);
        EXPECT_EQ(root.TickTmEnergy(ECurrency::Energy), 1300);

        // Emptied between the two ticks so that only the second one is compared.
        log.Clear();
        ASSERT_TRUE(pools.Tick(1950));
        EXPECT_EQ(pools.Main().Value, c.after) << c.value;
        EXPECT_EQ(pools.Main().TickTmLast, 1900) << c.value; // the timer stays on its grid, also when full
        // The daily-dungeon pool gains a point too, yet the full main pool expects no such line,
        // so these lines speak of the main pool only.
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.content.starts_with("Energy tick"))
                lines.push_back(line.content);
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(lines.empty());

        // Before the next point is due nothing changes at all.
        pools.Tick(2100);
        // The next point is due at 1900 + 300 = 2200, so a tick at 2100 is too early.
        EXPECT_EQ(pools.Main().Value, c.after);
        EXPECT_EQ(pools.Main().TickTmLast, 1900);
        // Each pool on its own grid: 1000 + 600, the remainder 350 kept.
        EXPECT_EQ(root.EnergyPools()[ECurrency::EnergyDailyDungeon].TickTmLast, 1600);
        EXPECT_EQ(root.EnergyPools()[ECurrency::EnergyDailyDungeon].Value, 1);
    }
}

TEST(MetaEnergy, PeriodsFullTimeAndRestoreInfo)
{
    Pools pools(100);
    auto& root = pools.Root();
    root.ChangeEnergy(7, ECurrency::Energy);
    pools.Tick(900);
    // Three points are missing and the timer stands at 900: 900 + 3 x 100 = 1200. Asked at 1250
    // that moment has passed and the answer is 0, although no tick has raised the pool yet.
    EXPECT_EQ(root.GetEnergyReplenishFullTime(1000, ECurrency::Energy), 1200);
    EXPECT_EQ(root.GetEnergyReplenishFullTime(1250, ECurrency::Energy), 0);
    root.ChangeEnergy(3, ECurrency::Energy);
    EXPECT_EQ(root.GetEnergyReplenishFullTime(1000, ECurrency::Energy), 0); // full
    // Points per hour: 3600 / 100 = 36 and 3600 / 150 = 24. A period of 0 gives 0 and must not be
    // divided by.
    EXPECT_EQ(root.GetEnergyRestoreInfo(ECurrency::Energy), 36);
    EXPECT_EQ(Pools(150).Root().GetEnergyRestoreInfo(ECurrency::Energy), 24);
    EXPECT_EQ(Pools(0).Root().GetEnergyRestoreInfo(ECurrency::Energy), 0);

    // A currency without a pool gets the largest integer as both period and price.
    const auto intMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        ECurrency type;
        std::int32_t period, price;
    } kinds[] = {{ECurrency::Energy, 100, 20},
                 {ECurrency::EnergyDailyDungeon, 600, 0},
                 {ECurrency::EnergyPvpArena, 900, 0},
                 {ECurrency::Gold, intMax, intMax}};
    for (const auto& c : kinds) {
        EXPECT_EQ(root.EnergyReplenishPeriodsInSeconds(c.type), c.period) << static_cast<int>(c.type);
        EXPECT_EQ(root.GetRestorePrice(c.type), c.price) << static_cast<int>(c.type);
    }
    // None reads as an endless pool, while a real currency that has no pool, such as Gold, throws.
    EXPECT_EQ(root.GetEnergy(ECurrency::None), intMax);
    EXPECT_EQ(root.GetEnergyMax(ECurrency::None), intMax);
    EXPECT_THROW(root.GetEnergy(ECurrency::Gold), Sys::KeyNotFoundException);
}

TEST(MetaEnergy, ChangesAndMaxima)
{
    Pools pools;
    auto& root = pools.Root();
    root.ChangeEnergy(3, ECurrency::Energy);
    // The answer is the change really made, not the one asked for: 3 - 5 stops at 0, so -3.
    EXPECT_EQ(root.ChangeEnergy(-5, ECurrency::Energy), -3);
    EXPECT_EQ(root.Energy(), 0);
    root.ChangeEnergy(8, ECurrency::Energy);
    // The maximum limits the refill by time only; a direct gain may pass it: 8 + 20 = 28 over a
    // maximum of 10.
    EXPECT_EQ(root.ChangeEnergy(20, ECurrency::Energy), 20);
    EXPECT_EQ(root.Energy(), 28);
    // The sum stops at the integer's limit instead of overflowing, so only the part that still
    // fits is reported.
    EXPECT_EQ(root.ChangeEnergy(std::numeric_limits<std::int32_t>::max(), ECurrency::Energy),
              std::numeric_limits<std::int32_t>::max() - 28);
    EXPECT_EQ(root.ChangeEnergy(5, ECurrency::None), 0);

    EXPECT_TRUE(root.AddEnergyMax(ECurrency::EnergyDailyDungeon, 4));
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyDailyDungeon), 9);
    EXPECT_TRUE(root.SetEnergyMax(ECurrency::Energy, 40));
    EXPECT_FALSE(root.AddEnergyMax(ECurrency::Silver, 4));
    EXPECT_FALSE(root.SetEnergyMax(ECurrency::None, 4));
    root.ResetEnergyMax();
    EXPECT_EQ(root.EnergyMax(), 10);
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyDailyDungeon), 10); // the root data's EnergyInitial
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyPvpArena), 3);
}

TEST(MetaEnergy, SpendAndBuy)
{
    Pools pools;
    auto& root = pools.Root();
    auto& wallet = *root.Wallet();
    root.ChangeEnergy(3, ECurrency::Energy);
    EXPECT_FALSE(pools.Send(SpendOf(ECurrency::Energy, 4)));
    // A negative spend would be a gain, so it is refused.
    EXPECT_FALSE(pools.Send(SpendOf(ECurrency::Energy, -1)));
    EXPECT_EQ(root.Energy(), 3);
    EXPECT_TRUE(pools.Send(SpendOf(ECurrency::Energy, 3)));
    EXPECT_EQ(root.Energy(), 0);
    wallet.Add(ECurrency::Gold, 12, "Test");
    EXPECT_FALSE(pools.Send(SpendOf(ECurrency::Gold, 13)));
    EXPECT_TRUE(pools.Send(SpendOf(ECurrency::Gold, 2)));
    EXPECT_EQ(root.Gold(), 10);

    // 10 gold for 20 main energy (past the maximum), 5 silver and the strike card at level 2.
    const auto strike = pools.data.MetaRoot->AllCards[0];
    // One purchase reaches three places: the energy pool, the wallet and the tower. The upgrade
    // entry counts levels from 1, so level 2 is stored as index 1, and it also unlocks the card,
    // which was locked.
    auto buy = Sys::MakeShared<BuyResourcesCommand>();
    buy->ToSpend = CurrencyEntry(ECurrency::Gold);
    buy->Amount = 10;
    buy->Location = "Shop";
    buy->Entries = MetaTest::ArrayOf<Common::Resources::PriceEntry>(
        {{CurrencyEntry(ECurrency::Energy), 20, {}}, {CurrencyEntry(ECurrency::Silver), 5, {}},
         {CurrencyEntry(ECurrency::UpgradeLevel, strike), 2, {}}});
    // Steps first, so that the event of the gold added above is not counted with those of the
    // purchase.
    pools.Step();
    EXPECT_TRUE(pools.Send(buy));
    pools.Step();
    EXPECT_EQ(root.Gold(), 0);
    EXPECT_EQ(root.Energy(), 20);
    EXPECT_EQ(root.Silver(), 5);
    std::int32_t upgrade = 0;
    EXPECT_TRUE(root.MagicTower()->GetUpgrade(strike, upgrade));
    EXPECT_EQ(upgrade, 1);
    std::vector<std::string> locations;
    for (const auto& evt : pools.Events<WalletChangedEvent>())
        locations.push_back(evt->Location);
    // One event for the gold paid and one for the silver credited; energy and the card's upgrade
    // raise no wallet event.
    EXPECT_EQ(locations, (std::vector<std::string>{"Shop", "Shop"}));

    // Not payable: nothing credited.
    EXPECT_FALSE(pools.Send(buy));
    EXPECT_EQ(root.Energy(), 20);
    buy->Amount = -1;
    EXPECT_FALSE(pools.Send(buy));

    // An upgrade entry that names no research item is refused before anything is paid.
    wallet.Add(ECurrency::Gold, 10, "Test");
    buy->Amount = 10;
    // The good silver entry stands before the wrong one on purpose: silver staying at 5 shows that
    // the entries are checked as a whole before the first is credited.
    buy->Entries = MetaTest::ArrayOf<Common::Resources::PriceEntry>(
        {{CurrencyEntry(ECurrency::Silver), 5, {}}, {CurrencyEntry(ECurrency::UpgradeLevel, root.Forge()->Data()), 2, {}}});
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    EXPECT_FALSE(pools.Send(buy));
    EXPECT_EQ(root.Gold(), 10);
    EXPECT_EQ(root.Silver(), 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Wrong item to upgrade (location='Shop' item='MetaForge')");
}

TEST(MetaEnergy, TheRootAsksForItsNextTick)
{
    Pools pools;
    auto& root = pools.Root();
    pools.Step();
    // Timers that never ran are due from time 0: the smallest period.
    EXPECT_EQ(root.TickTm(), 300);
    EXPECT_EQ(root.TickTmInternal(), 300);
    pools.Tick(1000);
    // The main pool is due first; the other two follow at 1600 and 1900.
    EXPECT_EQ(root.TickTm(), 1300);

    // The daily offers' timer runs once the data has a shop.
    auto content = Pools::Content(300);
    content.MetaRoot->PurchasingRoot = content.Add<Common::Resources::PurchasingRoot>("Shop");
    MetaTest::MetaWorld shop(1.0f, 7, std::move(content));
    // One day in seconds, counted from time 0 because this timer has not run yet.
    EXPECT_EQ(shop.Root().TickTmOffers(), 86400);
    shop.Send(Sys::MakeShared<TickCommand>(5000));
    shop.Step();
    EXPECT_EQ(shop.Root().TickTmOffers(), 5000 + 86400);
    EXPECT_EQ(shop.Root().TickTm(), 5000 + 300);
}
