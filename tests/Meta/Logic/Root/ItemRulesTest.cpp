// The research buildings and the root's unlock and upgrade rules over the standard small village:
// every research item costs 10 of its own tokens + 500 silver to unlock and i x 10 tokens +
// i x 100 silver for upgrade index i; the buildings start at upgrade index 1 of 3.

#include <gtest/gtest.h>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::UpgradeInfo;
using namespace Meta;

namespace {

// Gives the village's items short names and adds the usual steps of a test: pay in, read the
// tokens, send a command.
struct Village : MetaTest::MetaWorld {
    using MetaWorld::MetaWorld;

    const Resources::DataRoot& M() const { return *data.MetaRoot; }
    std::shared_ptr<Resources::Card> Strike() const { return M().AllCards[0]; }
    std::shared_ptr<Resources::Card> Bash() const { return M().AllCards[1]; }
    std::shared_ptr<Resources::Potion> Fire() const { return M().AllPotions[1]; }
    std::shared_ptr<Resources::Relic> Amulet() const { return M().AllRelics[0]; }
    std::shared_ptr<Resources::Relic> Crown() const { return M().AllRelics[1]; }
    std::shared_ptr<Resources::Equipment> Sword() const { return M().AllEquipments[0]; }

    // Tokens of the item and silver.
    void Give(const std::shared_ptr<Resources::ResearchItemBase>& item, std::int32_t tokens, std::int32_t silver)
    {
        auto& wallet = *Root().Wallet();
        // A token is counted for one item: the currency kind comes from the item's type, and the
        // item itself is part of the key. Tokens of one card therefore do not pay for another.
        wallet.Add(CurrencyEntry(Resources::DataRoot::GetCurrencyByResource(item.get()), item), tokens, "Test");
        wallet.Add(ECurrency::Silver, silver, "Test");
    }
    std::int32_t Tokens(const std::shared_ptr<Resources::ResearchItemBase>& item) const
    {
        return Root().Wallet()->Item(CurrencyEntry(Resources::DataRoot::GetCurrencyByResource(item.get()), item));
    }
    // C is the command and T the type of item it takes. The world is stepped after a refusal as
    // well, so the events read afterwards belong to this command and are empty if it did nothing.
    template <class C, class T>
    bool Run(const std::shared_ptr<T>& target)
    {
        const bool answer = Send(Sys::MakeShared<C>(target));
        Step();
        return answer;
    }
};

} // namespace

TEST(MetaBuildings, UpgradeIndexFollowsTheData)
{
    Village village;
    auto& tower = *village.Root().MagicTower();
    EXPECT_EQ(tower.Upgrade(), 1); // BuildingsUpgradeInitial
    // Levels count from 1 and upgrade indexes from 0, so the level is the index plus 1. The
    // upgrade list has no entry for index 0: entry i - 1 belongs to index i, here Upgrades[0] to
    // index 1.
    EXPECT_EQ(tower.Level(), 2);
    EXPECT_EQ(tower.GetCurrentUpgradeData(), tower.Data()->UpgradeConfig->Upgrades[0]);
    // Values outside 1 to 3 are dropped, not moved to the nearest bound: 4 leaves the index at 1
    // instead of raising it to 3.
    for (const std::int32_t ignored : {0, -1, 4})
        tower.SetUpgrade(ignored);
    EXPECT_EQ(tower.Upgrade(), 1);
    tower.SetUpgrade(3);
    EXPECT_EQ(tower.Upgrade(), 3);
    EXPECT_FALSE(tower.IsUpgradable());
    EXPECT_EQ(tower.GetNextUpgradeData(), nullptr);
    Sys::Box level;
    ASSERT_TRUE(tower.GetEmbeddedVariable("level", level));
    EXPECT_EQ(level.Get<std::int32_t>(), 4);

    // Without a starting index the buildings stay at 0: the setter ignores 0.
    auto content = MetaTest::MetaContentBuilder::Village();
    content.MetaRoot->BuildingsUpgradeInitial = 0;
    Village fresh(1.0f, 7, std::move(content));
    EXPECT_EQ(fresh.Root().Forge()->Upgrade(), 0);
    // At index 0 no upgrade has been made, so there is no current entry either.
    EXPECT_EQ(fresh.Root().Forge()->GetCurrentUpgradeData(), nullptr);
}

TEST(MetaBuildings, ItemStatusAndNextUpgrade)
{
    Village village;
    auto& tower = *village.Root().MagicTower();
    const auto bash = village.Bash();
    // Both outputs start with values that cannot be the answer, so the checks show that the call
    // writes them even when it returns false.
    std::shared_ptr<UpgradeInfo> info = Sys::MakeShared<UpgradeInfo>();
    std::int32_t next = 7;
    EXPECT_FALSE(tower.IsItemHasNextUpgrade(bash, info, next));
    EXPECT_EQ(next, MagicTower::ItemLocked);
    EXPECT_EQ(info, nullptr);
    // For a locked item the two queries differ: this one hands out the unlock price, while
    // IsItemHasNextUpgrade gives no price at all.
    EXPECT_FALSE(tower.GetItemStatus(bash, info));
    EXPECT_EQ(info, bash->UnlockInfo);
    EXPECT_TRUE(tower.IsItemLocked(bash));

    tower.UnlockItemNoCheck(bash, 1);
    EXPECT_TRUE(tower.IsItemHasNextUpgrade(bash, info, next));
    EXPECT_EQ(next, 2);
    // The price of index 2 is entry 1 of the list.
    EXPECT_EQ(info, bash->UpgradeConfig->Upgrades[1]);
    std::int32_t current = 0;
    EXPECT_TRUE(tower.GetItemStatus(bash, info, current));
    EXPECT_EQ(current, 1);

    // Upgraded twice: on the drop-priority list once, until it drops.
    std::int32_t upgrade = 0;
    // Adds one to the stored index and hands back the new one: 1 to 2, then 2 to 3. The value
    // passed in does not matter.
    EXPECT_TRUE(tower.UpgradeItemNoCheck(bash, upgrade));
    EXPECT_TRUE(tower.UpgradeItemNoCheck(bash, upgrade));
    EXPECT_EQ(upgrade, 3);
    EXPECT_EQ(tower.MaxDropPriority(), (std::vector<std::shared_ptr<Resources::Card>>{bash}));
    // Takes the items that have just dropped. The strike is not on the list, and naming it does no
    // harm.
    tower.UpdateMaxDropPriority({village.Strike(), bash});
    EXPECT_TRUE(tower.MaxDropPriority().empty());

    // At the last level: no next upgrade, the current index, no price.
    EXPECT_FALSE(tower.IsItemHasNextUpgrade(bash, info, next));
    EXPECT_EQ(next, 3);
    EXPECT_EQ(info, nullptr);
    EXPECT_TRUE(tower.GetItemStatus(bash, info, current));
    EXPECT_EQ(info, nullptr);
    // A locked card cannot be upgraded: the answer is false and the output is set to 0, replacing
    // the 3 left from above.
    EXPECT_FALSE(tower.UpgradeItemNoCheck(village.Strike(), upgrade));
    EXPECT_EQ(upgrade, 0);

    std::int32_t previous = 9;
    // Despite its name the method takes an upgrade index, not a level. Already at 3, the item
    // stays and its index is reported; a locked item is refused as well and reports 0. The
    // starting 9 shows that the output is written both times.
    EXPECT_FALSE(tower.UpgradeItemToNeedLevel(bash, 3, previous));
    EXPECT_EQ(previous, 3);
    EXPECT_FALSE(tower.UpgradeItemToNeedLevel(village.Strike(), 2, previous));
    EXPECT_EQ(previous, 0);
}

TEST(MetaBuildings, EnsureItemKnowsEachItemOnce)
{
    Village village;
    // A tower of its own: the profile's already knows every available card.
    auto towerObject = Tidewell::MakeObject<MagicTower>(village.world->Stub(), village.M().MagicTower,
                                                        std::weak_ptr<IMetaDataAccessor>{});
    auto& tower = *towerObject;
    const auto strike = village.Strike();
    const auto bash = village.Bash();
    // The arguments are the item, whether it is unlocked, its starting index and the highest index
    // allowed. A repeated call must not list the item twice.
    tower.EnsureItem(bash, false, 0, 3);
    tower.EnsureItem(bash, false, 0, 3);
    EXPECT_EQ(tower.LockedItems(), (std::vector<std::shared_ptr<Resources::Card>>{bash}));
    // Moves the known item from the locked set to the unlocked one, at the starting index given.
    tower.EnsureItem(bash, true, 2, 3);
    EXPECT_TRUE(tower.LockedItems().empty());
    std::int32_t upgrade = 0;
    ASSERT_TRUE(tower.GetUpgrade(bash, upgrade));
    EXPECT_EQ(upgrade, 2);
    // An unlocked item is never locked again, and comes down to the maximum.
    tower.EnsureItem(bash, false, 0, 1);
    ASSERT_TRUE(tower.GetUpgrade(bash, upgrade));
    EXPECT_EQ(upgrade, 1);
    // The maximum is applied only to an item that was unlocked before the call; a new one keeps
    // its starting index.
    tower.EnsureItem(strike, true, 5, 3); // the starting index is not capped
    ASSERT_TRUE(tower.GetUpgrade(strike, upgrade));
    EXPECT_EQ(upgrade, 5);
    EXPECT_EQ(tower.AllItems(), (std::vector<std::shared_ptr<Resources::Card>>{bash, strike}));

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    auto orphan = village.data.Research<Resources::Card>(village.data.RaidCard("Orphan", Common::Resources::ERarity::Common), 1);
    // Without its raid item a research card cannot be known to the tower: the call logs one line
    // and adds nothing.
    orphan->Item = nullptr;
    tower.EnsureItem(orphan, false, 0, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "null");
    EXPECT_EQ(tower.AllItems().size(), 2u);
    MetaTest::Append(village.data.MetaRoot->AllCards, orphan); // freed with the data
}

TEST(MetaItems, UnlockCommandsSpendTheUnlockPrice)
{
    Village village;
    auto& root = village.Root();
    const auto strike = village.Strike();

    // Not affordable: nothing changes.
    village.Give(strike, 9, 500);
    EXPECT_FALSE(village.Run<UnlockCardCommand>(strike));
    EXPECT_TRUE(village.Events<ItemUnlockEvent>().empty());
    EXPECT_EQ(village.Tokens(strike), 9);

    village.Give(strike, 1, 0);
    // Lets the wallet event of the gift pass, so that the single event expected below is the
    // payment.
    village.Step();
    EXPECT_TRUE(village.Run<UnlockCardCommand>(strike));
    EXPECT_TRUE(root.IsItemUnlocked(strike));
    EXPECT_EQ(village.Tokens(strike), 0);
    EXPECT_EQ(root.Silver(), 0);
    const auto unlocked = village.Events<ItemUnlockEvent>();
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0]->Item, strike);
    // The event is addressed to the root, not to the building that holds the card.
    EXPECT_EQ(unlocked[0]->Target.get(), &root);
    const auto spent = village.Events<WalletChangedEvent>();
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0]->Location, "UnlockCard");
    // Tokens and silver are paid in one change, so one event carries both.
    EXPECT_EQ(spent[0]->Changes.size(), 2u);
    // A second unlock is refused.
    village.Give(strike, 10, 500);
    // The full price is at hand again, so the refusal can only come from the card being unlocked
    // already.
    EXPECT_FALSE(village.Run<UnlockCardCommand>(strike));
    EXPECT_EQ(village.Tokens(strike), 10);

    // Equipment and relics announce the research item found for the raid item.
    village.Give(village.Sword(), 10, 500);
    EXPECT_TRUE(village.Run<UnlockEquipmentCommand>(village.Sword()));
    ASSERT_EQ(village.Events<ItemUnlockEvent>().size(), 1u);
    EXPECT_EQ(village.Events<ItemUnlockEvent>()[0]->Item, village.Sword());
    EXPECT_TRUE(root.IsItemUnlocked(village.Sword()));
}

TEST(MetaItems, PrerequisitesOfPotionsAndRelics)
{
    Village village;
    auto& root = village.Root();
    ItemQuery query;

    // The potion needs laboratory index 1 by data; the laboratory is at 1, so raise the need.
    const auto fire = village.Fire();
    fire->LaboratoryLevel = 2;
    village.Give(fire, 10, 500);
    // An unmet laboratory need ends the query before the price is looked up. Info stays empty and
    // CanSpendMoney is false although the wallet holds the whole price, so that flag alone does
    // not mean the player is poor.
    EXPECT_FALSE(root.CanUnlockPotion(fire, query));
    EXPECT_TRUE(query.NeedUpgradeHost);
    EXPECT_EQ(query.Info, nullptr);
    EXPECT_FALSE(query.CanSpendMoney);
    // The command itself does not test the laboratory; the upgrade does, against LaboratoryLevel.
    EXPECT_TRUE(village.Run<UnlockPotionCommand>(fire));
    // The unlock used up the first gift. This is the exact price of the first upgrade, so the
    // refusal below comes from the laboratory, and the same money pays once the need is lowered.
    village.Give(fire, 10, 100);
    EXPECT_FALSE(village.Run<UpgradePotionCommand>(fire));
    fire->LaboratoryLevel = 1;
    EXPECT_TRUE(village.Run<UpgradePotionCommand>(fire));
    EXPECT_EQ(root.GetItemUpgrade(fire), 2);

    // The crown needs the amulet first, however rich the player is.
    const auto crown = village.Crown();
    village.Give(crown, 100, 10000);
    EXPECT_FALSE(root.CanUnlockRelic(crown, query));
    EXPECT_EQ(query.NeedRelic, village.Amulet());
    // Unlike the laboratory need above, a missing relic does not stop the price check: both
    // answers are filled in, and the interface can show them together.
    EXPECT_TRUE(query.CanSpendMoney);
    EXPECT_FALSE(village.Run<UnlockRelicCommand>(crown));
    // Unlocks past the rule, so that the upgrade can be tested while the amulet is still locked:
    // the need holds for upgrades as well as for the unlock.
    village.Root().Merchant()->UnlockItemNoCheck(crown, 0);
    EXPECT_FALSE(root.CanUpgradeRelic(crown, query));
    EXPECT_EQ(query.NeedRelic, village.Amulet());
    EXPECT_FALSE(village.Run<UpgradeRelicCommand>(crown));
    village.Root().Merchant()->UnlockItemNoCheck(village.Amulet(), 0);
    EXPECT_TRUE(root.CanUpgradeRelic(crown, query));
    EXPECT_TRUE(village.Run<UpgradeRelicCommand>(crown));
    const auto upgraded = village.Events<ItemUpgradedEvent>();
    ASSERT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(upgraded[0]->Item, crown);
    // The event carries the level, not the index: from index 0 to 1 is level 2.
    EXPECT_EQ(upgraded[0]->Level, 2);
}

TEST(MetaItems, UpgradeQueriesAndBuildingLevels)
{
    auto content = MetaTest::MetaContentBuilder::Village();
    // With the buildings at index 0, the tower is too low even for the first upgrade of a card.
    content.MetaRoot->BuildingsUpgradeInitial = 0;
    Village village(1.0f, 7, std::move(content));
    auto& root = village.Root();
    auto& tower = *root.MagicTower();
    const auto strike = village.Strike();
    tower.UnlockItemNoCheck(strike, 0);
    village.Give(strike, 100, 10000);

    ItemQuery query;
    // Index 0 to 1 needs the tower at index 1.
    EXPECT_FALSE(root.CanUpgradeCard(strike, query));
    // The need for a higher tower and the price are reported side by side: the money would do, the
    // building would not.
    EXPECT_TRUE(query.NeedUpgradeHost);
    EXPECT_TRUE(query.CanSpendMoney);
    EXPECT_EQ(query.Info, strike->UpgradeConfig->Upgrades[0]);
    EXPECT_FALSE(village.Run<UpgradeCardCommand>(strike));
    tower.SetUpgrade(1);
    EXPECT_TRUE(root.CanUpgradeCard(strike, query));
    EXPECT_TRUE(village.Run<UpgradeCardCommand>(strike));
    // The first upgrade costs 10 tokens and 100 silver: 100 - 10 = 90 and 10000 - 100 = 9900.
    EXPECT_EQ(village.Tokens(strike), 90);
    EXPECT_EQ(root.Silver(), 9900);
    ASSERT_EQ(village.Events<ItemUpgradedEvent>().size(), 1u);
    EXPECT_EQ(village.Events<ItemUpgradedEvent>()[0]->Level, 2);
    EXPECT_EQ(village.Events<WalletChangedEvent>()[0]->Location, "UpgradeCard");
    EXPECT_FALSE(village.Run<UpgradeCardCommand>(strike)); // index 2 needs the tower at 2

    // At the last level.
    tower.SetUpgrade(3);
    // The method insists on a place to write the previous index, which is not needed here. The
    // temporary integer lives until the end of the statement, long enough for the call.
    tower.UpgradeItemToNeedLevel(strike, 3, *std::make_unique<std::int32_t>());
    EXPECT_FALSE(root.CanUpgradeCard(strike, query));
    EXPECT_EQ(query.Info, nullptr);
    // With no upgrade left there is no price, so this is false although 90 tokens are still in the
    // wallet.
    EXPECT_FALSE(query.CanSpendMoney);
    EXPECT_TRUE(root.IsItemUpgradedOnMax(strike));
    EXPECT_TRUE(root.IsItemUpgradedOnMax(strike->Item)); // through the raid card
    EXPECT_EQ(root.GetItemUpgrade(strike), 3);

    // A locked card.
    EXPECT_EQ(root.GetItemUpgrade(village.Bash()), -1);
    EXPECT_FALSE(root.IsItemUpgradedOnMax(village.Bash()));
    EXPECT_FALSE(root.CanUnlockCard(village.Bash(), query));
    // A locked card the player cannot pay for still gets its unlock price reported.
    EXPECT_EQ(query.Info, village.Bash()->UnlockInfo);
    EXPECT_FALSE(query.CanSpendMoney);

    // Equipment: its maximum can be asked, its upgrade index cannot.
    EXPECT_FALSE(root.IsItemUpgradedOnMax(village.Sword()));
    // Caught by hand instead of with EXPECT_THROW because the message is compared too; ADD_FAILURE
    // reports the case in which nothing is thrown.
    try {
        root.GetItemUpgrade(village.Sword());
        ADD_FAILURE();
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.BareMessage(), "Wrong resource (name='MetaSword')");
    }
    EXPECT_THROW(root.IsItemUpgradedOnMax(village.data.RaidRoot), Sys::ArgumentException);
    // Buildings can be asked as well, through their research data or their raid item. The forge is
    // still at 0, the tower was set to 3 above.
    EXPECT_EQ(root.GetItemUpgrade(root.Forge()->Data()), 0);
    EXPECT_EQ(root.GetItemUpgrade(root.MagicTower()->Data()->Item), 3);
    // The same unsuitable resource gives another exception type here than in the maximum query
    // above, which matters to a caller that catches by type.
    EXPECT_THROW(root.IsItemUnlocked(village.data.RaidRoot), Sys::NotImplementedException);
}

TEST(MetaItems, EnoughShardsToUnlock)
{
    Village village;
    auto& root = village.Root();
    const auto strike = village.Strike();
    const struct {
        const char* name;
        std::int32_t tokens;
        bool enough;
    } cases[] = {{"none", 0, false}, {"nine", 9, false}, {"ten, no silver", 10, true}};
    for (const auto& c : cases) {
        // A new village for each case, because tokens given to a shared one would add up.
        Village fresh;
        fresh.Give(fresh.Strike(), c.tokens, 0);
        EXPECT_EQ(fresh.Root().IsEnoughShardsToUnlock(fresh.Strike()), c.enough) << c.name;
        EXPECT_EQ(fresh.Root().IsEnoughShardsToUnlock(fresh.Strike()->Item), c.enough) << c.name;
        // The three forms of the question, by research card, raid card and token currency, must
        // agree. Silver plays no part: 10 tokens without silver are enough.
        EXPECT_EQ(fresh.Root().IsEnoughShardsToUnlock(CurrencyEntry(ECurrency::TokenCard, fresh.Strike())), c.enough) << c.name;
    }
    village.Give(strike, 10, 0);
    // The kind of token counts, not just the card: the context token of the same card is not
    // accepted. Resources that are no item, and null, answer false without throwing.
    EXPECT_FALSE(root.IsEnoughShardsToUnlock(CurrencyEntry(ECurrency::TokenCardContext, strike)));
    EXPECT_FALSE(root.IsEnoughShardsToUnlock(CurrencyEntry(ECurrency::Silver)));
    EXPECT_FALSE(root.IsEnoughShardsToUnlock(village.data.RaidRoot));
    EXPECT_FALSE(root.IsEnoughShardsToUnlock(nullptr));
    root.MagicTower()->UnlockItemNoCheck(strike, 0);
    // The 10 tokens are still there, but an unlocked card has nothing left to unlock.
    EXPECT_FALSE(root.IsEnoughShardsToUnlock(strike));
}

TEST(MetaItems, UpgradeToLevelGivenByAReward)
{
    Village village;
    auto& root = village.Root();
    const auto amulet = village.Amulet();
    // Level 3 is stored as index 2. The amulet was locked, so the call unlocks and raises it in
    // one go, without an unlock event, and reports 0 as the earlier index.
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenRelic, amulet), 3, {}});
    village.Step();
    std::int32_t upgrade = 0;
    ASSERT_TRUE(root.Merchant()->GetUpgrade(amulet, upgrade));
    EXPECT_EQ(upgrade, 2);
    EXPECT_TRUE(village.Events<ItemUnlockEvent>().empty());
    const auto forced = village.Events<ItemForceUpgradedEvent>();
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0]->PrevUpgrade, 0);
    EXPECT_EQ(forced[0]->NewUpgrade, 2);
    const auto upgraded = village.Events<ItemUpgradedEvent>();
    ASSERT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(upgraded[0]->Level, 3);
    // A level given by a reward does not put the item on the drop-priority list, as
    // UpgradeItemNoCheck does.
    EXPECT_TRUE(root.Merchant()->MaxDropPriority().empty());

    // Raised from 2 to 3; then at or above the level nothing happens.
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenRelic, amulet), 4, {}});
    village.Step();
    ASSERT_EQ(village.Events<ItemForceUpgradedEvent>().size(), 1u);
    EXPECT_EQ(village.Events<ItemForceUpgradedEvent>()[0]->PrevUpgrade, 2);
    for (const std::int32_t level : {4, 2}) {
        root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenRelic, amulet), level, {}});
        village.Step();
        EXPECT_TRUE(village.Events<ItemUpgradedEvent>().empty()) << level;
    }

    // A level below 1 would store the index that means locked: refused with an Error line.
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // Level 0 would become index -1, the value GetItemUpgrade answers for a locked card.
    root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenCard, village.Bash()), 0, {}});
    village.Step();
    EXPECT_TRUE(root.MagicTower()->IsItemLocked(village.Bash()));
    EXPECT_TRUE(village.Events<ItemUpgradedEvent>().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Wrong upgrade level (item='MetaBash' level=0)");

    try {
        // Buildings cannot be raised this way: the call throws, where the bad level above was only
        // logged.
        root.UpgradeItemToLevel({CurrencyEntry(ECurrency::TokenBuilding, root.Forge()->Data()), 2, {}});
        ADD_FAILURE();
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.BareMessage(), "Wrong item MetaForge");
    }
}

TEST(MetaBuildings, CheckItemsCleansTheCurrentSets)
{
    Village village;
    auto& tower = *village.Root().MagicTower();
    const auto strike = village.Strike();
    const auto bash = village.Bash();
    const auto inferno = village.M().AllCards[2];
    tower.UnlockItemNoCheck(strike, 1);
    tower.EnsureItem(bash, false, 0, 3);
    tower.EnsureItem(inferno, false, 0, 3);
    std::int32_t upgrade = 0;
    // Brings the strike to index 2 and onto the drop-priority list, which the check must leave
    // alone.
    tower.UpgradeItemNoCheck(strike, upgrade);

    // No earlier form: the unlocked items stay, even one whose raid item became Hidden; a locked
    // Hidden item goes, and so does one whose asset was destroyed.
    strike->Item->State = Raid::Resources::EItemState::Hidden;
    inferno->Item->State = Raid::Resources::EItemState::Hidden;
    // The asset is destroyed while the tower still holds a pointer to it, so the check has to ask
    // the object for its state, not just compare with null.
    bash->Destroy();
    tower.CheckItems();
    EXPECT_EQ(tower.UnlockedItems().Keys().ToVector(), (std::vector<std::shared_ptr<Resources::Card>>{strike}));
    EXPECT_TRUE(tower.LockedItems().empty());
    EXPECT_EQ(tower.MaxDropPriority(), (std::vector<std::shared_ptr<Resources::Card>>{strike}));
}

TEST(MetaBuildings, CheckItemsMovesTheEarlierFormOfALoadedProfile)
{
    Village village;
    auto& tower = *village.Root().MagicTower();
    const auto strike = village.Strike();
    const auto bash = village.Bash();
    const auto inferno = village.M().AllCards[2];
    const auto secret = village.M().AllCards[3]; // Hidden: no research card stands for it
    tower.UnlockItemNoCheck(strike, 1);
    // The current sets start out different from the earlier lists, with the strike unlocked and
    // the Bash card locked, so that a replacement can be told from a merge.
    tower.EnsureItem(bash, false, 0, 3);

    const auto guid = [](const std::shared_ptr<Platform::Logic::Resources::Resource>& r) {
        return "\"" + r->Guid().ToString("N") + "\"";
    };
    // The tower's earlier lists, as a profile of an older version holds them.
    const auto loaded = village.Reload([&](std::string& text) {
        // The earlier lists name raid items, not research cards, so the check has to find the
        // research card for each entry. An unlocked entry is a pair of id and upgrade index.
        MetaTest::FillList(text, "_unlocked", "[" + guid(bash->Item) + ",2],[" + guid(secret->Item) + ",1]");
        MetaTest::FillList(text, "_locked", guid(inferno->Item) + "," + guid(secret->Item));
    });
    ASSERT_NE(loaded, nullptr);
    auto& copy = *loaded->Root()->MagicTower();
    copy.CheckItems();
    // A non-empty earlier form replaces the current sets entirely; what has no research card goes.
    ASSERT_EQ(copy.UnlockedItems().Count(), 1);
    // The Bash card, locked in the current set, is now unlocked at the index of the earlier list,
    // and the strike, unlocked only in the current set, is gone.
    EXPECT_EQ(copy.UnlockedItems()[bash], 2);
    EXPECT_EQ(copy.LockedItems(), (std::vector<std::shared_ptr<Resources::Card>>{inferno}));
    // And it is emptied: a second check changes nothing.
    copy.CheckItems();
    EXPECT_EQ(copy.UnlockedItems()[bash], 2);
    EXPECT_EQ(copy.LockedItems().size(), 1u);
}

TEST(MetaItems, AnUnlockWithoutItsItemAnswersFalse)
{
    Village village;
    // The command checks its target before using it, so an empty one is an ordinary refusal.
    EXPECT_FALSE(village.Send(Sys::MakeShared<UnlockCardCommand>(nullptr)));
}
