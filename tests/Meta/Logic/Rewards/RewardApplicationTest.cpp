// The root's reward application over the standard small village (every research item locked,
// unlock price 10 own tokens + 500 silver, token conversions Common 5 / Rare 3, 10 gold at the
// last level).

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::PriceEntry;
using Platform::Logic::Resources::PStringData;
using Platform::Logic::Resources::Resource;
using namespace Meta;

namespace {

using Amounts = std::vector<std::pair<CurrencyEntry, std::int32_t>>;

// Amounts are held as text and parsed here; only the first parsed value is kept, and a reward that
// yields none makes at() throw.
Amounts Of(const std::vector<CurrencyReward>& rewards)
{
    Amounts out;
    for (const auto& reward : rewards)
        out.emplace_back(reward.Item, reward.ParseAmounts().at(0));
    return out;
}

// Wraps the test world with short access to the village's data, wallet and reward calls. Cards are
// read from the data root on each call, so they belong to this world and cannot be shared with
// another instance.
struct Village : MetaTest::MetaWorld {
    using MetaWorld::MetaWorld;

    const Resources::DataRoot& M() const { return *data.MetaRoot; }
    std::shared_ptr<Resources::Card> Strike() const { return M().AllCards[0]; } // Common
    std::shared_ptr<Resources::Card> Bash() const { return M().AllCards[1]; }   // Rare
    static CurrencyEntry Token(const std::shared_ptr<Resources::Card>& card) { return {ECurrency::TokenCard, card}; }
    Common::Wallet& Wallet() const { return *Root().Wallet(); }

    std::shared_ptr<Common::Resources::CurrenciesRewardData> Currencies(std::vector<CurrencyReward> items)
    {
        // The counter gives every reward of a village its own resource name.
        auto reward = data.Add<Common::Resources::CurrenciesRewardData>("Reward" + std::to_string(++made));
        reward->Items = MetaTest::ArrayOf(std::move(items));
        return reward;
    }
    // Applied into a fresh event, which is returned.
    std::shared_ptr<ApplyRewardEvent> Apply(const std::shared_ptr<Resource>& reward)
    {
        // The event is filled by the call and also returned, so a test can compare what was
        // announced with what the wallet received.
        auto evt = Sys::MakeShared<ApplyRewardEvent>();
        Root().ApplyReward(reward, *evt, "Test");
        return evt;
    }
    int made = 0;
};

CurrencyReward Reward(const CurrencyEntry& entry, const std::string& amount)
{
    return {entry, Sys::MakeShared<PStringData>(amount)};
}

} // namespace

// A locked card gives 1 own token if none is held and 10 gold if one is. An owned card gives
// tokens by rarity, 5 for Common and 3 for Rare, until its last level, where it gives 10 gold.
TEST(MetaRewards, ResearchItemGivenAsRewardTurnsIntoTokensOrGold)
{
    // A null entry stands for the card's own token. It cannot be written into the table, because
    // the card exists only once the case has built its village.
    const struct {
        const char* what;
        bool bash;       // the Rare card, else the Common one
        int unlockAt;    // -1: locked
        int tokensHeld;
        Amounts given;
    } cases[] = {
        {"locked, no token", false, -1, 0, {{{}, 1}}},
        {"locked with a token", false, -1, 1, {{CurrencyEntry::Gold, 10}}},
        {"owned, Common", false, 0, 0, {{{}, 5}}},
        {"owned, Rare", true, 1, 0, {{{}, 3}}},
        {"owned at the last level", false, 3, 0, {{CurrencyEntry::Gold, 10}}},
    };
    for (const auto& c : cases) {
        Village village;
        const auto card = c.bash ? village.Bash() : village.Strike();
        if (c.unlockAt >= 0)
            village.Root().MagicTower()->UnlockItemNoCheck(card, c.unlockAt);
        // Runs for every case, with 0 where no token is held. The balances below are taken
        // afterwards, so the checks measure only what the reward added.
        village.Wallet().Add(Village::Token(card), c.tokensHeld);
        auto expected = c.given;
        if (expected[0].first.IsNull())
            expected[0].first = Village::Token(card);
        const auto gold = village.Wallet().Gold();
        const auto tokens = village.Wallet().Item(Village::Token(card));
        const auto evt = village.Apply(card);
        EXPECT_EQ(Of(evt->Rewards), expected) << c.what;
        if (expected[0].first.IsGold())
            EXPECT_EQ(village.Wallet().Gold(), gold + expected[0].second) << c.what;
        else
            EXPECT_EQ(village.Wallet().Item(Village::Token(card)), tokens + expected[0].second) << c.what;
        // One token stays short of the unlock price of 10, so even a locked card must not be
        // announced as newly available.
        EXPECT_TRUE(evt->NewItems.empty()) << c.what;
    }
}

TEST(MetaRewards, TokenThatMakesAnItemUnlockableIsListedAsNew)
{
    Village village;
    // With the price cut from 10 tokens to 1, the single token from the first reward is enough to
    // reach it.
    village.Strike()->UnlockInfo->Items[0].Amount = 1;
    const auto first = village.Apply(village.Strike());
    EXPECT_EQ(first->NewItems, std::vector{Village::Token(village.Strike())});
    // Already enough: not new again, and a held token turns the item into gold.
    const auto second = village.Apply(village.Currencies({Reward(Village::Token(village.Strike()), "2")}));
    EXPECT_TRUE(second->NewItems.empty());
    EXPECT_EQ(village.Wallet().Item(Village::Token(village.Strike())), 3);
}

TEST(MetaRewards, ApplyRewardsDrawsNewItemsAndRewardDataTwice)
{
    for (const std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
        // Two worlds with the same seed draw the same numbers. The replay is used to predict the
        // draw, because asking the tested village would advance its generator and change the
        // result.
        Village village(1.0f, seed), replay(1.0f, seed);
        auto chest = village.data.Add<Resources::ChestRewardData>("Chest");
        chest->SilverReward = Reward(CurrencyEntry::Silver, "5");
        // Owning Bash takes away its second place in the draw, which leaves five entries for three
        // rewards.
        village.Root().MagicTower()->UnlockItemNoCheck(village.Bash(), 0);
        const std::vector<std::shared_ptr<Resource>> rewards = {chest, village.Bash(), village.Strike()};
        // The draw list: chest, owned, locked, chest again, locked again.
        const std::int32_t firsts[] = {0, 1, 2, 0, 2};
        const auto expected = firsts[replay.Root().Random()->Next(0, 5)];
        // The return value is the index of the chosen reward, not the position drawn. The event
        // comes from the passed function.
        const auto chosen = village.Root().ApplyRewards(rewards, [] { return Sys::MakeShared<ApplyRewardEvent>(); }, "Test");
        EXPECT_EQ(chosen, expected) << "seed " << seed;
        village.Step();
        // One event after the step shows that only the chosen reward was applied, not the whole
        // list.
        ASSERT_EQ(village.Events<ApplyRewardEvent>().size(), 1u);
        chest->SilverReward = {};
    }
    Village village;
    TestSupport::LogCapture::Instance().Clear();
    // With nothing to choose from, the call reports the location and returns -1, and a null event
    // function is accepted.
    EXPECT_EQ(village.Root().ApplyRewards({}, nullptr, "Empty"), -1);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"No reward to choose from (location='Empty')"});
}

// A reward of 5 raises both the pool and the wallet entry by 5. The purchase of 4 then brings the
// pool to 9 above its start, while the wallet entry stays at 5.
TEST(MetaRewards, EnergyOfARewardFillsThePoolAndTheWalletButAPurchaseOnlyThePool)
{
    Village village;
    const auto energy = village.Root().Energy();
    village.Apply(village.Currencies({Reward(CurrencyEntry::Energy, "5")}));
    EXPECT_EQ(village.Root().Energy(), energy + 5);
    EXPECT_EQ(village.Wallet().Item(CurrencyEntry::Energy), 5);
    const PriceEntry purchase[] = {{CurrencyEntry::Energy, 4, {}}};
    EXPECT_TRUE(village.Root().ApplyPurchases(purchase, "Test", nullptr, true));
    EXPECT_EQ(village.Root().Energy(), energy + 9);
    EXPECT_EQ(village.Wallet().Item(CurrencyEntry::Energy), 5);
}

TEST(MetaRewards, PurchasesConvertRaidTokensAndSkipWhatCannotBeConverted)
{
    Village village;
    // Only a raid card is created, without a research card over it, so its token has no
    // counterpart.
    auto stray = village.data.RaidCard("Stray", Common::Resources::ERarity::Common);
    // The entry that cannot be converted stands in the middle, so the silver after it shows that
    // processing goes on.
    const PriceEntry entries[] = {
        {{ECurrency::TokenCard, village.Strike()->Item}, 3, {}},
        {{ECurrency::TokenCard, stray}, 2, {}},
        {CurrencyEntry::Silver, 7, {}},
    };
    const auto silver = village.Wallet().Silver();
    TestSupport::LogCapture::Instance().Clear();
    // False here does not mean that nothing happened: the other entries are credited all the same,
    // so a caller must not simply repeat the purchase.
    EXPECT_FALSE(village.Root().ApplyPurchases(entries, "Test", nullptr, false));
    // The entry was bound to the raid card, yet the tokens are booked under the research card.
    EXPECT_EQ(village.Wallet().Item(Village::Token(village.Strike())), 3);
    EXPECT_EQ(village.Wallet().Silver(), silver + 7);
    const auto lines = MetaTest::ProblemLines();
    ASSERT_FALSE(lines.empty());
    // The last problem line is the skipped entry in its text form, which tells the reader of the
    // log which token was lost.
    EXPECT_EQ(lines.back(), CurrencyEntry(ECurrency::TokenCard, stray).ToString());
}

TEST(MetaRewards, EntriesWithoutEffectAreSkippedAndTheRestIsCredited)
{
    // A customization catalogue with one free avatar and one locked one.
    auto content = MetaTest::MetaContentBuilder::Village();
    auto looks = content.Add<Common::Resources::CustomizationData>("Looks");
    auto free = content.Add<Common::Resources::CustomizationItemData>("Free");
    auto locked = content.Add<Common::Resources::CustomizationItemData>("Locked");
    free->Id = 1;
    locked->Id = 2;
    // Only this look has something to unlock; the other is free from the start, so giving it as a
    // reward has no effect.
    locked->Locked = true;
    looks->Items = MetaTest::ArrayOf<Common::Resources::CustomizationData::ItemsByType>(
        {{Common::Resources::ECustomizationType::Avatar, MetaTest::ArrayOf<std::shared_ptr<Common::Resources::CustomizationItemData>>({free, locked})}});
    content.MetaRoot->Customization = looks;
    Village village(1.0f, 7, std::move(content));
    // A slot of a set no mode of this profile holds: logged, listed, the rest still credited.
    auto slots = village.data.Add<Resources::StartingEquip>("Set");

    const CurrencyEntry freeLook(ECurrency::Customization, free), lockedLook(ECurrency::Customization, locked);
    const auto silver = village.Wallet().Silver();
    TestSupport::LogCapture::Instance().Clear();
    const auto evt = village.Apply(village.Currencies({Reward(freeLook, "1"), Reward(CurrencyEntry(ECurrency::CardSlot, slots), "1"),
                                                       Reward(CurrencyEntry::Silver, "10"), Reward(lockedLook, "1")}));
    EXPECT_EQ(village.Wallet().Silver(), silver + 10);
    EXPECT_TRUE(village.Root().Customization()->IsItemUnlocked(locked.get()));
    // The free look is skipped without a trace: no wallet entry, no place in the event and no log
    // line.
    EXPECT_EQ(village.Wallet().Item(freeLook), 0);
    // The event does not keep the order of the request: silver was third but is listed first,
    // before the slot and the look. The slot is listed although its set was not found.
    EXPECT_EQ(Of(evt->Rewards), (Amounts{{CurrencyEntry::Silver, 10}, {CurrencyEntry(ECurrency::CardSlot, slots), 1}, {lockedLook, 1}}));
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Starting Equip not found Set"});
}

// The plain list has three parts in a fixed order: tokens of owned items, tokens of the five
// available buildings, then wallet entries with a positive balance.
TEST(MetaRewards, AllowableShardsListOwnedItemsBuildingsThenTheWallet)
{
    Village village;
    auto& root = village.Root();
    root.MagicTower()->UnlockItemNoCheck(village.Strike(), 0);
    village.Wallet().Add(ECurrency::Gold, 3);
    village.Wallet().Add(Village::Token(village.Bash()), 2);
    const auto& m = village.M();
    std::vector<CurrencyEntry> expected = {Village::Token(village.Strike())};
    for (const auto& building : {m.TownHall, m.Laboratory, m.MagicTower, m.Forge, m.Merchant})
        expected.emplace_back(ECurrency::TokenBuilding, building);
    // The expected tail is read from the wallet itself, so it follows the wallet's own order and
    // includes whatever the profile starts with. Bash is locked, but its 2 held tokens bring it in
    // here.
    for (const auto& [entry, balance] : village.Wallet().Items())
        if (balance.Value() > 0)
            expected.push_back(entry);
    EXPECT_EQ(root.GetAllowableShardsForReward(false, false, false), expected);

    // Raid shards follow each research token; locked items join when asked.
    const auto withRaid = root.GetAllowableShardsForReward(false, true, false);
    // Checked first because the next line indexes the second entry, which must be the raid shard
    // right after Strike's research token.
    ASSERT_GE(withRaid.size(), 2u);
    EXPECT_EQ(withRaid[1], CurrencyEntry(ECurrency::TokenCard, village.Strike()->Item));
    const auto withLocked = root.GetAllowableShardsForReward(true, false, true);
    EXPECT_NE(std::find(withLocked.begin(), withLocked.end(), Village::Token(village.Bash())), withLocked.end());
    // Bash qualifies twice, as a locked item and through the 2 tokens in the wallet, but must be
    // listed once; a duplicate would give it a double chance in a draw from this list.
    EXPECT_EQ(std::count(withLocked.begin(), withLocked.end(), Village::Token(village.Bash())), 1);
}
