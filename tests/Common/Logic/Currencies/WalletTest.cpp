/*
 * Checks how a wallet of currency amounts adds, sets, spends and clears, and what each change
 * tells its callback. The fixture makes the wallet in a writable world with a callback that copies
 * what it is given into reports; a test then works the wallet, reads the balance back and compares
 * the signed changes recorded. Setup steps report and mark the wallet changed too, so tests clear
 * reports, and call TakeDirty where the mark matters, before the step under test. The last test
 * does without the fixture, because it needs a wallet with no callback and a world that refuses
 * writes.
 */
#include "Common/Logic/Currencies/Wallet.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/TestWorld.h"

using namespace Common;
using namespace Common::Resources;
using Platform::Logic::Resources::Resource;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Report {
    std::string source;
    std::vector<PriceEntry> changes;
};

class WalletFixture : public ::testing::Test {
protected:
    WalletFixture()
    {
        wallet = Tidewell::MakeObject<Wallet>(world.Stub(), [this](const std::string& source,
                                                                   std::span<const PriceEntry> changes) {
            // A span owns nothing, so the entries are copied here; the tests read them after the
            // callback has returned.
            reports.push_back({source, std::vector<PriceEntry>(changes.begin(), changes.end())});
        });
        world.Sync();
    }

    static std::shared_ptr<Resource> Asset(const std::string& name)
    {
        auto asset = Sys::MakeShared<Resource>();
        asset->SetName(name);
        return asset;
    }

    // The wallet was marked changed since the last look.
    bool TakeDirty()
    {
        // The mark has to be read before Sync, which clears it; a second call with no change
        // between answers false.
        const bool dirty = wallet->IsDirty();
        world.Sync();
        return dirty;
    }

    static void ExpectChange(const PriceEntry& change, const CurrencyEntry& key, std::int32_t amount)
    {
        EXPECT_EQ(change.Currency, key) << change.Currency.ToString();
        EXPECT_EQ(change.Amount, amount) << change.Currency.ToString();
        EXPECT_TRUE(change.RemoteConfigKey.empty());
    }

    // Declared before wallet, so it exists when the constructor asks for its stub and is destroyed
    // only after the fixture's pointer to the wallet.
    Tidewell::World<TestWorld::EmptyRoot> world{0, Tidewell::EWorldFlags::FullMask};
    std::shared_ptr<Wallet> wallet;
    std::vector<Report> reports;
    std::shared_ptr<Resource> card = Asset("Card");
};

TEST_F(WalletFixture, AddReportsTheAppliedChange)
{
    // Add returns the change it applied, not the new balance; the two are equal here only because
    // the wallet starts empty.
    EXPECT_EQ(wallet->Add(CurrencyEntry::Gold, 10, "shop"), 10);
    EXPECT_EQ(wallet->Gold(), 10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].source, "shop");
    ASSERT_EQ(reports[0].changes.size(), 1u);
    ExpectChange(reports[0].changes[0], CurrencyEntry::Gold, 10);
    EXPECT_TRUE(TakeDirty());

    // An add keeps the entry even when it reaches zero or below.
    EXPECT_EQ(wallet->Add(ECurrency::Gold, -15), -15);
    EXPECT_EQ(wallet->Gold(), -5);
    // Asked by kind alone, Item answers whether an entry exists, so a balance of -5 still gives
    // true.
    EXPECT_TRUE(wallet->Item(ECurrency::Gold));
}

TEST_F(WalletFixture, CapAppliesToTheResult)
{
    wallet->Set(CurrencyEntry::Silver, 150);
    reports.clear();
    // The cap limits the resulting balance, not the amount added: 150 + 10 is cut to 100, so the
    // applied change is 100 - 150 = -50.
    EXPECT_EQ(wallet->Add(CurrencyEntry::Silver, 10, "", 100), -50);
    EXPECT_EQ(wallet->Silver(), 100);
    ExpectChange(reports.at(0).changes.at(0), CurrencyEntry::Silver, -50);
    EXPECT_EQ(wallet->Add(CurrencyEntry::Silver, 0, "", 100), 0);
    EXPECT_EQ(wallet->Add(CurrencyEntry::Silver, 30, "", 120), 20);
    EXPECT_EQ(wallet->Silver(), 120);
}

TEST_F(WalletFixture, AddSaturatesInsteadOfWrapping)
{
    wallet->Set(CurrencyEntry::Gold, kMax);
    EXPECT_EQ(wallet->Add(CurrencyEntry::Gold, 1), 0);
    EXPECT_EQ(wallet->Gold(), kMax);
    wallet->Set(CurrencyEntry::Silver, kMin + 5);
    EXPECT_EQ(wallet->Add(CurrencyEntry::Silver, -10), -5);
    EXPECT_EQ(wallet->Silver(), kMin);
    // The reported delta is the real difference, clamped to what a change can carry.
    wallet->Set(CurrencyEntry::Energy, -10);
    reports.clear();
    wallet->Set(CurrencyEntry::Energy, kMax);
    // From -10 to the maximum is ten more than an int32 holds, so the reported change is held at
    // kMax.
    ExpectChange(reports.at(0).changes.at(0), CurrencyEntry::Energy, kMax);
    EXPECT_EQ(Wallet::AddFuncs(0)(Platform::Logic::PInt(kMax), 1), kMax);
    EXPECT_EQ(Wallet::AddFuncs(1)(Platform::Logic::PInt(kMin), -1), kMin);
}

TEST_F(WalletFixture, SetReportsTheDifference)
{
    wallet->Add(CurrencyEntry::Gold, 7);
    reports.clear();
    wallet->Set(CurrencyEntry::Gold, 3, "fix");
    EXPECT_EQ(wallet->Gold(), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].source, "fix");
    ExpectChange(reports[0].changes.at(0), CurrencyEntry::Gold, -4);
}

TEST_F(WalletFixture, SpendIsAllOrNothing)
{
    wallet->Add(CurrencyEntry::Gold, 100);
    wallet->Add(CurrencyEntry::Silver, 40);
    TakeDirty();
    reports.clear();
    // Gold is covered and Silver, 40 against 50, is not. With the covered price first, a spend
    // that paid as it went would show up as missing Gold.
    const std::vector<PriceEntry> prices{{CurrencyEntry::Gold, 10, {}}, {CurrencyEntry::Silver, 50, {}}};

    EXPECT_FALSE(wallet->Spend(prices));
    EXPECT_EQ(wallet->Gold(), 100);
    EXPECT_EQ(wallet->Silver(), 40);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(TakeDirty());

    wallet->Add(CurrencyEntry::Silver, 10);
    TakeDirty();
    reports.clear();
    EXPECT_TRUE(wallet->Spend(prices, true)); // a dry run changes nothing
    EXPECT_EQ(wallet->Gold(), 100);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(TakeDirty());

    EXPECT_TRUE(wallet->Spend(prices, false, "buy"));
    EXPECT_EQ(wallet->Gold(), 90);
    EXPECT_FALSE(wallet->Item(ECurrency::Silver)); // spent to zero: the entry is gone
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].source, "buy");
    // One spend makes one report, whatever the number of prices, and its changes follow the order
    // of the prices.
    ASSERT_EQ(reports[0].changes.size(), 2u);
    ExpectChange(reports[0].changes[0], CurrencyEntry::Gold, -10);
    ExpectChange(reports[0].changes[1], CurrencyEntry::Silver, -50);
    EXPECT_TRUE(TakeDirty());
}

TEST_F(WalletFixture, SpendEdgeAmounts)
{
    wallet->Add(CurrencyEntry::Gold, 5);
    // As an unsigned number -1 is 4294967295, far above the 5 held, so the price is refused
    // instead of adding Gold.
    EXPECT_FALSE(wallet->Spend(PriceEntry{CurrencyEntry::Gold, -1, {}})); // taken as unsigned
    EXPECT_TRUE(wallet->Spend(std::span<const PriceEntry>{}));
    // Items of one key are spent one after the other.
    const std::vector<SpendEntry> twice{{CurrencyEntry::Gold, 3}, {CurrencyEntry::Gold, 3}};
    // The first 3 leaves 2, which cannot cover the second 3; the refusal covers both items, so 5
    // remain.
    EXPECT_FALSE(wallet->Spend(twice));
    EXPECT_EQ(wallet->Gold(), 5);
    // A negative balance covers nothing, not even 0.
    wallet->Set(CurrencyEntry::Silver, -1);
    EXPECT_FALSE(wallet->Spend(CurrencyEntry::Silver, 0));
    EXPECT_TRUE(wallet->Spend(ECurrency::Energy, 0)); // an absent entry covers 0
    EXPECT_TRUE(wallet->Spend(ECurrency::Gold, 5));
    EXPECT_FALSE(wallet->Item(ECurrency::Gold));
}

TEST_F(WalletFixture, ContextedTokensSpendTheTokensOfTheItemInContext)
{
    wallet->Add(CurrencyEntry(ECurrency::TokenCard, card), 5);
    wallet->Add(CurrencyEntry(ECurrency::TokenCard), 4);
    reports.clear();
    const CurrencyEntry contexted(ECurrency::TokenCardContext);

    // The contexted key names no asset; the last argument supplies it, so this reads the entry
    // bound to card.
    EXPECT_EQ(wallet->Item(contexted, card), 5);
    EXPECT_TRUE(wallet->Spend(contexted, 3, false, "", card));
    EXPECT_EQ(wallet->Item(ECurrency::TokenCard, card), 2);
    EXPECT_EQ(wallet->Item(ECurrency::TokenCard, nullptr), 4);
    // The report carries the key as the caller gave it, not the TokenCard entry that paid.
    ExpectChange(reports.at(0).changes.at(0), contexted, -3);

    // Without a bound entry the unbound tokens pay.
    const auto other = Asset("Other");
    EXPECT_TRUE(wallet->Spend(contexted, 3, false, "", other));
    EXPECT_EQ(wallet->Item(ECurrency::TokenCard, nullptr), 1);
    // A price reading falls back to the unbound entry when the bound one is empty.
    EXPECT_EQ(wallet->Item(contexted, other), 1);
    // Takes the last 2 tokens bound to card, so the next reading falls back to the 1 unbound
    // token.
    EXPECT_TRUE(wallet->Spend(contexted, 2, false, "", card));
    EXPECT_EQ(wallet->Item(contexted, card), 1);
    // Plain currencies ignore a bind both when read and when spent.
    wallet->Add(CurrencyEntry::Gold, 2);
    EXPECT_EQ(wallet->Item(CurrencyEntry(ECurrency::Gold, card), nullptr), 2);
    EXPECT_TRUE(wallet->Spend(CurrencyEntry(ECurrency::Gold, card), 2));
    EXPECT_EQ(wallet->Gold(), 0);
}

TEST_F(WalletFixture, SpendPossibleTakesWhatThereIs)
{
    wallet->Add(CurrencyEntry::Gold, 4);
    reports.clear();
    // A dry run returns what could be taken, min(4, 10) = 4, and leaves balance and reports alone.
    EXPECT_EQ(wallet->SpendPossible(CurrencyEntry::Gold, 10, "", true), 4u);
    EXPECT_EQ(wallet->Gold(), 4);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(wallet->SpendPossible(CurrencyEntry::Gold, 10, "sp"), 4u);
    EXPECT_EQ(wallet->Gold(), 0);
    ExpectChange(reports.at(0).changes.at(0), CurrencyEntry::Gold, -4);

    reports.clear();
    EXPECT_EQ(wallet->SpendPossible(CurrencyEntry::Silver, 10), 0u);
    // Taking nothing from an absent entry still makes a report, with a change of 0.
    ASSERT_EQ(reports.size(), 1u);
    ExpectChange(reports[0].changes.at(0), CurrencyEntry::Silver, 0);
    // A negative balance counts as very large, and then the walk refuses it.
    wallet->Set(CurrencyEntry::Energy, -3);
    // Read as unsigned, -3 is 4294967293, so the full 10 is tried; the spend then refuses a
    // negative balance and nothing is taken.
    EXPECT_EQ(wallet->SpendPossible(CurrencyEntry::Energy, 10), 0u);
    EXPECT_EQ(wallet->Item(CurrencyEntry::Energy), -3);
}

TEST_F(WalletFixture, ItemsKeepRuntimeOrderAndClearReportsThem)
{
    wallet->Add(CurrencyEntry::Gold, 1);
    wallet->Add(CurrencyEntry::Silver, 2);
    wallet->Add(CurrencyEntry(ECurrency::TokenCard, card), 3);
    wallet->Spend(ECurrency::Silver, 2);
    wallet->Add(CurrencyEntry::Energy, 4); // takes the slot Silver left
    std::vector<ECurrency> order;
    for (const auto& [key, value] : wallet->Items())
        order.push_back(key.Type);
    // Items walks the slots, not the order of adding: Energy, added last, stands in the second
    // slot, ahead of TokenCard.
    EXPECT_EQ(order, (std::vector<ECurrency>{ECurrency::Gold, ECurrency::Energy, ECurrency::TokenCard}));

    reports.clear();
    wallet->Clear("reset");
    EXPECT_EQ(wallet->Items().Count(), 0);
    ASSERT_EQ(reports.size(), 1u);
    // Each removed balance is reported as its negative, in the order Items walks.
    ASSERT_EQ(reports[0].changes.size(), 3u);
    ExpectChange(reports[0].changes[0], CurrencyEntry::Gold, -1);
    ExpectChange(reports[0].changes[1], CurrencyEntry::Energy, -4);
    ExpectChange(reports[0].changes[2], CurrencyEntry(ECurrency::TokenCard, card), -3);
    reports.clear();
    wallet->Clear();
    // Clearing an empty wallet still calls the callback once, with no changes.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].changes.empty());
}

TEST_F(WalletFixture, ItemByKindAnswersPresenceOfAnyBind)
{
    EXPECT_FALSE(wallet->Item(ECurrency::TokenCard));
    // Adding 0 is enough to create an entry, so presence by kind and an amount of 0 can both hold.
    wallet->Add(CurrencyEntry(ECurrency::TokenCard, card), 0);
    EXPECT_TRUE(wallet->Item(ECurrency::TokenCard));
    EXPECT_EQ(wallet->Item(ECurrency::TokenCard, card), 0);
    EXPECT_EQ(wallet->DungeonTokens(), 0);
}

TEST(WalletWorldTest, WithoutCallbackAndInReadOnlyWorld)
{
    Tidewell::World<TestWorld::EmptyRoot> world(0, Tidewell::EWorldFlags::FullMask);
    auto wallet = Tidewell::MakeObject<Wallet>(world.Stub());
    EXPECT_EQ(wallet->Add(ECurrency::Gold, 3), 3); // no callback: nothing to report to
    wallet->Initialize([](const std::string&, std::span<const PriceEntry>) {});

    // Without any world flags the wallet can be built but not written; Add throws and changes
    // nothing.
    Tidewell::World<TestWorld::EmptyRoot> replica(0, Tidewell::EWorldFlags::None);
    auto readOnly = Tidewell::MakeObject<Wallet>(replica.Stub());
    EXPECT_THROW(readOnly->Add(ECurrency::Gold, 1), Sys::InvalidOperationException);
    EXPECT_EQ(Sys::TypeOf<Wallet>().FullName(), "Vorlenmark.Common.Wallet");
    // The one registered field is items_, so the callback is no part of the wallet's type data.
    ASSERT_EQ(Sys::TypeOf<Wallet>().Fields().size(), 1u);
    EXPECT_EQ(Sys::TypeOf<Wallet>().Fields()[0].Name(), "items_");
}

} // namespace
