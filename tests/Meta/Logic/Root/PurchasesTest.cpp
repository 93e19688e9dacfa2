// The shop's side of the meta root: what may be granted now, the purchase entries, the special
// content, and the user information the live-ops backends read.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Meta/Logic/Offers/OffersFixture.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using namespace OffersTest;
using Common::Resources::EPurchaseType;
using Common::Resources::PremiumPassItemData;

namespace {

// A shop with the premium pass (basic, advanced and the upgrade, ExtraMaxEnergy 50), a horror pass
// and a stepped offer of two steps.
struct ShopVillage : MetaTest::MetaWorld {
    // Static because it runs as an argument to the base constructor, before any part of the
    // village exists.
    static MetaTest::MetaContentBuilder Content()
    {
        Shop shop;
        auto& b = shop.content;
        auto premium = b.Add<Common::Resources::PremiumPassRootData>("Premium");
        // Makes one pass product lasting 30 days in seconds, 30 x 86400. The upgrade is marked by
        // IsUpgrade alone and is not itself flagged as advanced.
        const auto product = [&](const char* name, bool advanced, bool upgrade) {
            auto item = b.Add<PremiumPassItemData>(name);
            item->PurchaseType = EPurchaseType::PremiumAccount;
            item->Duration = 2592000;
            item->IsAdvanced = advanced;
            item->IsUpgrade = upgrade;
            return item;
        };
        premium->Basic30Days = product("Basic", false, false);
        premium->Advanced30Days = product("Advanced", true, false);
        premium->Upgrade30Days = product("Upgrade", false, true);
        premium->Options = ArrayOf<std::shared_ptr<PremiumPassItemData>>(
            {premium->Basic30Days, premium->Advanced30Days, premium->Upgrade30Days});
        shop.purchasing->PremiumPassData = premium;
        // With this single entry the daily dungeon has a horror pass to offer, which the battle
        // pass test reads from the root.
        b.MetaRoot->DailyDungeon->HorrorPasses = {b.Add<Meta::Resources::HorrorPass>("Horror")};
        // The explicit move is needed because a member of a local object is not moved on return by
        // itself.
        return std::move(shop.content);
    }

    // The base is complete by the time the body runs, so the root and its offers can already be
    // used here.
    ShopVillage() : MetaWorld(1.0f, 7, Content()) { Offers().CheckItems(true); }

    Meta::Offers& Offers() const { return *Root().Offers(); }
    const Common::Resources::PremiumPassRootData& Premium() const { return *data.MetaRoot->PurchasingRoot->PremiumPassData; }
    // Adds a bare item to the content of the running world. Only the purchase type is set, so the
    // item has no reward unless the caller gives it one.
    std::shared_ptr<PurchasableItemData> Item(const std::string& name, EPurchaseType type)
    {
        auto item = data.Add<PurchasableItemData>(name);
        item->PurchaseType = type;
        return item;
    }
    // An item that sells the premium of the pass data.
    std::shared_ptr<PurchasableItemData> PassPremium(const std::string& name,
                                                     std::shared_ptr<Platform::Logic::Resources::Resource> pass)
    {
        // The pass being sold is named by the reward and not by the item: its currency entry pairs
        // BattlePassPremium with the pass data.
        auto item = Item(name, EPurchaseType::BattlePassPremium);
        auto reward = data.Add<Common::Resources::CurrencyRewardData>(name + "Reward");
        reward->Currency.Item = CurrencyEntry(ECurrency::BattlePassPremium, std::move(pass));
        item->Reward = reward;
        return item;
    }
    // Sends the purchase and then closes the step whether or not it was accepted, so Events
    // afterwards shows what this purchase raised. The result is the command's own answer.
    bool Special(const std::shared_ptr<PurchasableItemData>& item)
    {
        const bool answer = Send(Sys::MakeShared<Meta::PurchaseSpecialContentCommand>(item));
        Step();
        return answer;
    }
    void Season(Meta::LiveOpsMode::ESeasonState state)
    {
        // Only the state is filled in; the rest of the season keeps its default values.
        Meta::LiveOpsMode::SeasonInfoBrief season;
        season.State = state;
        Root().DailyDungeon()->ToggleSeasonInfo(season);
    }
};

} // namespace

TEST(MetaPurchases, PremiumPassProductsAndTheirUpgrade)
{
    // Declared before the village, so the clock is in place while the village is built and is
    // destroyed after it.
    const FakeClock clock;
    ShopVillage village;
    auto& root = village.Root();
    const auto& premium = village.Premium();
    EXPECT_FALSE(root.IsPremium());
    // Both limits are read before a purchase, so the checks below measure the added 50 and do not
    // depend on the amounts in the content.
    const auto energyMax = root.EnergyMax();
    const auto dailyMax = root.GetEnergyMax(ECurrency::EnergyDailyDungeon);

    // No pass yet: any product but the upgrade.
    EXPECT_TRUE(root.CanApplyPurchase(premium.Basic30Days));
    EXPECT_TRUE(root.CanApplyPurchase(premium.Advanced30Days));
    EXPECT_FALSE(root.CanApplyPurchase(premium.Upgrade30Days));

    ASSERT_TRUE(village.Special(premium.Basic30Days));
    EXPECT_TRUE(root.IsPremium());
    EXPECT_EQ(root.EnergyMax(), energyMax + 50);
    EXPECT_EQ(root.GetEnergyMax(ECurrency::EnergyDailyDungeon), dailyMax + 50);
    auto status = village.Events<Meta::PremiumPassStatusRefreshed>();
    // One event, because Special has closed the step of this purchase. The same count after the
    // upgrade shows that earlier steps are not included.
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0]->IsEnabled);
    EXPECT_FALSE(status[0]->IsAdvanced);
    EXPECT_EQ(status[0]->Target, nullptr);

    // A basic pass: only the upgrade, which adds no energy again.
    EXPECT_FALSE(root.CanApplyPurchase(premium.Basic30Days));
    EXPECT_FALSE(root.CanApplyPurchase(premium.Advanced30Days));
    EXPECT_TRUE(root.CanApplyPurchase(premium.Upgrade30Days));
    ASSERT_TRUE(village.Special(premium.Upgrade30Days));
    // Still 50 above the starting limit and not 100: the upgrade changes the kind of pass, not the
    // extra energy.
    EXPECT_EQ(root.EnergyMax(), energyMax + 50);
    status = village.Events<Meta::PremiumPassStatusRefreshed>();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0]->IsAdvanced);
    EXPECT_FALSE(root.CanApplyPurchase(premium.Upgrade30Days));

    // A premium-account item of another class is refused by both.
    const auto plain = village.Item("NotAPass", EPurchaseType::PremiumAccount);
    EXPECT_FALSE(root.CanApplyPurchase(plain));
    EXPECT_FALSE(village.Special(plain));
}

TEST(MetaPurchases, WhatTheShopMayGrantByPurchaseType)
{
    const FakeClock clock;
    ShopVillage village;
    auto& root = village.Root();

    for (const auto type : {EPurchaseType::Simple, EPurchaseType::StartingEquipSlot, EPurchaseType::OfferPack})
        EXPECT_TRUE(root.CanApplyPurchase(village.Item("Any", type))) << static_cast<int>(type);
    // Nothing sells these.
    for (const auto type : {EPurchaseType::Offer, EPurchaseType::PartSteppedOffer, EPurchaseType::BundleOffer})
        EXPECT_FALSE(root.CanApplyPurchase(village.Item("Unsold", type))) << static_cast<int>(type);

    // A special offer until it is bought.
    auto special = village.data.Add<Meta::Resources::SpecialOfferData>("Special");
    special->PurchaseType = EPurchaseType::Offer;
    // A plain item of type Offer was refused above. This one is accepted because it has been
    // unlocked as a special offer, and buying it ends that.
    ASSERT_TRUE(village.Offers().TryUnlockSpecialOffer(special));
    EXPECT_TRUE(root.CanApplyPurchase(special));
    EXPECT_TRUE(village.Special(special));
    EXPECT_FALSE(root.CanApplyPurchase(special));

    // A stepped offer's later step waits for the earlier one.
    const auto first = village.Item("Step1", EPurchaseType::PartSteppedOffer);
    const auto second = village.Item("Step2", EPurchaseType::PartSteppedOffer);
    auto stepped = village.data.Add<Meta::Resources::SteppedOfferData>("Stepped");
    // The order of the array is the order of sale. Both items have the type refused above, and it
    // is their place in an unlocked offer that lets them be sold.
    stepped->Steps = ArrayOf<std::shared_ptr<PurchasableItemData>>({first, second});
    ASSERT_TRUE(village.Offers().TryUnlockUniqueOffer(stepped));
    EXPECT_TRUE(root.CanApplyPurchase(first));
    EXPECT_FALSE(root.CanApplyPurchase(second));
    // The refused purchase leaves the offer where it was, so the first step can still be bought
    // next.
    EXPECT_FALSE(village.Special(second));
    EXPECT_TRUE(village.Special(first));
    EXPECT_FALSE(root.CanApplyPurchase(first));
    EXPECT_TRUE(root.CanApplyPurchase(second));

    // No mode owns a starting-equipment set yet, so no slot is sold; a simple item is no special
    // content.
    EXPECT_FALSE(village.Special(village.Item("Slot", EPurchaseType::StartingEquipSlot)));
    // CanApplyPurchase accepts a simple item, yet the special content command refuses it: the two
    // answer different questions, and a yes from one does not imply a yes from the other.
    EXPECT_FALSE(village.Special(village.Item("Gold", EPurchaseType::Simple)));
}

TEST(MetaPurchases, BattlePassPremiumWhileTheSeasonCanBeJoined)
{
    using State = Meta::LiveOpsMode::ESeasonState;
    const FakeClock clock;
    ShopVillage village;
    auto& root = village.Root();
    const auto horror = root.DailyDungeon()->HorrorPass();
    ASSERT_NE(horror, nullptr);
    const auto item = village.PassPremium("HorrorPremium", horror->Data());

    // No season has been set yet, which is enough to refuse the pass.
    EXPECT_FALSE(root.CanApplyPurchase(item));
    // A testing season sells nothing, also to a live-ops administrator.
    root.CheckItems(root.UserId(), root.StoreName(), false, true);
    // Without the admin flag in place, the refusal in the testing season would say nothing about
    // administrators.
    ASSERT_TRUE(root.IsLiveOpsAdmin());
    village.Season(State::Testing);
    EXPECT_FALSE(root.CanApplyPurchase(item));
    village.Season(State::Active);
    EXPECT_TRUE(root.CanApplyPurchase(item));
    // Buys the premium directly on the pass, not through the shop. The season is still active, so
    // the refusal that follows comes from the premium being owned.
    ASSERT_TRUE(horror->BuyPremium());
    EXPECT_FALSE(root.CanApplyPurchase(item));

    // The PvP arena's pass: the profile holds no arena, whose empty season cannot be joined; a
    // shard hunt pass while the shard hunt's season is closed.
    EXPECT_FALSE(root.CanApplyPurchase(village.PassPremium("ArenaPremium", village.data.Add<Meta::Resources::PvpArenaPass>("Arena"))));
    EXPECT_FALSE(root.CanApplyPurchase(village.PassPremium("HuntPremium", village.data.Add<Meta::Resources::ShardHuntPass>("Hunt"))));
    // An item without a reward names no pass, and the answer is a plain refusal rather than an
    // error.
    EXPECT_FALSE(root.CanApplyPurchase(village.Item("NoReward", EPurchaseType::BattlePassPremium)));
}

TEST(MetaPurchases, AppliedEntriesCarryTheFirstPurchaseBonus)
{
    const FakeClock clock;
    ShopVillage village;
    auto& root = village.Root();
    auto pack = village.Item("GoldPack", EPurchaseType::Simple);
    // Half of the entry's amount is added on the first purchase of this item: 100 + 50 = 150. The
    // second purchase brings 100 alone, so the total gain is 250.
    pack->FirstPurchaseBonus = 0.5f;
    auto cmd = Sys::MakeShared<Meta::ApplyPurchaseCommand>();
    cmd->Entries = ArrayOf<MetaTest::PriceEntry>({{CurrencyEntry(ECurrency::Gold), 100, {}}});
    cmd->Data = pack;
    cmd->Location = "shop";
    const auto gold = root.Gold();
    EXPECT_TRUE(village.Send(cmd));
    EXPECT_EQ(root.Gold(), gold + 150);
    // The same command object is sent again, so the smaller gain comes from the profile
    // remembering the first purchase.
    EXPECT_TRUE(village.Send(cmd));
    EXPECT_EQ(root.Gold(), gold + 250);
}

TEST(MetaClientOperations, NicknamesAreStrippedOfControlsAndCut)
{
    const std::string e = "\xC3\xA9"; // é: two bytes, one code point
    // Forty accented letters are 80 bytes and are cut to 32 letters, 64 bytes. The limit counts
    // code points, so a letter is never split in two.
    std::string longAccented, cutAccented;
    for (int i = 0; i < 40; ++i)
        longAccented += e;
    for (int i = 0; i < 32; ++i)
        cutAccented += e;
    // Controls are removed before the cut: 31 letters, a control and "yz" give 31 letters and "y",
    // where cutting first would have lost the "y". Bytes that are not UTF-8 are dropped and the
    // text around them is kept. The literal after \x7F is split because D is a hex digit and would
    // otherwise be read as part of the escape.
    const struct {
        std::string in, stored;
    } cases[] = {
        {"", ""},
        {"Hero", "Hero"},
        {"A\tB\nC\x7F" "D\r", "ABCD"},
        {"x\xC2\x85y", "xy"},       // U+0085, a C1 control
        {"bad\xFFtext", "badtext"}, // not UTF-8
        {std::string(40, 'x'), std::string(32, 'x')},
        {longAccented, cutAccented},
        {std::string(31, 'x') + "\x01" + "yz", std::string(31, 'x') + "y"},
    };
    MetaTest::MetaWorld village;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_TRUE(village.Send(Sys::MakeShared<Meta::SetNicknameCommand>(c.in)));
        village.Step();
        EXPECT_EQ(village.Root().Nickname(), c.stored);
        // One event for each accepted name, the empty one included. The village is shared by the
        // cases, so this also relies on Events leaving out earlier steps.
        const auto changed = village.Events<Meta::NicknameChangedEvent>();
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0]->Target, nullptr);
    }
}

TEST(MetaClientOperations, UserInfoForTheBackends)
{
    // Uses a world built without the shop content: having no premium pass at all counts as not
    // premium.
    EXPECT_FALSE(MetaTest::MetaWorld().Root().IsPremium()) << "offers without a premium pass";
    const FakeClock clock;
    ShopVillage village;
    auto& root = village.Root();
    EXPECT_TRUE(village.Send(Sys::MakeShared<Meta::SetNicknameCommand>("Hero")));
    root.DragonPower()->DebugAddPower(100);
    // The flags are 1 for a pass and 8 more for an advanced one, so basic gives 1 and advanced 1 +
    // 8 = 9. Basic plus the upgrade reaches the same 9.
    const struct {
        const char* what;
        std::vector<std::shared_ptr<PremiumPassItemData>> bought;
        std::int32_t flags;
    } cases[] = {
        {"no pass", {}, 0},
        {"basic", {village.Premium().Basic30Days}, 1},
        {"advanced", {village.Premium().Advanced30Days}, 9},
        {"upgraded", {village.Premium().Basic30Days, village.Premium().Upgrade30Days}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the pass away before each case. Otherwise the basic pass of one case would still
        // be held in the next, and the advanced product would be refused.
        village.Offers().PremiumPass()->SetPurchased(false);
        for (const auto& product : c.bought)
            ASSERT_TRUE(village.Special(product));
        const auto info = root.UserInfo();
        EXPECT_EQ(info.Nickname, "Hero");
        EXPECT_EQ(info.Level, 2);
        EXPECT_EQ(info.Flags, c.flags);
        // The environment has to report the same flags as the root, since both give out this user
        // information.
        EXPECT_EQ(root.Environment()->UserInfo().Flags, c.flags);
    }
}

TEST(MetaClientOperations, AStartingEquipmentChangeForDataNoModeOwnsFails)
{
    MetaTest::MetaWorld village;
    auto cmd = Sys::MakeShared<Meta::ChangeStartingEquip>();
    // The data exists in the content, but no mode of the profile owns it, so the command finds
    // nothing to change.
    cmd->StartingEquip = village.data.Add<Meta::Resources::StartingEquip>("ArenaAttack");
    cmd->Slots = {0};
    // A try block is used so that the message can be checked along with the type. The failure
    // after Send is reached only if nothing was thrown.
    try {
        village.Send(cmd);
        ADD_FAILURE() << "no error";
    } catch (const Sys::ArgumentException& e) {
        // The message ends with the name of the data, which tells the reader of a log which set
        // was asked for.
        EXPECT_EQ(e.BareMessage(), "Starting Equip not found ArenaAttack");
    }
}
