#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "Raid/Logic/Activities/ActivityObjects.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Support/LogCapture.h"

namespace PlayerTest {

// A buff room's relic offer that re-rolls for a price and counts what it was asked.
class BuffOffer final : public Raid::DungeonBuffActivity {
    SYS_OBJECT(BuffOffer)

public:
    explicit BuffOffer(Tidewell::IWorld& world) : DungeonBuffActivity(world, nullptr, nullptr, {}, 0) {}

    Res::ELocation LocationType() const override { return Res::ELocation::Start; }
    bool IsFinished() const override { return false; }
    bool Join(const std::shared_ptr<Raid::Player>&) override { return true; }
    bool Leave(const std::shared_ptr<Raid::Player>&, bool) override { return true; }
    bool ReRollLoot(const std::shared_ptr<Raid::Player>&, const std::shared_ptr<Raid::BattleContext>&) override
    {
        ++rerolls;
        return true;
    }
    Common::Resources::PriceEntry GetReRollPrice(const std::shared_ptr<Raid::Player>&) const override { return price; }

    Common::Resources::PriceEntry price{CurrencyEntry::Silver, 4, {}};
    std::int32_t rerolls = 0;
};

} // namespace PlayerTest

RAID_DOUBLE_TYPE(PlayerTest::BuffOffer, "PlayerTest.BuffOffer", Raid::DungeonBuffActivity)

namespace PlayerTest {
namespace {

using Res::EStat;

struct Spends {
    std::int32_t wallet;
    std::int32_t mirror;
    std::int32_t change;
    bool proxyPays;
    std::int32_t applied;
    std::vector<std::uint32_t> asked; // what the meta side was asked to pay
    std::int32_t walletAfter;
};

TEST_F(PlayerFixture, GoldIsPaidFromTheWalletFirstAndTheRestByTheMetaSide)
{
    const Spends cases[] = {
        {10, 50, -30, true, -30, {20}, 0},
        {40, 50, -30, true, -30, {}, 10},
        {10, 50, -100, true, 0, {}, 10},   // mirror and wallet cannot cover it
        {10, 50, -30, false, 0, {20}, 10}, // the meta side refuses: nothing is taken
        {0, 0, 25, true, 25, {}, 25},      // a gain goes to the wallet
    };
    for (const auto& c : cases) {
        const auto player = Make(Creation(), Raid::EPlayerFlags::None, 0, c.mirror, 0);
        player->Wallet()->Add(CurrencyEntry::Gold, c.wallet);
        proxies->For(player->PlayerId())->pays = c.proxyPays;
        const auto heard = Listen<Raid::PlayerStatChangedEvent>();
        EXPECT_EQ(player->ChangeStat(EStat::Gold, c.change, nullptr, nullptr, true), c.applied) << c.change;
        std::vector<std::uint32_t> asked;
        for (const auto& spend : proxies->For(player->PlayerId())->spends) {
            asked.push_back(spend.amount);
            EXPECT_EQ(spend.currency, ECurrency::Gold);
            EXPECT_EQ(spend.location, "Battle"); // no activity
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(player->Wallet()->Gold(), c.walletAfter);
        EXPECT_EQ(player->GoldMeta(), c.mirror); // the meta side sends its balance back itself
        ASSERT_EQ(heard->size(), 1u);            // also for a refused change
        EXPECT_EQ((*heard)[0]->Change, c.applied);
        EXPECT_EQ((*heard)[0]->Type, EStat::Gold);
    }

    // No proxy at all: the meta part cannot be paid.
    const auto lone = scene.MakePlayer(Creation(), nullptr, Raid::EPlayerFlags::None, 0, 50, 0);
    lone->Wallet()->Add(CurrencyEntry::Gold, 10);
    EXPECT_EQ(lone->ChangeStat(EStat::Gold, -30, nullptr, nullptr, true), 0);
    EXPECT_EQ(lone->Gold(), 60);
}

TEST_F(PlayerFixture, EnergyIsSpentOnlyThroughTheMetaSide)
{
    struct Case {
        std::int32_t mirror;
        std::int32_t change;
        bool autoRaid;
        bool pays;
        std::int32_t applied;
        std::int32_t mirrorAfter;
        bool asked;
    };
    const Case cases[] = {
        {5, 10, false, true, 10, 5, false}, // a gain is only reported
        {2, -3, false, true, -3, 2, false}, // beyond the mirror: only reported
        {5, -3, true, true, -3, 5, false},  // an auto raid reports only
        {5, -3, false, true, -3, 2, true},
        {5, -3, false, false, 0, 5, true},  // refused by the meta side
    };
    dungeon->EnergyType = ECurrency::EnergyDailyDungeon;
    for (const auto& c : cases) {
        dungeon->IsAutoRaid = c.autoRaid;
        const auto player = Make(Creation(), Raid::EPlayerFlags::None, 0, 0, c.mirror);
        proxies->For(player->PlayerId())->pays = c.pays;
        EXPECT_EQ(player->ChangeStat(EStat::Energy, c.change, nullptr, nullptr, true), c.applied) << c.change;
        EXPECT_EQ(player->EnergyMeta(), c.mirrorAfter);
        const auto& spends = proxies->For(player->PlayerId())->spends;
        ASSERT_EQ(spends.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(spends[0].currency, ECurrency::EnergyDailyDungeon);
            EXPECT_EQ(spends[0].amount, 3u);
        }
        const auto* spent = player->Stats()->Value().Spends.Find(ECurrency::EnergyDailyDungeon);
        EXPECT_EQ(spent ? *spent : 0u, c.asked && c.pays ? 3u : 0u);
    }
}

TEST_F(PlayerFixture, HealthAndMaximumChangesAndTheirEvents)
{
    const auto player = Make(Creation(20));
    player->ChangeStat(EStat::Health, -10, nullptr, nullptr, true);
    const auto stats = Listen<Raid::PlayerStatChangedEvent>();
    const auto damages = Listen<Raid::DamageAppliedEvent>();

    // Raising the maximum raises health through the direct change, with its own events first.
    EXPECT_EQ(player->ChangeStat(EStat::HealthMax, 4, nullptr, nullptr, true), 4);
    EXPECT_EQ(player->Health(), 14);
    ASSERT_EQ(stats->size(), 2u);
    EXPECT_EQ((*stats)[0]->Type, EStat::Health);
    EXPECT_EQ((*stats)[0]->Change, 4);
    EXPECT_EQ((*stats)[1]->Type, EStat::HealthMax);
    ASSERT_EQ(damages->size(), 1u);
    EXPECT_EQ((*damages)[0]->Damage.Initial, -4);
    EXPECT_EQ((*damages)[0]->Damage.Actual, -4);
    EXPECT_EQ((*damages)[0]->Damage.Victim, player);

    // A lower maximum cuts health without a health event.
    EXPECT_EQ(player->ChangeStat(EStat::HealthMax, -12, nullptr, nullptr, true), -12);
    EXPECT_EQ(player->Health(), 12);
    EXPECT_EQ(stats->size(), 3u);
    EXPECT_EQ(damages->size(), 1u);

    // No healing under DisableHealing, but damage still lands; the refused heal is still told.
    player->Flags(Raid::EPlayerFlags::DisableHealing);
    EXPECT_EQ(player->ChangeStat(EStat::Health, 5, nullptr, nullptr, true), 0);
    EXPECT_EQ(player->ChangeStat(EStat::Health, -3, nullptr, nullptr, true), -3);
    ASSERT_EQ(stats->size(), 5u);
    EXPECT_EQ((*stats)[3]->Change, 0);
    EXPECT_FALSE(player->CanRest());

    // A direct hit that takes the last health is fatal; heals count by the healing item.
    player->Flags(Raid::EPlayerFlags::None);
    const auto flask = scene.Item<Res::Potion>("Flask");
    const auto potion = scene.MakePotion(player, flask);
    EXPECT_EQ(player->ChangeStatDirect(EStat::Health, 2, player, potion, true), 2);
    EXPECT_EQ(player->Stats()->Value().GetHealedByItemAmount(flask), 2);
    EXPECT_EQ(player->ChangeStatDirect(EStat::Health, -11, nullptr, nullptr, true), -11);
    EXPECT_TRUE(damages->back()->Damage.IsFatal);
    EXPECT_EQ(damages->back()->Damage.Health, 0);
    EXPECT_EQ(player->ChangeStat(EStat::Health, 0, nullptr, nullptr, true), 0);
    EXPECT_EQ(stats->size(), 7u); // a change of 0 is not told

    // Potion slots stay within 0 and the largest value; an unknown stat is told as applied.
    EXPECT_EQ(player->ChangeStat(EStat::PotionsMax, -5, nullptr, nullptr, true), -2);
    EXPECT_EQ(player->PotionsMax(), 0);
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    EXPECT_EQ(player->ChangeStat(EStat::Block, 3, nullptr, nullptr, true), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Unknown stat (type='Block')");
}

TEST_F(PlayerFixture, StatsAndCurrenciesAsTheyAreRead)
{
    const auto player = Make(Creation(20), Raid::EPlayerFlags::None, 7, 3, 9);
    player->Wallet()->Add(CurrencyEntry::Silver, 2);
    const auto card = scene.Item<Res::Card>("Strike");
    player->Wallet()->Add(CurrencyEntry(ECurrency::TokenCard, card), 4);
    const std::pair<EStat, std::int32_t> stats[] = {
        {EStat::Health, 20}, {EStat::HealthMax, 20}, {EStat::StrengthBase, 0}, {EStat::PotionsMax, 2},
        {EStat::Gold, 3},    {EStat::Silver, 9},     {EStat::Energy, 9},
    };
    for (const auto& [stat, expected] : stats) {
        std::int32_t value = 0;
        EXPECT_TRUE(player->GetStat(stat, value));
        EXPECT_EQ(value, expected) << static_cast<int>(stat);
    }
    std::int32_t value = 0;
    EXPECT_FALSE(player->GetStat(EStat::Block, value));
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::min());

    EXPECT_EQ(player->Item(CurrencyEntry::EnergyLiveOps), 9);
    EXPECT_EQ(player->Item(CurrencyEntry::DungeonToken), std::numeric_limits<std::int32_t>::min());
    // A contexted token reads the plain token of the item in context.
    EXPECT_EQ(player->Item(CurrencyEntry(ECurrency::TokenCardContext), card), 4);
    EXPECT_EQ(player->Item(CurrencyEntry(ECurrency::TokenCard, card), card), 4);

    // Silver given goes through the stat; other currencies straight into the wallet.
    player->Give(CurrencyEntry::Silver, 5, "Chest");
    player->Give(CurrencyEntry::Gold, 1, "Chest");
    EXPECT_EQ(player->Silver(), 14);
    EXPECT_EQ(player->Gold(), 4);
}

TEST_F(PlayerFixture, ShrinkingKeepsAShareOfEveryBalanceAndExpandingHappensOnce)
{
    struct Case {
        std::int32_t coeff;
        std::int32_t silver;
        std::int32_t silverKept;
    };
    const Case cases[] = {
        {50, 5, 2}, // 2.5 to the even 2
        {50, 7, 4}, // 3.5 to the even 4
        {50, 1, 1}, // at least 1 survives
        {0, 7, 0},  // 0 takes everything
        {100, 7, 7},
    };
    for (const auto& c : cases) {
        const auto player = Make();
        player->Wallet()->Add(CurrencyEntry::Silver, c.silver);
        player->Wallet()->Add(CurrencyEntry(ECurrency::ShardHuntSoul), 9);
        const auto spends = player->GetShrinkedWalletSpends(c.coeff);
        player->ShrinkWallet(c.coeff, "Leave");
        EXPECT_EQ(player->Wallet()->Silver(), c.silverKept) << c.coeff << " of " << c.silver;
        // Points are kept whole by any share but 0.
        EXPECT_EQ(player->Wallet()->Item(CurrencyEntry(ECurrency::ShardHuntSoul)), c.coeff == 0 ? 0 : 9);
        EXPECT_EQ(spends.GetValueOrDefault(CurrencyEntry::Silver, 0u), static_cast<std::uint32_t>(c.silver - c.silverKept));
    }

    const auto player = Make();
    player->Wallet()->Add(CurrencyEntry::Gold, 3);
    player->Wallet()->Add(CurrencyEntry::Silver, 5);
    player->Wallet()->Add(CurrencyEntry(ECurrency::ShardHuntSoul), 7);
    EXPECT_FALSE(player->ExpandWallet(0.5f, "Expand"));
    EXPECT_TRUE(player->ExpandWallet(1.5f, "Expand"));
    EXPECT_EQ(player->Wallet()->Gold(), 5);   // ceiling of 4.5
    EXPECT_EQ(player->Wallet()->Silver(), 8); // ceiling of 7.5
    EXPECT_EQ(player->Wallet()->Item(CurrencyEntry(ECurrency::ShardHuntSoul)), 7);
    EXPECT_TRUE(player->IsWalletExpanded());
    EXPECT_FALSE(player->ExpandWallet(2.0f, "Expand"));
    EXPECT_EQ(player->Wallet()->Gold(), 5);
}

TEST_F(PlayerFixture, PricesFollowTheCountsOfWhatWasBought)
{
    using Common::Resources::PriceEntry;
    auto options = scene.Item<Res::ResurrectOptions>("Resurrect");
    options->ResurrectPrice = Sys::Array<PriceEntry>{{CurrencyEntry::Gold, 10, "key"}, {CurrencyEntry::Gold, 20, {}},
                                                     {CurrencyEntry::Silver, 31, {}}};
    scene.env->resurrect = options;
    scene.root->ReRollPrices = Sys::Array<PriceEntry>{{CurrencyEntry::Silver, 5, {}}, {CurrencyEntry::Silver, 9, {}}};
    auto data = Creation();
    data.ResurrectPriceMod = 1.5f;
    data.HexRerollPriceMod = 2.0f;
    data.EnergyRestorePrice = 12;
    const auto player = Make(data);

    // Three resurrections, one of them free: the entry at 2, scaled and truncated.
    player->Status()->Resurrects(3);
    player->Status()->ResurrectsFree(1);
    EXPECT_EQ(player->ResurrectPrice().Currency, CurrencyEntry::Silver);
    EXPECT_EQ(player->ResurrectPrice().Amount, 46);
    player->Status()->Resurrects(9); // beyond the list: the last entry
    EXPECT_EQ(player->ResurrectPrice().Amount, 46);
    scene.env->tutorial = true; // the first entry as it is stored
    EXPECT_EQ(player->ResurrectPrice().Amount, 10);
    EXPECT_EQ(player->ResurrectPrice().RemoteConfigKey, "key");

    EXPECT_EQ(player->HexReRollPrice().Amount, 10);
    player->Status()->HexReRolls(5);
    EXPECT_EQ(player->HexReRollPrice().Amount, 18);
    EXPECT_EQ(player->EnchantmentRerollPrice().Amount, 5);
    EXPECT_EQ(player->EnergyRestorePrice().Currency, CurrencyEntry::Gold);
    EXPECT_EQ(player->EnergyRestorePrice().Amount, 12);

    EXPECT_FALSE(player->CanResurrect()); // 10 gold, none held
    player->Wallet()->Add(CurrencyEntry::Gold, 10);
    EXPECT_TRUE(player->CanResurrect());

    // The energy refill pays its gold first; the energy itself is the meta side's to give.
    EXPECT_FALSE(player->RestoreEnergy(false));
    player->Wallet()->Add(CurrencyEntry::Gold, 2);
    EXPECT_TRUE(player->RestoreEnergy(false));
    EXPECT_EQ(player->Wallet()->Gold(), 0);
    EXPECT_TRUE(player->RestoreEnergy(true));
}

TEST_F(PlayerFixture, LootReRollsArePaidFirstAndCountedByTheRoom)
{
    const auto player = Make();
    EXPECT_FALSE(player->ReRollLoot(true)); // no looting activity
    auto offer = Tidewell::MakeObject<BuffOffer>(world());
    ASSERT_TRUE(player->SetActivity(offer, false));

    EXPECT_FALSE(player->ReRollLoot(false)); // 4 silver, none held
    EXPECT_EQ(offer->rerolls, 0);
    player->Wallet()->Add(CurrencyEntry::Silver, 6);
    EXPECT_TRUE(player->ReRollLoot(false));
    EXPECT_EQ(player->Silver(), 2);
    EXPECT_TRUE(player->ReRollLoot(true));
    EXPECT_EQ(player->Silver(), 2);
    EXPECT_EQ(offer->rerolls, 2);
    EXPECT_EQ(player->EnchantmentsReRolls(), 1);
    EXPECT_EQ(player->Status()->FreeEnchantmentsReRolls(), 1);
    EXPECT_EQ(player->HexReRolls(), 0);
}

TEST_F(PlayerFixture, PercentPassedRoundsHalvesToEven)
{
    const auto player = Make();
    struct Case {
        std::int32_t depth;
        std::int32_t maxDepth;
        std::int32_t percent;
    };
    const Case cases[] = {{0, 4, 25}, {2, 8, 38}, {4, 8, 62}, {0, 3, 33}, {1, 3, 67}, {2, 2, 150}};
    for (const auto& c : cases) {
        dungeon->MaxDepth = c.maxDepth;
        player->Level(MakeLevel(1, {}, c.depth));
        EXPECT_EQ(player->PercentPassed(), c.percent) << c.depth << "/" << c.maxDepth;
    }
}

} // namespace
} // namespace PlayerTest
