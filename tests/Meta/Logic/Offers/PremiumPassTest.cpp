// The premium pass: purchases and upgrades, its term and expiry on the root's tick, the daily
// dungeon tokens, the energy booster and what the village shows.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Support/LogCapture.h"

using namespace OffersTest;
using Common::Resources::PremiumPassItemData;

namespace {

// Thirty days in seconds, 30 * 86400. The timed products and the expected remaining terms both use
// it, so a change here moves the two together.
constexpr std::int32_t Month = 2592000;

// The base world is built from Content() before root is initialised, so root can be read out of
// the world's own data. A test that changes root afterwards changes what the offers under test
// see.
struct PremiumVillage : MetaTest::MetaWorld {
    static MetaTest::MetaContentBuilder Content()
    {
        Shop shop;
        auto& b = shop.content;
        auto root = b.Add<Common::Resources::PremiumPassRootData>("Premium");
        root->StartShowDragonPower = 2;
        // Products share one token count and one price, so they differ just in name, term and
        // kind. A duration of 0 makes a lifetime product, for which the pass answers IsInfinite()
        // true and TimeLeft() 0.
        const auto product = [&](const char* name, std::int32_t duration, bool advanced, bool upgrade, bool old = false) {
            auto item = b.Add<PremiumPassItemData>(name);
            item->Duration = duration;
            item->IsAdvanced = advanced;
            item->IsUpgrade = upgrade;
            item->IsOldPremium = old;
            item->DungeonTokensPerDay = 10;
            item->Price.Amount = 4.99f;
            return item;
        };
        root->Basic30Days = product("Basic30", Month, false, false);
        root->BasicLifetime = product("BasicLife", 0, false, false);
        root->Advanced30Days = product("Advanced30", Month, true, false);
        root->AdvancedLifetime = product("AdvancedLife", 0, true, false);
        root->Upgrade30Days = product("Upgrade30", Month, false, true);
        root->UpgradeLifetime = product("UpgradeLife", 0, false, true);
        // The position in this list is the index Product(i) takes: 0 and 1 are the basic passes, 2
        // and 3 the advanced ones, 4 and 5 the upgrades, 6 the old premium. Reordering it changes
        // what the tests buy. The old premium has no field on root and is reached through this
        // list alone.
        root->Options = ArrayOf<std::shared_ptr<PremiumPassItemData>>(
            {root->Basic30Days, root->BasicLifetime, root->Advanced30Days, root->AdvancedLifetime, root->Upgrade30Days,
             root->UpgradeLifetime, product("Old", Month, false, false, true)});
        shop.purchasing->PremiumPassData = root;
        // content is a member of a local, so the move must be spelled out; a plain return would
        // not move it.
        return std::move(shop.content);
    }

    PremiumVillage() : MetaWorld(1.0f, 7, Content()), root(data.MetaRoot->PurchasingRoot->PremiumPassData)
    {
        Offers().CheckItems(true);
    }

    Meta::Offers& Offers() const { return *Root().Offers(); }
    Meta::PremiumPass& Pass() const { return *Offers().PremiumPass(); }
    std::shared_ptr<PremiumPassItemData> Product(std::size_t i) const { return root->Options[i]; }
    // The offset counts from Start, not from the previous tick. Clock and command carry the same
    // second, and Step() comes last so that the tick's events can be read afterwards.
    void TickAt(std::int64_t offset)
    {
        FakeClock::Set(FakeClock::Start + offset);
        EXPECT_TRUE(Send(Sys::MakeShared<Meta::TickCommand>(FakeClock::Start + offset)));
        Step();
    }
    // The default of -1 keeps an unwritten key apart from the stored values 0 and 1.
    std::int32_t Pref(std::string_view key) const { return Root().PlayerPrefs()->GetInt(key, -1); }
    std::int32_t Tokens() const { return Root().Wallet()->Item(CurrencyEntry(ECurrency::DungeonToken)); }

    std::shared_ptr<Common::Resources::PremiumPassRootData> root;
};

} // namespace

TEST(PremiumPass, StatesAndWhatTheyShow)
{
    const FakeClock clock;
    // A basic pass leaves the offer on show, while an advanced one hides it. The old premium
    // answers true to both kinds and still leaves the offer on show, so canShow cannot be derived
    // from advanced alone.
    const struct {
        const char* what;
        int product;  // -1: nothing bought
        bool advanced, basic, old, canShow, infinite;
        std::int64_t timeLeft;
    } cases[] = {
        {"shown", -1, false, false, false, true, false, 0},
        {"basic 30 days", 0, false, true, false, true, false, Month},
        {"basic lifetime", 1, false, true, false, true, true, 0},
        {"advanced 30 days", 2, true, false, false, false, false, Month},
        {"old premium counts as both", 6, true, true, true, true, false, Month},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so a purchase does not carry over into the next one.
        PremiumVillage village;
        auto& pass = village.Pass();
        if (c.product >= 0) {
            EXPECT_TRUE(village.Offers().PurchasePremiumOffer(village.Product(static_cast<std::size_t>(c.product))));
        }
        EXPECT_EQ(pass.IsPurchasedAdvanced(), c.advanced);
        EXPECT_EQ(pass.IsPurchasedBasic(), c.basic);
        EXPECT_EQ(pass.IsPurchasedOldPremium(), c.old);
        EXPECT_EQ(pass.CanShowOffer(), c.canShow);
        EXPECT_EQ(pass.IsInfinite(), c.infinite);
        // 0 is the answer both with nothing bought and with a lifetime pass; IsInfinite() is what
        // tells the two apart.
        EXPECT_EQ(pass.TimeLeft(), c.timeLeft);
        EXPECT_EQ(village.Offers().IsPremiumPassPurchased(), c.product >= 0);
    }
}

TEST(PremiumPass, MadeInactiveThenActivatedOnce)
{
    const FakeClock clock;
    // The capture is one shared instance. Clearing it before the village is built keeps a line
    // logged by an earlier test from satisfying the search below.
    TestSupport::LogCapture::Instance().Clear();
    PremiumVillage village;
    auto& offers = village.Offers();
    offers.PremiumPass()->SetActive(false);
    EXPECT_FALSE(offers.PremiumPass()->CanShowOffer());
    bool logged = false;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        logged = logged || line.content == "Premium pass data initialized, disabled";
    EXPECT_TRUE(logged);
    // The end of the first tutorial activates it; a second activation keeps its time.
    village.Root().SetTutorialStage(Meta::ETutorialStage::FinishedRelease1);
    EXPECT_TRUE(offers.PremiumPass()->IsActive());
    const auto activated = offers.PremiumPass()->ActivateDateTime();
    // Moves the clock so that a second activation, if it stored the time again, would differ from
    // the first by 60 s.
    FakeClock::Advance(60);
    offers.CheckItems(true);
    EXPECT_EQ(offers.PremiumPass()->ActivateDateTime(), activated);
    EXPECT_EQ(offers.PremiumPass(), village.Offers().PremiumPass()); // never made twice
}

TEST(PremiumPass, UpgradeBonusForTheDaysLeft)
{
    const FakeClock clock;
    // Both cases are quoted 399 gold before the upgrade, but the lifetime upgrade pays none of it.
    // kept names the advanced product of the same term: the pass does not hold the upgrade product
    // itself.
    const struct {
        const char* what;
        std::size_t upgrade;
        std::int32_t bonus;
        const char* kept;
        bool infinite;
    } cases[] = {{"timed upgrade, 15 days left", 4, 399, "Advanced30", false},
                 {"lifetime upgrade", 5, 0, "AdvancedLife", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case moved the clock by about 15 days, so it goes back before the new
        // village is made.
        FakeClock::Set(FakeClock::Start);
        PremiumVillage village;
        ASSERT_TRUE(village.Offers().PurchasePremiumOffer(village.Product(0)));
        // 1295900 s pass out of 2592000, which leaves 1296100 = 15 * 86400 + 100.
        FakeClock::Advance(15 * 86400 - 100); // 15 whole days and 100 s left
        EXPECT_EQ(village.Pass().GetUpgradeBonusGold(), 399);
        const auto gold = village.Root().Gold();
        ASSERT_TRUE(village.Offers().PurchasePremiumOffer(village.Product(c.upgrade)));
        EXPECT_EQ(village.Root().Gold() - gold, c.bonus);
        EXPECT_EQ(village.Pass().CurrentItem()->Name(), c.kept);
        EXPECT_EQ(village.Pass().IsInfinite(), c.infinite);
        // The term starts again from the upgrade.
        EXPECT_EQ(village.Pass().TimeLeft(), c.infinite ? 0 : Month);
        EXPECT_EQ(village.Pass().StartDateTime(), Sys::DateTime::UtcNow());
    }
}

TEST(PremiumPass, TickPaysTokensAndSwitchesAnExpiredPassOff)
{
    const FakeClock clock;
    PremiumVillage village;
    auto& root = village.Root();
    // Set to 1 beforehand, so that the 0 read after the purchase proves the purchase cleared it.
    root.PlayerPrefs()->SetInt(Meta::PremiumPass::PremiumPassExpiredKey, 1);
    ASSERT_TRUE(village.Offers().PurchasePremiumOffer(village.Product(2)));
    EXPECT_EQ(village.Pref(Meta::PremiumPass::PremiumPassExpiredKey), 0);
    ASSERT_TRUE(root.AddEnergyMax(ECurrency::Energy, 50));
    // The booster halves the refill period while the pass is bought.
    EXPECT_EQ(root.EnergyReplenishPeriodsInSeconds(ECurrency::Energy), 150);

    // Taken after the purchase, so the differences below count what the ticks pay and nothing the
    // purchase itself may give.
    const auto tokens = village.Tokens();
    village.TickAt(0);
    EXPECT_EQ(village.Tokens() - tokens, 10);
    // One second short of a full day pays nothing more. The next second, 86400, brings the second
    // payment, 10 + 10 = 20.
    village.TickAt(86399);
    EXPECT_EQ(village.Tokens() - tokens, 10);
    village.TickAt(86400);
    EXPECT_EQ(village.Tokens() - tokens, 20);
    EXPECT_TRUE(village.Events<Meta::PremiumPassStatusRefreshed>().empty());

    // The term ends at exactly Month seconds, not one second later. This single tick clears the
    // purchase, sets the expired key, drops the raised energy maximum, restores the 300 s refill
    // and raises one status event.
    village.TickAt(Month);
    EXPECT_FALSE(village.Pass().IsPurchased());
    EXPECT_EQ(village.Pref(Meta::PremiumPass::PremiumPassExpiredKey), 1);
    EXPECT_EQ(root.EnergyMax(), village.data.MetaRoot->EnergyInitial);
    EXPECT_EQ(root.EnergyReplenishPeriodsInSeconds(ECurrency::Energy), 300);
    const auto status = village.Events<Meta::PremiumPassStatusRefreshed>();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_FALSE(status[0]->IsEnabled);
    EXPECT_FALSE(status[0]->IsAdvanced);
}

TEST(PremiumPass, VillageAndLoseRaidListsAndTheSavedPass)
{
    const FakeClock clock;
    PremiumVillage village;
    auto& offers = village.Offers();
    // Shown in the village from the data's dragon power level on.
    const auto level = village.Root().DragonPowerLevel();
    // One level above the player's hides the offer; an equal level shows it, so the comparison
    // includes the level itself.
    village.root->StartShowDragonPower = level + 1;
    EXPECT_TRUE(offers.OffersInVillage().empty());
    village.root->StartShowDragonPower = level;
    ASSERT_EQ(offers.OffersInVillage().size(), 1u);
    EXPECT_EQ(offers.OffersInVillage()[0], offers.PremiumPass());
    ASSERT_EQ(offers.GetAvailableLoseRaidOffers(Raid::Resources::EDungeonKind{}).size(), 1u);

    ASSERT_TRUE(offers.PurchasePremiumOffer(village.Product(2)));
    EXPECT_TRUE(offers.OffersInVillage().empty());
    EXPECT_TRUE(offers.GetAvailableLoseRaidOffers(Raid::Resources::EDungeonKind{}).empty());

    auto loaded = village.Reload();
    ASSERT_TRUE(loaded);
    const auto& pass = *loaded->Root()->Offers()->PremiumPass();
    EXPECT_TRUE(pass.IsPurchasedAdvanced());
    // Compared by pointer: the reloaded pass refers to the same product object as the first
    // village.
    EXPECT_EQ(pass.CurrentItem(), village.Product(2));
    EXPECT_EQ(pass.TimeLeft(), Month);
    // No AddEnergyMax call is made in this test, so the halved period follows from the saved pass
    // alone.
    EXPECT_EQ(loaded->Root()->EnergyReplenishPeriodsInSeconds(ECurrency::Energy), 150);
}
