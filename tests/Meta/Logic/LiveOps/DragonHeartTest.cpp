// The dragon heart over the standard small village with a season of four rooms: the run score, a
// run's finish, room claims, the card-slot alternate reward, the season's offers, banned cards,
// and the root's side (commands, raids, tutorial, slot rewards, a saved profile).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/LiveOps/LiveOpsJson.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Meta::DragonHeart;
using Meta::DragonHeartState;
using Raid::Resources::EDungeonKind;
using SeasonState = Meta::LiveOpsMode::ESeasonState;
using SlotType = Meta::Resources::StartingEquip::SlotType;

// With two levels in the content, season 4 plays level 4 % 2 = 0, whose entry costs 3. Tests that
// want the other level refresh with season 5 instead.
constexpr std::int32_t kSeason = 4;

// A season of four rooms: 0 pays 10 silver; 1 has no reward; 2 a card slot, else 20 silver; 3 the
// Strike card, else 30 silver. The set has two free card slots and two to buy; the bound is 3.
MetaTest::MetaContentBuilder DragonHeartVillage()
{
    auto b = MetaTest::MetaContentBuilder::Village();
    auto& m = *b.MetaRoot;
    auto& data = *m.DragonHeart;
    // The three amounts differ so that the silver total alone tells which reward was paid: 10 for
    // room 0, 20 for the alternate of room 2, 30 for the alternate of room 3.
    const auto silver = [&](const std::string& amount) {
        auto reward = b.Add<Common::Resources::CurrencyRewardData>("Silver" + amount);
        reward->Currency.Item = CurrencyEntry(ECurrency::Silver);
        reward->Currency.PAmount = Sys::MakeShared<Platform::Logic::Resources::PStringData>(amount);
        return reward;
    };
    data.Dungeon = b.Add<Meta::Resources::Dungeon>("HeartRooms");
    data.Dungeon->EnergyType = ECurrency::Energy;
    // The level is picked by the season's remainder, so the different costs show which one was
    // chosen: an even season pays 3, an odd one 4.
    for (const auto cost : {3, 4}) {
        auto level = b.Add<Raid::Resources::LevelGenerationOptions>("HeartLevel" + std::to_string(cost));
        level->EnterCost = cost;
        MetaTest::Append(data.SeasonedLevels, level);
    }
    data.StartingEquip = b.Add<Meta::Resources::StartingEquip>("HeartSet");
    Meta::Resources::StartingEquip::SlotsParams cards;
    cards.Type = SlotType::Card;
    // The flag marks a slot that has to be bought. Indices 0 and 1 are free and 2 and 3 are not,
    // so tests that buy slots expect the indices 3 and 2 in the purchased list.
    cards.Slots = {{false, {}}, {false, {}}, {true, {}}, {true, {}}};
    data.StartingEquip->Slots = {cards};
    auto slot = b.Add<Common::Resources::CurrencyRewardData>("CardSlot");
    // The currency entry names the set as well as the kind, which is how the root finds whose slot
    // to open. The set must therefore exist before this line.
    slot->Currency.Item = CurrencyEntry(ECurrency::CardSlot, data.StartingEquip);
    Meta::Resources::DragonHeart::SeasonParams season;
    season.Season = kSeason;
    const auto room = [](std::shared_ptr<Platform::Logic::Resources::Resource> reward,
                         std::shared_ptr<Platform::Logic::Resources::Resource> alternate) {
        Meta::Resources::DragonHeart::RoomParams params;
        params.Reward = std::move(reward);
        params.RewardAlternate = std::move(alternate);
        return params;
    };
    season.Rooms = {room(silver("10"), nullptr), room(nullptr, nullptr), room(slot, silver("20")),
                    room(m.AllCards[0], silver("30"))};
    data.Seasons = {season};
    // The pool holds one card more than a draw takes, so the seed decides which card stays
    // allowed.
    data.BannedCards = {m.AllCards[0], m.AllCards[1], m.AllCards[2]};
    data.BannedCardsCount = 2;
    data.SpawnRelic = m.AllRelics[0]->Item;
    // Both offers carry the DragonHeart condition, which makes the offers container ask the mode
    // whether they may run.
    for (auto* offer : {&data.SmallOffer, &data.BigOffer}) {
        *offer = b.Add<Meta::Resources::SpecialOfferData>(offer == &data.SmallOffer ? "SmallOffer" : "BigOffer");
        (*offer)->ConditionOfExistence = Meta::Resources::SpecialOfferData::EConditionOfExistence::DragonHeart;
    }
    data.DragonPowerLevelForOpen = 1;
    // The daily dungeon gets rooms of its own, since the root's test refreshes a daily group next
    // to the heart's and expects both dungeons in the list.
    m.DailyDungeon->Dungeon = b.Add<Meta::Resources::Dungeon>("DailyRooms");
    return b;
}

// Holds a fresh village for each test, with the mode and its content at hand. The helpers go two
// ways: Refresh, Claim and Toggle send commands through the world, while Finish calls the mode
// directly and so skips entry cost and fingerprint.
struct DragonHeartFixture : ::testing::Test {
    DragonHeartFixture() : village(1.0f, 7, DragonHeartVillage()), mode(village.Root().DragonHeart()), data(*mode->Data())
    {
        // The log capture is one shared instance and tests compare its problem lines as a whole
        // list, so whatever was logged earlier, the building of the village included, has to go
        // first.
        TestSupport::LogCapture::Instance().Clear();
    }

    // A refresh of group "g1" (or another) of the season.
    bool Refresh(bool finished = false, const std::string& uid = "g1", std::int32_t season = kSeason)
    {
        auto refresh = Sys::MakeShared<Meta::RefreshDragonHeartStateCommand>();
        refresh->GroupUid = uid;
        // Season index, then seed. The seed is the same 99 for each group, and the banned cards
        // test repeats the draw from that number.
        refresh->State = {season, 99};
        refresh->IsFinished = finished;
        return village.Send(refresh);
    }

    // Ends a run that reached the given number of rooms. The deck is one card at upgrade 1, enough
    // to see whether the state keeps or drops it.
    void Finish(Raid::ELeave leave, std::int32_t rooms, std::uint32_t score = 0)
    {
        Raid::Statistics stats;
        stats.EncounterCounter = rooms;
        const std::vector cards{Sys::MakeShared<Raid::PlayerCardEntry>(village.data.MetaRoot->AllCards[0]->Item, 1)};
        mode->OnFinishRaid(leave, stats, score, cards, {}, {});
    }

    // Returns 1 when the command was accepted and 0 when it was refused. A claim of all rooms is
    // accepted even if nothing is left to pay, so tests that need to know what was paid also look
    // at the taken rooms, the silver or the events.
    std::int32_t Claim(std::uint32_t roomId, std::int32_t season = kSeason)
    {
        auto claim = Sys::MakeShared<Meta::ClaimDragonHeartReward>();
        claim->SeasonId = season;
        claim->RoomId = roomId;
        return village.Send(claim) ? 1 : 0;
    }

    // Returns void because a gtest ASSERT can stand only in a void function. A failed one leaves
    // this helper, not the test that called it.
    void Toggle(SeasonState state)
    {
        auto toggle = Sys::MakeShared<Meta::ToggleLiveOpsCommand>();
        toggle->Kind = EDungeonKind::DragonHeart;
        toggle->Info.State = state;
        ASSERT_TRUE(village.Send(toggle));
    }

    // Members are initialised in the order they are declared: the mode comes from the village and
    // the data from the mode, so this order must stay.
    MetaTest::MetaWorld village;
    std::shared_ptr<DragonHeart> mode;
    const Meta::Resources::DragonHeart& data;
};

// The rows fit rooms * (500 + 0.2 * health + 0.5 * companion health), cut to a whole number and
// held at 0 or above. The first gives 10 * (500 + 24 + 20) = 5440; the same run without a
// companion gives 5240.
TEST_F(DragonHeartFixture, ARunScoresRoomsHealthAndTheFirstCompanion)
{
    const auto spawn = data.SpawnRelic;
    const auto other = village.data.MetaRoot->AllRelics[1]->Item;
    const auto relic = [](const auto& item, Sys::Box health) {
        DragonHeart::NamedValues values;
        // An empty box has no type, and then the key is left out altogether, so the relic is
        // present but reports no health.
        if (health.Type())
            values.Add("pet_health", std::move(health));
        return DragonHeart::RelicValues{Sys::MakeShared<Raid::PlayerRelicEntry>(item, 0), std::move(values)};
    };
    struct Case {
        std::int32_t health;
        std::int32_t rooms;
        std::vector<DragonHeart::RelicValues> relics;
        std::uint32_t score;
    };
    // The edge rows by the same sum: 121 health and 3 rooms give 1500 + 72.6, cut to 1572; no
    // rooms give 0 whatever the companion has; -5000 health in one room gives 500 - 1000, which is
    // raised to 0.
    const Case cases[] = {
        {120, 10, {relic(spawn, Sys::Box::From(std::int32_t{40}))}, 5440},
        {120, 10, {}, 5240},
        {120, 10, {relic(other, Sys::Box::From(std::int32_t{40}))}, 5240},                 // not the companion
        {120, 10, {relic(spawn, Sys::Box::From(std::string("40")))}, 5240},                // not an int32
        {120, 10, {relic(spawn, {}), relic(spawn, Sys::Box::From(std::int32_t{40}))}, 5240}, // only the first counts
        {121, 3, {}, 1572},                                                                 // 72.6 truncated
        {50, 0, {relic(spawn, Sys::Box::From(std::int32_t{40}))}, 0},
        {-5000, 1, {}, 0},                                                                  // never below 0
    };
    for (const auto& c : cases) {
        Raid::Statistics stats;
        stats.EncounterCounter = c.rooms;
        EXPECT_EQ(mode->CalculateRaidScore(c.health, Raid::ELeave::Full, stats, {}, c.relics, {}), c.score) << c.health << " " << c.rooms;
    }
    // The meta client reaches the score through the modes' interface, the companion's value included.
    Raid::Statistics stats;
    stats.EncounterCounter = 10;
    const std::vector relics{relic(spawn, Sys::Box::From(std::int32_t{40}))};
    EXPECT_EQ(static_cast<const Meta::ILiveOpsMode&>(*mode).CalculateRaidScore(120, Raid::ELeave::Full, stats, {}, relics, {}),
              5440u);
}

// The state outlives single runs. Leaving to the village stores the deck and the room counter for
// going on later, another end clears both, and the best score and the furthest room only ever
// rise.
TEST_F(DragonHeartFixture, ARunLeftToTheVillageKeepsItsDeckUntilAnotherEnd)
{
    Finish(Raid::ELeave::Full, 5); // no group yet
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Dragon heart raid finished without a current group; ignored"});
    EXPECT_FALSE(mode->OffersCreated());

    ASSERT_TRUE(Refresh());
    const auto state = mode->State();
    Finish(Raid::ELeave::ToVillage, 7, 900);
    EXPECT_EQ(state->Cards().size(), 1u);
    EXPECT_EQ(state->EncounterCounter(), 7);
    EXPECT_EQ(state->RoomsExploredMax(), 7u);
    // Three and not four, because room 1 has no reward and is not counted.
    EXPECT_EQ(state->BestScore(), 900u);
    // Seven rooms reached, four in the season's data: the rooms beyond give nothing.
    EXPECT_EQ(state->CountUnclaimedRewards(data), 3);
    // Room 5 was reached, as seven rooms were, but the season's data ends at room 3, so the claim
    // is refused.
    EXPECT_EQ(Claim(5), 0);
    EXPECT_FALSE(mode->OffersCreated()); // a run left to the village unlocks nothing
    EXPECT_EQ(village.Root().Offers()->AllSpecialOffersMap().Count(), 0);

    // This run is worse than the first on purpose: 3 rooms against 7 and 400 points against 900,
    // so the two records must stay as they were.
    Finish(Raid::ELeave::Full, 3, 400);
    EXPECT_TRUE(state->Cards().empty());
    EXPECT_EQ(state->EncounterCounter(), 0);
    EXPECT_EQ(state->RoomsExploredMax(), 7u);
    EXPECT_EQ(state->BestScore(), 900u);
    // Both runs of the group count as tries, while the one that came before any group does not.
    // Only the full run is a win.
    EXPECT_EQ(state->Dungeon()->Retries(), 2);
    EXPECT_EQ(state->Dungeon()->Wins(), 1);
    EXPECT_TRUE(mode->OffersCreated());
    const auto& offers = village.Root().Offers()->AllSpecialOffersMap();
    EXPECT_TRUE(offers.ContainsKey(data.SmallOffer));
    EXPECT_TRUE(offers.ContainsKey(data.BigOffer));
}

// A claim has to pass several checks: a known season, a room that has a reward, a room already
// reached, and one not yet taken.
TEST_F(DragonHeartFixture, RoomClaimsPayOnceAndOnlyReachedRooms)
{
    ASSERT_TRUE(Refresh());
    Finish(Raid::ELeave::Full, 3); // rooms 0 to 2 reached
    const auto state = mode->State();
    EXPECT_EQ(state->CountUnclaimedRewards(data), 2);
    const auto silver = village.Root().Silver();
    struct Case {
        std::int32_t season;
        std::uint32_t room;
        std::int32_t answer;
        std::int32_t silverGained;
    };
    // The rows run in order on one state, and silverGained is the total since the start, not the
    // gain of one claim. The last row therefore still expects 10 after the refused second claim of
    // room 0.
    const Case cases[] = {
        {kSeason + 1, 0, 0, 0}, // a season neither state holds
        {kSeason, 1, 0, 0},     // a room without reward
        {kSeason, 3, 0, 0},     // not reached
        {kSeason, 0, 1, 10},
        {kSeason, 0, 0, 10},    // taken already
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Claim(c.room, c.season), c.answer) << c.room;
        EXPECT_EQ(village.Root().Silver(), silver + c.silverGained) << c.room;
    }
    // Events are read per step. This step uses up the event of the room 0 claim, so the count
    // after the next claim covers that claim alone.
    village.Step();

    // Every open room: room 2, whose card slot is not yet taken (two slots at the start).
    const auto credited = [&] { return village.Events<Meta::ApplyDragonHeartRewardEvent>().size(); };
    EXPECT_EQ(Claim(DragonHeart::AllRooms), 1);
    village.Step();
    EXPECT_EQ(credited(), 1u);
    EXPECT_EQ(state->TakenRewards(), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(state->CountUnclaimedRewards(data), 0);
    EXPECT_EQ(Claim(DragonHeart::AllRooms), 1); // nothing left: true, nothing applied
    village.Step();
    EXPECT_EQ(credited(), 0u);
}

// One claim of all rooms gives a single event with the AllRooms id rather than one event per room,
// and that one event has to pay all the rooms marked as taken.
TEST_F(DragonHeartFixture, AClaimOfAllRoomsPaysEveryRoomItMarks)
{
    ASSERT_TRUE(Refresh());
    Finish(Raid::ELeave::Full, 4);
    const auto silver = village.Root().Silver();
    ASSERT_EQ(Claim(DragonHeart::AllRooms), 1);
    village.Step();
    const auto events = village.Events<Meta::ApplyDragonHeartRewardEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->SeasonIdx, kSeason);
    EXPECT_EQ(events[0]->RoomId, DragonHeart::AllRooms);
    // 10 silver, the card slot, and the locked Strike card's token: three rooms, all paid.
    EXPECT_EQ(mode->State()->TakenRewards(), (std::vector<std::uint32_t>{0, 2, 3}));
    // Exactly 10 more shows that rooms 2 and 3 paid their main rewards; an alternate would have
    // added 20 or 30.
    EXPECT_EQ(village.Root().Silver(), silver + 10);
    EXPECT_EQ(mode->StartingEquip()->PurchasedSlots().Find(SlotType::Card)->size(), 1u);
    EXPECT_GT(village.Root().GetCurrencyEntryAmount(CurrencyEntry(ECurrency::TokenCard, village.data.MetaRoot->AllCards[0])), 0);
}

// GetReward asks the given check whether the main reward is already owned and hands out the
// alternate if so. For a card the answer comes from the player's unlocks and needs no state; for a
// card slot it comes from the number of slots the state recorded when it began.
TEST_F(DragonHeartFixture, RewardsCountAsTakenByUnlocksAndCardSlots)
{
    ASSERT_TRUE(Refresh());
    const auto& rooms = data.GetSeasonParams(kSeason)->Rooms;
    const auto taken = [&](const DragonHeartState* state) {
        return [this, state](const auto& reward) { return mode->CheckRewardTaken(reward, state); };
    };
    EXPECT_EQ(mode->State()->CardSlotsUnlockedOnStart(), 2);
    EXPECT_EQ(rooms[2].GetReward(taken(mode->State().get())), rooms[2].Reward);
    EXPECT_EQ(rooms[3].GetReward(taken(nullptr)), rooms[3].Reward);
    EXPECT_FALSE(mode->CheckRewardTaken(nullptr, nullptr));

    // One more slot bought: the next group's state starts with three, the bound.
    mode->StartingEquip()->BuySlot(SlotType::Card, 3);
    // A new group id is needed to get a new state, because the slot count is taken at its start:
    // two free slots and one bought make 3, which reaches the bound and turns room 2 to its 20
    // silver.
    ASSERT_TRUE(Refresh(false, "g2"));
    EXPECT_EQ(mode->State()->CardSlotsUnlockedOnStart(), 3);
    EXPECT_EQ(rooms[2].GetReward(taken(mode->State().get())), rooms[2].RewardAlternate);
    EXPECT_EQ(rooms[2].GetReward(taken(nullptr)), rooms[2].Reward); // without a state a slot is never taken

    // The wallet is filled well beforehand with silver and the card's tokens, so that the unlock
    // does not hang on what the village starts with.
    village.Root().Wallet()->Add(CurrencyEntry(ECurrency::Silver), 100000, "test");
    village.Root().Wallet()->Add(CurrencyEntry(ECurrency::TokenCard, village.data.MetaRoot->AllCards[0]), 100, "test");
    auto unlock = Sys::MakeShared<Meta::UnlockCardCommand>();
    unlock->Target = village.data.MetaRoot->AllCards[0];
    ASSERT_TRUE(village.Send(unlock));
    EXPECT_EQ(rooms[3].GetReward(taken(nullptr)), rooms[3].RewardAlternate);
}

// Two conditions meet here: the season's state opens or closes both offers, and buying the big one
// closes the small one.
TEST_F(DragonHeartFixture, TheSeasonOffersFollowTheSeasonAndTheBigPurchase)
{
    const auto admin = [&](bool value) { village.Root().CheckItems("user", "store", false, value); };
    struct Case {
        SeasonState state;
        bool admin;
        bool active;
    };
    // The admin flag decides in Testing, but does not open a Disabled season. The Active row must
    // stay last, since the rest of the test goes on in the state it leaves.
    for (const auto& c : {Case{SeasonState::Disabled, true, false}, Case{SeasonState::Inactive, false, false},
                          Case{SeasonState::Testing, false, false}, Case{SeasonState::Testing, true, true},
                          Case{SeasonState::Active, false, true}}) {
        Toggle(c.state);
        admin(c.admin);
        EXPECT_EQ(mode->CheckActiveOffer(data.SmallOffer), c.active) << static_cast<int>(c.state);
        EXPECT_EQ(mode->CheckActiveOffer(data.BigOffer), c.active) << static_cast<int>(c.state);
    }

    // The offers container asks the mode: both unlocked offers run while the season is active.
    ASSERT_TRUE(Refresh());
    // A run that ends in death unlocks the offers too, after a single room; unlike leaving to the
    // village, it is a real end.
    Finish(Raid::ELeave::Dead, 1);
    auto& offers = *village.Root().Offers();
    offers.CheckOffersState();
    const auto small = *offers.AllSpecialOffersMap().Find(data.SmallOffer);
    const auto big = *offers.AllSpecialOffersMap().Find(data.BigOffer);
    EXPECT_TRUE(small->IsActive());
    EXPECT_TRUE(big->IsActive());

    big->SetPurchased(true);
    EXPECT_TRUE(mode->BigOfferIsBought());
    // The offers are checked again after each change, because the running offers follow the mode's
    // answer at that check.
    offers.CheckOffersState();
    EXPECT_FALSE(small->IsActive());
    EXPECT_TRUE(mode->CheckActiveOffer(data.BigOffer));

    // Clearing first leaves just the lines of the two calls below. The small offer belongs to the
    // mode and logs no problem; the stranger does.
    TestSupport::LogCapture::Instance().Clear();
    mode->OnOfferPurchased(data.SmallOffer);
    auto stranger = village.data.Add<Meta::Resources::SpecialOfferData>("Stranger");
    mode->OnOfferPurchased(stranger);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Wrong offer (name='Stranger')"});

    Toggle(SeasonState::Inactive);
    offers.CheckOffersState();
    EXPECT_FALSE(big->IsActive());
}

// The same seed must give the same banned cards, so the test repeats the draw step by step and
// compares order as well as content.
TEST_F(DragonHeartFixture, BannedCardsAreDrawnFromTheGroupSeed)
{
    ASSERT_TRUE(Refresh());
    std::vector<std::shared_ptr<Meta::Resources::Card>> pool(data.BannedCards.begin(), data.BannedCards.end());
    std::vector<std::shared_ptr<Meta::Resources::Card>> expected;
    Sys::Random random(99);
    for (int i = 0; i < 2; ++i) {
        // Next gives an index from 0 up to the pool size, exclusive: of 3 cards first, then of 2.
        // Erasing keeps the order of the rest, which the second pick relies on: from A, B, C,
        // index 0 takes A, and index 1 then takes C, not B.
        const auto index = static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(pool.size())));
        expected.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    EXPECT_EQ(mode->State()->GetBannedCards(data), expected);

    // The count is raised on a copy, so the village's content stays as it was. Asking for 5 from a
    // pool of 3 gives all 3 and one problem line.
    auto many = data;
    many.BannedCardsCount = 5;
    EXPECT_EQ(mode->State()->GetBannedCards(many).size(), 3u);
    EXPECT_EQ(MetaTest::ProblemLines(), std::vector<std::string>{"Dragon heart bans more cards than its pool holds (count=5 pool=3)"});
}

TEST_F(DragonHeartFixture, TheRootHandsCommandsAndRaidsToTheMode)
{
    auto& root = village.Root();
    EXPECT_EQ(root.GetMode(EDungeonKind::DragonHeart), mode);
    EXPECT_EQ(root.Environment()->DragonHeart(), mode);
    EXPECT_TRUE(root.LiveOpsDungeons().empty());

    // Without a group the raid is free and has no level.
    EXPECT_TRUE(root.GetDungeonLevels(data.Dungeon, EDungeonKind::DragonHeart).empty());
    EXPECT_EQ(root.GetEnterCost(data.Dungeon, EDungeonKind::DragonHeart), 0);

    // 5 % 2 = 1 picks the second level, which makes the entry cost 4 instead of the 0 seen without
    // a group.
    ASSERT_TRUE(Refresh(false, "g1", 5)); // season 5 plays level 5 % 2
    EXPECT_TRUE([] {
        for (const auto& line : TestSupport::LogCapture::Instance().Lines())
            if (line.content == "groupUid='g1' count=0 finished=False")
                return true;
        return false;
    }());
    EXPECT_EQ(root.LiveOpsDungeons(), (std::vector<std::shared_ptr<Meta::DungeonBase>>{mode->State()->Dungeon()}));
    auto daily = Sys::MakeShared<Meta::RefreshDailyDungeonStateCommand>();
    daily->GroupUid = "d1";
    ASSERT_TRUE(village.Send(daily));
    // The daily dungeon is listed first although its group was refreshed second, so the order does
    // not depend on which came first.
    EXPECT_EQ(root.LiveOpsDungeons(), (std::vector<std::shared_ptr<Meta::DungeonBase>>{
                                          root.DailyDungeon()->State()->Dungeon(), mode->State()->Dungeon()}));
    EXPECT_EQ(mode->LevelCurrent(), data.SeasonedLevels[1]);
    EXPECT_EQ(root.GetEnterCost(data.Dungeon, EDungeonKind::DragonHeart), 4);

    const auto energy = root.GetEnergy(ECurrency::Energy);
    // Plays a whole raid through the root: one command starts it, the other finishes it with 2
    // rooms and 1234 points. Both must be accepted even if the fingerprint is not the group's;
    // whether the result was counted shows only in the state.
    const auto run = [&](std::uint64_t fingerPrint, Raid::ELeave leave) {
        auto start = Sys::MakeShared<Meta::StartRaidCommand>();
        start->RaidId = "raid";
        start->RaidFingerPrint = fingerPrint;
        start->Dungeon = data.Dungeon;
        start->Kind = EDungeonKind::DragonHeart;
        EXPECT_TRUE(village.Send(start));
        auto finish = Sys::MakeShared<Meta::FinishRaidCommand>();
        finish->FingerPrint = fingerPrint;
        finish->Kind = EDungeonKind::DragonHeart;
        finish->Leave = leave;
        finish->Stats.EncounterCounter = 2;
        finish->RaidScore = 1234;
        EXPECT_TRUE(village.Send(finish));
    };
    run(12345, Raid::ELeave::Full); // another group's raid
    EXPECT_EQ(mode->State()->Dungeon()->Retries(), 0);
    run(mode->FingerPrint(), Raid::ELeave::Full);
    EXPECT_EQ(mode->State()->Dungeon()->Wins(), 1);
    EXPECT_EQ(mode->State()->BestScore(), 1234u);
    // Two entries at 4 each: the other group's raid cost energy too, although its result was not
    // counted.
    EXPECT_EQ(root.GetEnergy(ECurrency::Energy), energy - 8);

    // Finished: the state moves to previous, where claims still find it; clearing lets it go.
    ASSERT_TRUE(Refresh(true, "g1", 5));
    EXPECT_EQ(mode->State(), nullptr);
    run(Meta::LiveOpsStateBase::NoStateFingerPrint, Raid::ELeave::Full); // all ones, no state: not settled
    EXPECT_EQ(mode->StatePrev()->Dungeon()->Retries(), 1);
    // Room 0 was reached in the counted run of 2 rooms. Season 5 has no entry of its own in the
    // data and uses the single room list there is.
    EXPECT_EQ(Claim(0, 5), 1);
    auto clear = Sys::MakeShared<Meta::ClearDragonHeartPrevStateCommand>();
    // Clearing needs the season of the previous state: 4 is refused and leaves the state in place,
    // 5 removes it.
    clear->SeasonId = 4;
    EXPECT_FALSE(village.Send(clear));
    clear->SeasonId = 5;
    // Keeps the state alive past the clear, so that the test can still ask whether it was
    // destroyed.
    const auto prev = mode->StatePrev();
    EXPECT_TRUE(village.Send(clear));
    EXPECT_EQ(mode->StatePrev(), nullptr);
    EXPECT_TRUE(prev->IsDestroyed());
}

// The tutorial is due when three things hold together: the main part is the stage reached, the
// season is active, and the dragon power is at least the level for opening. Each row after the
// first breaks one of them.
TEST_F(DragonHeartFixture, TheTutorialWaitsForTheSeasonAndDragonPower)
{
    using S = Meta::ETutorialStage;
    auto& root = village.Root();
    struct Case {
        S stage;
        SeasonState season;
        std::uint32_t levelForOpen;
        bool need;
    };
    const auto level = static_cast<std::uint32_t>(root.DragonPowerLevel());
    for (const auto& c : {Case{S::FinishedMainPart, SeasonState::Active, level, true},
                          Case{S::FinishedRelease1, SeasonState::Active, level, false},
                          Case{S::FinishedMainPart, SeasonState::Inactive, level, false},
                          Case{S::FinishedMainPart, SeasonState::Active, level + 1, false}}) {
        // The stage is set while nothing is due, so that no check moves it on by itself.
        Toggle(SeasonState::Inactive);
        root.SetTutorialStage(c.stage);
        Toggle(c.season);
        village.data.MetaRoot->DragonHeart->DragonPowerLevelForOpen = c.levelForOpen;
        EXPECT_EQ(root.NeedShowDragonHeartTutorial(), c.need) << static_cast<int>(c.stage) << " " << c.levelForOpen;
    }
    // The threshold goes back to the player's level, and the season to active, so that the
    // tutorial is due again and the last check can fail only because it was shown.
    village.data.MetaRoot->DragonHeart->DragonPowerLevelForOpen = level;
    Toggle(SeasonState::Active);
    // This stage is not stored as the root's own. It sets the mode's shown flag, and the root
    // stays at the main part.
    root.SetTutorialStage(S::DragonHeartFinished);
    EXPECT_EQ(root.TutorialStage(), S::FinishedMainPart);
    EXPECT_TRUE(mode->TutorialShowed());
    EXPECT_FALSE(root.NeedShowDragonHeartTutorial());
}

TEST_F(DragonHeartFixture, SlotRewardsReachTheModesSet)
{
    auto& root = village.Root();
    const Common::Resources::PriceEntry slots[] = {{CurrencyEntry(ECurrency::CardSlot, data.StartingEquip), 5, {}}};
    EXPECT_TRUE(root.ApplyPurchases(slots, "test", nullptr, false));
    // Five slots were given but only two are locked, so the rest has no effect. They open from the
    // highest index down, hence 3 before 2.
    EXPECT_EQ(*mode->StartingEquip()->PurchasedSlots().Find(SlotType::Card), (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(root.FindStartingEquip(data.StartingEquip), mode->StartingEquip());
    EXPECT_EQ(root.FindStartingEquip(village.data.Add<Meta::Resources::StartingEquip>("Other")), nullptr);

    // Shop items of the set: a bulk item changes nothing, a slot's own item buys that slot once.
    auto& group = data.StartingEquip->Slots[0];
    const auto bulk = village.data.Add<Common::Resources::PurchasableItemData>("SlotsBulk");
    const auto single = village.data.Add<Common::Resources::PurchasableItemData>("SlotOne");
    group.BuyItems = {bulk};
    group.Slots[1].price = single;
    struct Case {
        std::shared_ptr<Common::Resources::PurchasableItemData> item;
        bool answer;
        std::vector<std::int32_t> bought;
    };
    // The rows build on each other, so the single item works once and is refused the second time.
    // The null row matters because the other slots have no price item, and a missing item must not
    // match them.
    for (const auto& c : {Case{bulk, true, {3, 2}}, Case{single, true, {3, 2, 1}}, Case{single, false, {3, 2, 1}},
                          Case{village.data.Add<Common::Resources::PurchasableItemData>("Stranger"), false, {3, 2, 1}},
                          Case{nullptr, false, {3, 2, 1}}}) {
        EXPECT_EQ(root.OnPurchaseStartingEquipSlot(c.item), c.answer) << (c.item ? c.item->Name() : "none");
        EXPECT_EQ(*mode->StartingEquip()->PurchasedSlots().Find(SlotType::Card), c.bought);
    }
    group.BuyItems = {};
    group.Slots[1].price = nullptr;
}

// The run is left to the village, since another end would clear the deck and the room counter that
// the saved profile is meant to bring back.
TEST_F(DragonHeartFixture, ASavedProfileKeepsTheModeWithItsRun)
{
    ASSERT_TRUE(Refresh());
    Finish(Raid::ELeave::ToVillage, 3, 700);
    ASSERT_EQ(Claim(0), 1);
    mode->StartingEquip()->BuySlot(SlotType::Card, 2);
    village.Step();

    const auto loaded = village.Reload();
    ASSERT_NE(loaded, nullptr);
    const auto heart = loaded->Root()->DragonHeart();
    ASSERT_NE(heart, nullptr);
    // The loaded mode points to the same content object and to the environment of its own new
    // root, not to that of the first village.
    EXPECT_EQ(heart->Data(), village.data.MetaRoot->DragonHeart);
    EXPECT_EQ(heart->Environment(), loaded->Root()->Environment());
    ASSERT_NE(heart->State(), nullptr);
    // The fingerprint has to survive saving, because a finished raid is counted only if it carries
    // the fingerprint of the current group.
    EXPECT_EQ(heart->FingerPrint(), mode->FingerPrint());
    EXPECT_EQ(heart->State()->State().Seed, 99);
    EXPECT_EQ(heart->State()->TakenRewards(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(heart->State()->BestScore(), 700u);
    EXPECT_EQ(heart->State()->EncounterCounter(), 3);
    ASSERT_EQ(heart->State()->Cards().size(), 1u);
    EXPECT_EQ(heart->State()->Cards()[0]->Item, village.data.MetaRoot->AllCards[0]->Item);
    EXPECT_EQ(heart->State()->Cards()[0]->Upgrade, 1);
    // The list holds bought slots alone; the two free ones are not in it.
    EXPECT_EQ(*heart->StartingEquip()->PurchasedSlots().Find(SlotType::Card), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(heart->GetType().FullName(), "Vorlenmark.Meta.DragonHeart");
}

TEST_F(DragonHeartFixture, SeasonsPickTheirLevelAndRoomsByIndex)
{
    struct Case {
        std::int32_t season;
        std::size_t level;
    };
    // With two levels, 4 gives 0 and 7 gives 1. Season -1 must give 1 as well, though -1 % 2 is -1
    // in C++ and would be no valid index. The room list has a single entry, so each season gets
    // that one.
    for (const auto& c : {Case{0, 0}, Case{1, 1}, Case{4, 0}, Case{7, 1}, Case{-1, 1}}) {
        EXPECT_EQ(data.SelectLevel(c.season), data.SeasonedLevels[c.level]) << c.season;
        EXPECT_EQ(data.GetSeasonParams(c.season), &data.Seasons[0]) << c.season;
    }
    // Content without levels or seasons gives null and a problem line for each, instead of taking
    // a remainder by zero.
    Meta::Resources::DragonHeart empty;
    EXPECT_EQ(empty.SelectLevel(3), nullptr);
    EXPECT_EQ(empty.GetSeasonParams(3), nullptr);
    EXPECT_EQ(MetaTest::ProblemLines(), (std::vector<std::string>{"Dragon heart has no levels (season=3)",
                                                                  "Dragon heart has no seasons (season=3)"}));
}

// Reads the two fields and writes them back. The final comparison covers the whole object, so a
// renamed, missing or extra key in the output fails, and the negative seed shows that the sign is
// kept.
TEST(DragonHeartJson, TheGroupStateReadsTheServersNames)
{
    const auto json = nlohmann::json::parse(R"({"SeasonIdx":6,"Seed":-3})");
    const auto state = Meta::LiveOpsJson::DragonHeartGroupStateFromJson(json);
    EXPECT_EQ(state.SeasonIdx, 6);
    EXPECT_EQ(state.Seed, -3);
    EXPECT_EQ(Meta::LiveOpsJson::ToJson(state), json);
}

} // namespace
