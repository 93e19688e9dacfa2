// The meta root's live-ops side over the standard small village: the modes a profile holds, the
// refresh, toggle and claim commands, and a saved profile's modes after a load.

#include <gtest/gtest.h>

#include <regex>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"

namespace {

using Raid::Resources::EDungeonKind;

// Searches all lines held by the shared capture, so a caller that wants to judge only its own
// commands clears the capture first. The level and the whole text must match; a line that merely
// contains the text does not count.
bool Logged(const std::string& text)
{
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Message && line.content == text)
            return true;
    return false;
}

// Returned by value so that a test can still change the content before it goes into a MetaWorld.
// The pass list is replaced by a single entry, so the horror pass a profile gets can only be this
// one, and the tests can reach it as HorrorPasses[0].
MetaTest::MetaContentBuilder VillageWithHorrorPass()
{
    auto content = MetaTest::MetaContentBuilder::Village();
    auto pass = content.Add<Meta::Resources::HorrorPass>("Horror");
    content.MetaRoot->DailyDungeon->HorrorPasses = {pass};
    content.MetaRoot->DailyDungeon->Dungeon = content.Add<Meta::Resources::Dungeon>("DailyRooms");
    return content;
}

TEST(RootLiveOps, ANewProfileHoldsTheDailyDungeonWithItsPass)
{
    MetaTest::MetaWorld village(1.0f, 7, VillageWithHorrorPass());
    auto& root = village.Root();
    const auto mode = root.DailyDungeon();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Data(), village.data.MetaRoot->DailyDungeon);
    EXPECT_EQ(mode->Environment(), root.Environment());
    EXPECT_EQ(root.Environment()->DailyDungeon(), mode);
    ASSERT_NE(mode->HorrorPass(), nullptr);
    // No group has been received yet, so the mode has no state to take a fingerprint from and
    // answers with the reserved value.
    EXPECT_EQ(mode->FingerPrint(), Meta::LiveOpsStateBase::NoStateFingerPrint);

    EXPECT_EQ(root.GetMode(EDungeonKind::DailyDungeon), mode);
    for (const auto kind : {EDungeonKind::FortunesCalendar, EDungeonKind::Regular, EDungeonKind::None})
        EXPECT_EQ(root.GetMode(kind), nullptr) << static_cast<int>(kind);
}

TEST(RootLiveOps, CommandsReachTheMode)
{
    MetaTest::MetaWorld village;
    const auto mode = village.Root().DailyDungeon();
    // The capture is one instance for the whole process; without clearing, a line left by an
    // earlier test could satisfy Logged below.
    TestSupport::LogCapture::Instance().Clear();

    auto refresh = Sys::MakeShared<Meta::RefreshDailyDungeonStateCommand>();
    refresh->GroupUid = "g1";
    refresh->State = {2, 0, 11};
    EXPECT_TRUE(village.Send(refresh));
    EXPECT_TRUE(Logged("groupUid='g1' count=0 finished=False"));
    ASSERT_NE(mode->State(), nullptr);
    // The first number of the state sent above, 2, comes back as the season index.
    EXPECT_EQ(mode->State()->State().SeasonIdx, 2);

    auto claim = Sys::MakeShared<Meta::ClaimDailyDungeonRewardCommand>();
    EXPECT_FALSE(village.Send(claim)); // nothing finished yet

    // The same command object is sent again with the same group, now finished and with one
    // participant, which is why the logged count goes from 0 to 1. The finished state becomes the
    // previous one, and that is what a claim needs.
    refresh->IsFinished = true;
    refresh->Participants.Add("user", Sys::MakeShared<Meta::LiveOpsState::ParticipantInfo>());
    EXPECT_TRUE(village.Send(refresh));
    EXPECT_TRUE(Logged("groupUid='g1' count=1 finished=True"));
    EXPECT_NE(mode->StatePrev(), nullptr);
    EXPECT_TRUE(village.Send(claim));
    // A successful claim uses up the finished state, so it cannot be claimed from again.
    EXPECT_EQ(mode->StatePrev(), nullptr);

    auto toggle = Sys::MakeShared<Meta::ToggleLiveOpsCommand>();
    toggle->Kind = EDungeonKind::DailyDungeon;
    toggle->Info.State = Meta::LiveOpsMode::ESeasonState::Active;
    toggle->Info.Version = 4;
    EXPECT_TRUE(village.Send(toggle));
    EXPECT_EQ(mode->SeasonInfo(), toggle->Info);
    // The root's views are copies, one per mode: the other modes keep their own seasons.
    EXPECT_EQ(village.Root().DailyDungeonSeasonInfo(), toggle->Info);
    // A default-constructed brief is the value of a mode that has received no toggle; comparing
    // with it shows that the toggle of one kind did not leak into another.
    EXPECT_EQ(village.Root().ShardHuntSeasonInfo(), Meta::LiveOpsMode::SeasonInfoBrief{});
    EXPECT_EQ(village.Root().PvpArenaSeasonInfo().State, Meta::LiveOpsMode::ESeasonState::Disabled);
    // A kind without live-ops seasons is refused by the command's result, not silently accepted.
    for (const auto kind : {EDungeonKind::Regular}) {
        toggle->Kind = kind;
        EXPECT_FALSE(village.Send(toggle)) << static_cast<int>(kind);
    }
}

TEST(RootLiveOps, PassRewardsGoToTheModeOwningThePass)
{
    auto content = VillageWithHorrorPass();
    // This refers to a pointer inside the content's list, so the level has to be added before the
    // content is moved into the world, and the reference must not be used after that move.
    auto& pass = content.MetaRoot->DailyDungeon->HorrorPasses[0];
    Meta::Resources::BaseBattlePass::Level level;
    level.Id = 5;
    level.SimpleReward = content.MetaRoot->AllCards[0];
    pass->Levels = {level};
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    const auto horror = village.Root().DailyDungeon()->HorrorPass();
    ASSERT_NE(horror, nullptr);

    auto give = Sys::MakeShared<Meta::GiveBattlePassRewardCommand>();
    give->Id = 5;
    give->Data = Sys::MakeShared<Meta::Resources::PvpArenaPass>(); // the arena holds no pass here
    EXPECT_FALSE(village.Send(give));
    give->Data = Sys::MakeShared<Meta::Resources::ShardHuntPass>(); // a pass the hunt does not keep
    EXPECT_FALSE(village.Send(give));
    // The owner is found by the pass data, so the command has to carry the very data the held pass
    // is bound to. The id stays 5 through all the sends; only the data decides between refusal and
    // success.
    give->Data = horror->Data();
    EXPECT_TRUE(village.Send(give));
    EXPECT_TRUE(horror->IsLevelCollected(5, Meta::Resources::BaseBattlePass::ERewardType::Simple));
    // Level 5 is now collected, so the identical command is refused and the reward is given once
    // only.
    EXPECT_FALSE(village.Send(give));
}

TEST(RootLiveOps, ADailyDungeonRaidIsSettledWhenItsFingerprintIsTheGroups)
{
    MetaTest::MetaWorld village(1.0f, 7, VillageWithHorrorPass());
    auto& root = village.Root();
    const auto mode = root.DailyDungeon();
    auto refresh = Sys::MakeShared<Meta::RefreshDailyDungeonStateCommand>();
    refresh->GroupUid = "g1";
    ASSERT_TRUE(village.Send(refresh));
    // The dungeon belongs to the group's state, which exists only after the refresh above has been
    // accepted.
    const auto dungeon = mode->State()->Dungeon();

    // Starts and finishes one raid under the same fingerprint. Both commands are expected to
    // succeed whether or not the fingerprint is the group's; the difference shows only in the
    // dungeon's counters afterwards. Each run brings 5 pass points as loot.
    const auto run = [&](std::uint64_t fingerPrint) {
        auto start = Sys::MakeShared<Meta::StartRaidCommand>();
        start->RaidId = "raid";
        start->RaidFingerPrint = fingerPrint;
        start->Dungeon = village.data.MetaRoot->DailyDungeon->Dungeon;
        start->Kind = EDungeonKind::DailyDungeon;
        EXPECT_TRUE(village.Send(start));
        auto finish = Sys::MakeShared<Meta::FinishRaidCommand>();
        finish->FingerPrint = fingerPrint;
        finish->Kind = EDungeonKind::DailyDungeon;
        finish->Leave = Raid::ELeave::Full;
        finish->Loot.Add(Common::Resources::CurrencyEntry(Common::Resources::ECurrency::HorrorPassPoints), 5);
        EXPECT_TRUE(village.Send(finish));
    };
    // The fingerprint is read after the refresh; before it the mode would still give the value for
    // having no state.
    run(mode->FingerPrint());
    EXPECT_EQ(dungeon->Wins(), 1);
    EXPECT_EQ(mode->HorrorPass()->CurrentPoints(), 5u);

    // Another group's raid still brings its points home, but the group's dungeon does not count it.
    run(12345);
    EXPECT_EQ(dungeon->Retries(), 1);
    // The points grow from 5 to 10 although the fingerprint did not match: loot is credited apart
    // from the dungeon's result.
    EXPECT_EQ(mode->HorrorPass()->CurrentPoints(), 10u);
}

TEST(RootLiveOps, ASavedProfileKeepsItsModeBound)
{
    MetaTest::MetaWorld village(1.0f, 7, VillageWithHorrorPass());
    auto refresh = Sys::MakeShared<Meta::RefreshDailyDungeonStateCommand>();
    refresh->GroupUid = "g1";
    refresh->State = {2, 0, 11};
    refresh->Participants.Add("user", Sys::MakeShared<Meta::LiveOpsState::ParticipantInfo>());
    refresh->Participants.Add("rival", Sys::MakeShared<Meta::LiveOpsState::ParticipantInfo>());
    ASSERT_TRUE(village.Send(refresh));
    village.Root().DailyDungeon()->HorrorPass()->AddPoints(7, false);
    village.Step();

    // The PvP pool is taken out of the stored profile: the next ensure adds it full.
    const auto loaded = village.Reload([](std::string& text) {
        // Matches a list entry with key 14 and a flat object, together with the comma before it,
        // so that the rest of the list stays well formed. The object may hold no closing brace of
        // its own, and an entry standing first in its list would not match. The replacement below
        // removes every match in the text.
        const std::regex pool(R"(,\[14,\{[^}]*\}\])");
        // Without this check a change in the saved format would make the replacement do nothing,
        // unnoticed. A failed ASSERT returns from this lambda only, not from the test.
        ASSERT_TRUE(std::regex_search(text, pool));
        text = std::regex_replace(text, pool, "");
    });
    ASSERT_NE(loaded, nullptr);
    auto& root = *loaded->Root();
    const auto mode = root.DailyDungeon();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Data(), village.data.MetaRoot->DailyDungeon);
    EXPECT_NE(mode->Environment(), nullptr);
    ASSERT_NE(mode->State(), nullptr);
    EXPECT_EQ(mode->State()->GroupUid(), "g1");
    EXPECT_EQ(mode->State()->GetParticipants().Count(), 2);
    // The first world is still alive, so the loaded cards can be compared with those that were
    // saved.
    EXPECT_EQ(mode->State()->Cards(), village.Root().DailyDungeon()->State()->Cards());
    ASSERT_NE(mode->HorrorPass(), nullptr);
    EXPECT_EQ(mode->HorrorPass()->CurrentPoints(), 7u);
    // The level list has to agree with the pass data after the load, which also needs the loaded
    // pass to be bound to its data again.
    EXPECT_EQ(mode->HorrorPass()->SortLevels().size(), mode->HorrorPass()->Data()->Levels.size());

    // Loading alone must not bring the pool back; otherwise the call below would prove nothing.
    ASSERT_FALSE(root.EnergyPools().ContainsKey(Common::Resources::ECurrency::EnergyPvpArena));
    root.EnsureLiveOps();
    const auto pool = root.EnergyPools().GetValueOrDefault(Common::Resources::ECurrency::EnergyPvpArena);
    // The content may have no arena; the expected size is then 0. Value and maximum are both
    // compared with it, since a newly added pool starts full.
    const auto initial = village.data.MetaRoot->PvpArena ? village.data.MetaRoot->PvpArena->EnergyInitial : 0;
    EXPECT_EQ(pool.Value, initial);
    EXPECT_EQ(pool.Max, initial);
    EXPECT_EQ(root.DailyDungeon(), mode); // a mode once made stays
}

} // namespace

// The passes' premium items lead the offers after a lost raid while their premium is not bought:
// the horror pass's after a daily-dungeon raid only, the shard hunt's while its season can be
// joined. A new pass and a shown tutorial move the offers' change counter.
TEST(RootLiveOps, PassesLeadTheLoseRaidOffersAndMoveTheOffersCounter)
{
    using Item = std::shared_ptr<Common::Resources::PurchasableItemData>;
    auto content = VillageWithHorrorPass();
    const auto horrorPremium = content.Add<Common::Resources::PurchasableItemData>("HorrorPremium");
    content.MetaRoot->DailyDungeon->HorrorPasses[0]->PremiumPurchasableItem = horrorPremium;
    auto hunt = content.Add<Meta::Resources::ShardHunt>("Hunt");
    auto huntPass = content.Add<Meta::Resources::ShardHuntPass>("HuntPass");
    huntPass->Currency = Common::Resources::ECurrency::ShardHuntSoul;
    const auto huntPremium = content.Add<Common::Resources::PurchasableItemData>("HuntPremium");
    huntPass->PremiumPurchasableItem = huntPremium;
    hunt->Passes = {huntPass};
    content.MetaRoot->ShardHunt = hunt;
    MetaTest::MetaWorld village(1.0f, 7, std::move(content));
    auto& root = village.Root();
    auto& offers = *root.Offers();
    const auto lose = [&](EDungeonKind kind) { return offers.GetAvailableLoseRaidOffers(kind); };
    // Gives how far the change counter moved during the action. Only the difference is compared,
    // so the moves made by earlier steps do not matter.
    const auto counted = [&](const auto& action) {
        const auto before = offers.RefreshCounter();
        action();
        return offers.RefreshCounter() - before;
    };
    // Activates a season. The version matters for the passes: a changed one makes a new horror
    // pass, while a repeated one leaves the present pass in place.
    const auto toggle = [&](EDungeonKind kind, std::int32_t version) {
        auto cmd = Sys::MakeShared<Meta::ToggleLiveOpsCommand>();
        cmd->Kind = kind;
        cmd->Info.State = Meta::LiveOpsMode::ESeasonState::Active;
        cmd->Info.Version = version;
        EXPECT_TRUE(village.Send(cmd));
    };

    EXPECT_EQ(lose(EDungeonKind::DailyDungeon), std::vector<Item>{horrorPremium});
    EXPECT_EQ(lose(EDungeonKind::Regular), std::vector<Item>{});
    EXPECT_EQ(counted([&] { root.DailyDungeon()->SetTutorialShowed(); }), 1u);

    // The shard hunt's pass comes with its first group of a joinable season.
    toggle(EDungeonKind::ShardHunt, 0);
    EXPECT_EQ(lose(EDungeonKind::Regular), std::vector<Item>{}); // no pass yet
    EXPECT_EQ(counted([&] {
                  auto refresh = Sys::MakeShared<Meta::RefreshShardHuntStateCommand>();
                  refresh->GroupUid = "h1";
                  EXPECT_TRUE(village.Send(refresh));
              }),
              1u);
    EXPECT_EQ(lose(EDungeonKind::Regular), std::vector<Item>{huntPremium});
    // The vectors are compared in order, so the horror pass's item must come before the hunt's.
    // The parentheses are needed because the macro would otherwise split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(lose(EDungeonKind::DailyDungeon), (std::vector<Item>{horrorPremium, huntPremium}));

    // Once bought, the horror premium leaves the list and the hunt's moves up to first place.
    ASSERT_TRUE(root.DailyDungeon()->HorrorPass()->BuyPremium());
    EXPECT_EQ(lose(EDungeonKind::DailyDungeon), std::vector<Item>{huntPremium});
    // Another season version makes a new horror pass, without premium.
    EXPECT_EQ(counted([&] { toggle(EDungeonKind::DailyDungeon, 3); }), 1u);
    EXPECT_EQ(lose(EDungeonKind::DailyDungeon), (std::vector<Item>{horrorPremium, huntPremium}));
    // Version 3 is already set, so no new pass is made and the counter stays where it is.
    EXPECT_EQ(counted([&] { toggle(EDungeonKind::DailyDungeon, 3); }), 0u);
    // The hunt is asked by pass data, whereas the horror premium above is bought on the pass
    // itself.
    ASSERT_TRUE(root.ShardHunt()->BuyPremium(huntPass));
    EXPECT_EQ(lose(EDungeonKind::Regular), std::vector<Item>{});
}

TEST(RootLiveOps, ASeasonToggleChecksTheOffersAtOnce)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto card = village.data.MetaRoot->AllCards[0];
    auto data = village.data.Add<Meta::Resources::SpecialOfferData>("ForStrike");
    data->ConditionOfExistence = Meta::Resources::SpecialOfferData::EConditionOfExistence::Permanent;
    data->CheckContent = {card};
    ASSERT_TRUE(root.Offers()->TryUnlockSpecialOffer(data));
    const auto offer = root.Offers()->AllSpecialOffers().at(0);
    // The card the offer checks is unlocked directly on the tower. That does not run the offers'
    // check, so the offer stays active until something else does.
    root.MagicTower()->UnlockItemNoCheck(card, 0);
    ASSERT_TRUE(offer->IsActive()); // nobody looked yet

    // The season info keeps its defaults; the accepted command alone is enough to have the offers
    // checked, and the offer whose card is already owned ends.
    auto toggle = Sys::MakeShared<Meta::ToggleLiveOpsCommand>();
    toggle->Kind = EDungeonKind::DailyDungeon;
    ASSERT_TRUE(village.Send(toggle));
    EXPECT_FALSE(offer->IsActive());
}

// A bought premium reaches the pass its entry is bound to, whichever mode holds it: a purchase
// reaches the horror pass and a shard-hunt pass (the current season's is made when the season's
// first group has not come yet), bought resources the horror pass only. Horror-pass
// points from a purchase or a reward earn without the raid factor; below 1 they earn nothing.
TEST(RootLiveOps, PurchasesAndRewardsReachTheModesPasses)
{
    using Common::Resources::CurrencyEntry;
    using Common::Resources::ECurrency;
    using Common::Resources::PriceEntry;
    // Purchase calls ApplyPurchases on the root directly, while BuyResources goes through a
    // command. The two differ in which passes they reach.
    enum class Via { Purchase, BuyResources };
    struct Case {
        const char* name;
        bool hunt; // the entry names the shard-hunt pass, else the horror pass
        Via via;
        bool horrorBought;
        bool huntBought;
        bool huntPassMade = true; // else the purchase comes before the season's first group
    };
    // The last two flags are the expected result for each pass. In the last row both are false:
    // the command succeeds, yet a hunt entry among bought resources gives premium to neither pass.
    for (const Case& c : {Case{"horror purchase", false, Via::Purchase, true, false},
                          Case{"hunt purchase", true, Via::Purchase, false, true},
                          Case{"hunt purchase before the pass", true, Via::Purchase, false, true, false},
                          Case{"horror resources", false, Via::BuyResources, true, false},
                          Case{"hunt resources", true, Via::BuyResources, false, false}}) {
        // Each case builds its own content and world, so a premium bought in one cannot show up in
        // the next.
        auto content = VillageWithHorrorPass();
        auto hunt = content.Add<Meta::Resources::ShardHunt>("Hunt");
        auto huntPassData = content.Add<Meta::Resources::ShardHuntPass>("HuntPass");
        huntPassData->Currency = ECurrency::ShardHuntSoul;
        hunt->Passes = {huntPassData};
        content.MetaRoot->ShardHunt = hunt;
        MetaTest::MetaWorld village(1.0f, 7, std::move(content));
        auto& root = village.Root();
        const auto horror = root.DailyDungeon()->HorrorPass();
        // Skipped in one case, where the purchase itself has to make the hunt's pass before it can
        // mark it as bought.
        if (c.huntPassMade) {
            ASSERT_NE(root.ShardHunt()->EnsurePass(huntPassData), nullptr) << c.name;
        }

        // The cast gives both branches a common pointer type, which the conditional expression
        // needs.
        const PriceEntry premium{CurrencyEntry(ECurrency::BattlePassPremium, c.hunt ? std::shared_ptr<Meta::Resources::BaseBattlePass>(huntPassData) : horror->Data()), 1, {}};
        if (c.via == Via::Purchase) {
            EXPECT_TRUE(root.ApplyPurchases(std::span(&premium, 1), "Shop", nullptr, true)) << c.name;
        } else {
            auto buy = Sys::MakeShared<Meta::BuyResourcesCommand>();
            buy->ToSpend = CurrencyEntry(ECurrency::Gold);
            buy->Location = "Shop";
            buy->Entries = MetaTest::ArrayOf<PriceEntry>({premium});
            EXPECT_TRUE(village.Send(buy)) << c.name;
        }
        EXPECT_EQ(horror->IsPremiumPurchased(), c.horrorBought) << c.name;
        EXPECT_EQ(root.ShardHunt()->IsPremiumPurchased(huntPassData), c.huntBought) << c.name;
        // The premium is never kept as a currency, not even in the case where no pass takes it.
        EXPECT_EQ(root.Wallet()->Item(premium.Currency), 0) << c.name;
    }

    MetaTest::MetaWorld village(1.0f, 7, VillageWithHorrorPass());
    auto& root = village.Root();
    const auto horror = root.DailyDungeon()->HorrorPass();
    // Bought first so that a wrongly applied factor would show: the 10 points below would become
    // 20.
    ASSERT_TRUE(horror->BuyPremium()); // factor 2 for raid points only
    const CurrencyEntry points(ECurrency::HorrorPassPoints);
    // The negative entry is skipped, not subtracted, so the pass ends at 10 and not at 5.
    const std::vector<PriceEntry> bought{{points, 10, {}}, {points, -5, {}}};
    EXPECT_TRUE(root.ApplyPurchases(bought, "Shop", nullptr, true));
    EXPECT_EQ(horror->CurrentPoints(), 10u);
    EXPECT_EQ(root.Wallet()->Item(points), 0);
    auto reward = village.data.Add<Common::Resources::CurrencyRewardData>("Points");
    reward->Currency = {points, Sys::MakeShared<Platform::Logic::Resources::PStringData>("7")};
    Meta::ApplyRewardEvent evt;
    root.ApplyReward(reward, evt, "Quest");
    EXPECT_EQ(horror->CurrentPoints(), 17u);
    // The reward raises the pass from 10 to 17 and is also entered in the wallet, unlike the
    // purchase above, which left the wallet at 0.
    EXPECT_EQ(root.Wallet()->Item(points), 7);
}
