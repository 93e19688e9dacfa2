#include "Raid/Logic/Player/Statistics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Logic/PInt.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidFixtures.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Raid::TickUtils;
namespace Res = Raid::Resources;

TEST(RaidStatistics, TotalsDropsAndTheLastBattles)
{
    Raid::Statistics stats;
    auto flask = RaidTest::Asset<Res::Potion>("Flask");
    auto tonic = RaidTest::Asset<Res::Potion>("Tonic");
    // Each used potion object is a key of its own, whatever its data.
    for (const auto& data : {flask, flask, tonic})
        stats.AddPotionUsed(Sys::MakeShared<Raid::PlayerPotionEntry>(data, 0));
    EXPECT_EQ(stats.TotalPotionsUsed(), 3);
    EXPECT_EQ(stats.GetPotionUsedAmount(*flask), 2);
    EXPECT_EQ(stats.GetPotionUsedAmount(*RaidTest::Asset<Res::Potion>("Other")), 0);

    auto strike = RaidTest::Asset<Res::Card>("Strike");
    auto guard = RaidTest::Asset<Res::Card>("Guard");
    stats.AddDroppedCard(strike);
    stats.AddDroppedCard(strike);
    EXPECT_EQ(stats.CardsDropped.size(), 1u);

    stats.AddLastBattleCardsDrop(Res::EBattleKind::Elite, {guard});
    stats.AddLastBattleCardsDrop(Res::EBattleKind::Normal, {strike});
    EXPECT_EQ(stats.LastEliteBattleCardsDrop, (std::vector<std::shared_ptr<Res::Card>>{guard}));
    EXPECT_TRUE(stats.IsCardDroppedInLastBattle(Res::EBattleKind::Elite, guard));
    EXPECT_TRUE(stats.IsCardDroppedInLastBattle(Res::EBattleKind::Elite, strike));
    EXPECT_FALSE(stats.IsCardDroppedInLastBattle(Res::EBattleKind::Normal, guard));
    EXPECT_TRUE(stats.IsCardDroppedInLastBattle(Res::EBattleKind::Normal, strike));

    stats.AddSpend(Common::Resources::ECurrency::Silver, 4);
    stats.SilverSpent(stats.SilverSpent() + 3);
    EXPECT_EQ(stats.SilverSpent(), 7u);
    stats.AddBuffApplied(nullptr, true);
    stats.AddBuffApplied(nullptr, false);
    stats.AddBuffApplied(nullptr, false);
    EXPECT_EQ(stats.TotalBuffApplied(), 3);
}

// Adding to a held count changes the dictionary as entering a new one does: a walk begun before
// either throws, as it does after the dictionary's own setter.
TEST(RaidStatistics, AnAddDuringAWalkOfItsCountsThrows)
{
    using Common::Resources::ECurrency;
    for (const ECurrency added : {ECurrency::Silver, ECurrency::Gold}) {
        Raid::Statistics stats;
        stats.AddSpend(ECurrency::Silver, 1);
        const auto walk = [&] {
            for (const auto& entry : stats.Spends) {
                (void)entry;
                stats.AddSpend(added, 2);
            }
        };
        EXPECT_THROW(walk(), Sys::InvalidOperationException) << (added == ECurrency::Silver ? "held" : "new");
        EXPECT_EQ(stats.Spends.Count(), added == ECurrency::Silver ? 1 : 2);
    }
}

TEST(TickUtils, TicksReplenishmentsAndRefreshes)
{
    std::int64_t last = 100;
    std::int64_t elapsed = -1;
    EXPECT_FALSE(TickUtils::Tick(110, last, 15, elapsed));
    EXPECT_EQ(last, 100);
    EXPECT_TRUE(TickUtils::Tick(131, last, 15, elapsed));
    EXPECT_EQ(elapsed, 31);
    EXPECT_EQ(last, 130);
    std::int64_t first = 0;
    EXPECT_TRUE(TickUtils::Tick(500, first, 15, elapsed)); // the first tick only records
    EXPECT_EQ(first, 500);
    EXPECT_EQ(elapsed, 0);

    struct Case {
        std::int32_t acc;
        std::int32_t expected;
    };
    for (const Case& c : {Case{2, 5}, Case{4, 5}}) {
        std::int64_t tick = 1000;
        std::int32_t acc = c.acc;
        EXPECT_TRUE(TickUtils::Replenish({}, 1200, tick, 60, acc, 5));
        EXPECT_EQ(acc, c.expected);
        EXPECT_EQ(tick, 1180);
    }
    Platform::Logic::PInt masked = 1;
    std::int64_t tick = 1000;
    EXPECT_TRUE(TickUtils::Replenish({}, 1125, tick, 60, masked, 5));
    EXPECT_EQ(static_cast<std::int32_t>(masked), 3);

    EXPECT_EQ(TickUtils::ReplenishFullTime(1119, 1000, 60, 3, 5), 1120);
    EXPECT_EQ(TickUtils::ReplenishFullTime(1120, 1000, 60, 3, 5), 0);
    EXPECT_EQ(TickUtils::ReplenishFullTime(0, 1000, 60, 5, 5), 0);
    EXPECT_EQ(TickUtils::RefreshTime(1010, 1000, 15), 5);
    EXPECT_EQ(TickUtils::RefreshTime(2000, 1000, 15), 0);

    // The degenerate periods are defined: 0 keeps no remainder, -1 moves to now.
    std::int64_t zero = 100;
    EXPECT_TRUE(TickUtils::Tick(150, zero, 0, elapsed));
    EXPECT_EQ(zero, 100);
    std::int32_t acc = 0;
    TickUtils::ReplenishElapsed({}, 150, 50, 0, acc, 9);
    EXPECT_EQ(acc, 0);
    std::int64_t minus = 100;
    EXPECT_TRUE(TickUtils::Tick(150, minus, -1, elapsed));
    EXPECT_EQ(minus, 150);
    // The full-time product wraps on 32 bits instead of overflowing.
    EXPECT_EQ(TickUtils::ReplenishFullTime(0, 10, 2147483647, 0, 2), 10 + static_cast<std::int32_t>(-2));
}

TEST(ModifiableParam, BuildsItsTextAndDropsChangesByLifetime)
{
    RaidDoubles::Scene scene;
    auto& world = scene.world.Stub();
    using P = Raid::ModifiableParam;

    auto empty = Tidewell::MakeObject<P>(world, "");
    EXPECT_EQ(empty->Value(), ""); // built on the first read after Initialize or a change
    empty->Initialize();
    EXPECT_EQ(empty->Value(), "0");

    auto cost = Tidewell::MakeObject<P>(world, "2");
    cost->Initialize();
    cost->AddMultiplier("0.5", P::LifetimeCardUse);
    cost->AddMultiplier("2", P::LifetimeForGood);
    EXPECT_EQ(cost->Value(), "2*(0.5*2)");
    EXPECT_TRUE(cost->IsModified());
    EXPECT_TRUE(cost->OnCardUsed());
    EXPECT_EQ(cost->Value(), "2*(2)");
    EXPECT_FALSE(cost->OnEndTurn()); // nothing of lifetime 0 or 1 is left
    EXPECT_EQ(cost->Value(), "2*(2)");

    // Without any multiplier ever, a card use drops a replacement of lifetime 0.
    auto base = Tidewell::MakeObject<P>(world, "1");
    base->Initialize();
    EXPECT_TRUE(base->ModifyBaseValue("0", P::LifetimeCardUse));
    EXPECT_EQ(base->Value(), "0");
    EXPECT_TRUE(base->OnCardUsed());
    EXPECT_EQ(base->Value(), "1");

    // Once a multiplier list exists, a card use that removes nothing keeps the replacement.
    EXPECT_TRUE(base->ModifyBaseValue("0", P::LifetimeCardUse));
    base->AddMultiplier("3", P::LifetimeTurn);
    EXPECT_TRUE(base->RemoveMultiplier("3"));
    EXPECT_FALSE(base->RemoveMultiplier("3"));
    EXPECT_FALSE(base->OnCardUsed());
    EXPECT_EQ(base->Value(), "0");

    // With nothing ever to drop, each turn's end and card use answers a change and marks the
    // parameter changed again, its text kept.
    auto plain = Tidewell::MakeObject<P>(world, "3");
    plain->Initialize();
    for (const bool endTurn : {true, true, false, false}) {
        plain->IsDirty(false);
        EXPECT_TRUE(endTurn ? plain->OnEndTurn() : plain->OnCardUsed()) << endTurn;
        EXPECT_TRUE(plain->IsDirty()) << endTurn;
        EXPECT_EQ(plain->Value(), "3");
    }

    try {
        base->AddMultiplier("2", 2);
        FAIL() << "a lifetime of 2 is refused";
    } catch (const Sys::ArgumentOutOfRangeException& error) {
        EXPECT_NE(std::string(error.what())
                      .find("Parameter turns must be set to 0, 1 or uint.MaxValue. Another behaviour is not supported"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
