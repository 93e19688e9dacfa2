// The live-ops framework over a small mode of the tests' own: the refresh machine, the states and
// their dungeons, league placement, the deck helpers and the exchange records.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Meta/Logic/LiveOps/LiveOpsJson.h"
#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Cryptography/Crc64.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace LiveOpsTest {

using Meta::LiveOpsMode;
using Meta::LiveOpsState;
using Reason = Meta::LiveOpsMode::EUpdateReason;

// Adds just a counter to the participants state. Group::RefreshState raises it, so a test can see
// that a state was refreshed, and how often, without looking at participant data.
class State final : public Meta::LiveOpsStateParticipants {
    SYS_OBJECT(State)

public:
    explicit State(Sys::Blank b) noexcept : LiveOpsStateParticipants(b) {}
    State(Tidewell::IWorld& world, std::string groupUid, std::int32_t seed)
        : LiveOpsStateParticipants(world, std::move(groupUid), seed, nullptr)
    {
    }
    std::int32_t refreshes = 0;
};

class Mode final : public Meta::LiveOpsMode {
    SYS_OBJECT(Mode)

public:
    explicit Mode(Sys::Blank b) noexcept : LiveOpsMode(b) {}
    explicit Mode(Tidewell::IWorld& world) : LiveOpsMode(world) {}

    Raid::Resources::EDungeonKind Kind() const override { return Raid::Resources::EDungeonKind::DailyDungeon; }

    // Hands RefreshInternal the two state slots of this mode and a Group built for this one call.
    // The group lives on the stack, so nothing may keep a pointer to it after the return. The
    // finished flag travels beside the group, because the group itself answers just its uid and
    // its season.
    bool Refresh(const std::string& groupUid, bool isFinished, std::int32_t seasonIdx = 1)
    {
        Group group(*World(), groupUid, seasonIdx);
        return RefreshInternal<State>(current, previous, isFinished, group);
    }

    void Bind(std::shared_ptr<Meta::IVillageEnvironment> env) { BindEnvironment(std::move(env)); }

    // Public so that tests can compare the objects by address: a state that moves from current to
    // previous stays the same object, while a fresh state for the same uid is another one.
    std::shared_ptr<State> current;
    std::shared_ptr<State> previous;

private:
    // Adapter through which the refresh machine learns the uid and season, makes a state when it
    // needs one and refreshes the one it has chosen. Which slot a state ends up in is decided by
    // RefreshInternal, not here.
    struct Group final : IGroupState<State> {
        Group(Tidewell::IWorld& world, std::string uid, std::int32_t season) : world(world), uid(std::move(uid)), season(season) {}
        // The seed is the same for each state, so two states of one uid agree in both uid and
        // seed. The machine test therefore recognises a replacement by its address.
        std::shared_ptr<State> CreateState() override { return Tidewell::MakeObject<State>(world, uid, 5); }
        void RefreshState(State& state) override { ++state.refreshes; }
        std::int32_t SeasonIdx() const override { return season; }
        const std::string& GroupUid() const override { return uid; }
        Tidewell::IWorld& world;
        std::string uid;
        std::int32_t season;
    };
};

} // namespace LiveOpsTest

SYS_DEFINE_TYPE(LiveOpsTest::State, "LiveOpsTest.State")
{
    t.Module("Meta.Logic.Tests").Base<Meta::LiveOpsStateParticipants>();
}
SYS_DEFINE_TYPE(LiveOpsTest::Mode, "LiveOpsTest.Mode")
{
    t.Module("Meta.Logic.Tests").Base<Meta::LiveOpsMode>();
}

namespace {

using namespace LiveOpsTest;
using Meta::LiveOpsModeUpdatedEvent;
using DeckItem = Meta::LiveOpsMode::DeckItem;
using Promote = Meta::LiveOpsState::EPromote;

struct LiveOpsFramework : ::testing::Test {
    LiveOpsFramework()
    {
        mode = Tidewell::MakeObject<Mode>(*village.Root().World());
        // Closes the step in which the mode was made, so the events a test reads after its own
        // step come from its own calls.
        village.Step();
    }

    // Runs one refresh and answers its single event's reason.
    Reason RefreshReason(const std::string& uid, bool finished)
    {
        // Season 4 differs from the default of 1 in Mode::Refresh, so the SeasonIdx check below
        // can pass only if the group's season really reaches the event.
        EXPECT_TRUE(mode->Refresh(uid, finished, 4));
        village.Step();
        const auto events = village.Events<LiveOpsModeUpdatedEvent>();
        EXPECT_EQ(events.size(), 1u);
        // EXPECT lets the function run on, and gtest's ASSERT macros cannot be used in a function
        // that returns a value, so this test guards events[0] by hand. None is a reason no caller
        // expects, so the caller's own comparison fails as well.
        if (events.size() != 1)
            return Reason::None;
        EXPECT_EQ(events[0]->Target, mode);
        EXPECT_EQ(events[0]->Kind, Raid::Resources::EDungeonKind::DailyDungeon);
        EXPECT_EQ(events[0]->SeasonIdx, 4);
        return events[0]->Reason;
    }

    MetaTest::MetaWorld village;
    std::shared_ptr<Mode> mode;
};

// One long sequence: each step starts from the slots the step before left behind, so steps cannot
// be reordered or removed without changing the expected reasons and the refresh counts that
// follow.
TEST_F(LiveOpsFramework, RefreshMachineMovesStatesWithOneEventEach)
{
    // No state: a running group becomes current.
    EXPECT_EQ(RefreshReason("g1", false), Reason::Started);
    // The extra handle keeps the first state alive after the mode lets go of it, so the later
    // address comparisons and the IsDestroyed check have a valid object to look at.
    const auto g1 = mode->current;
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->GroupUid(), "g1");
    EXPECT_EQ(g1->refreshes, 1);
    EXPECT_EQ(mode->previous, nullptr);

    // The same group again: the state is refreshed in place; the mode itself does not change.
    EXPECT_FALSE(mode->IsDirty());
    mode->Refresh("g1", false, 4);
    EXPECT_FALSE(mode->IsDirty());
    // The direct refresh above is not read for events. Without a step of its own, its event would
    // fall into the same step as that of the next RefreshReason, which insists on exactly one.
    village.Step();
    EXPECT_EQ(mode->current, g1);
    EXPECT_EQ(g1->refreshes, 2);
    EXPECT_EQ(RefreshReason("g1", false), Reason::Updated);

    // The group ends: it becomes previous, refreshed once more.
    EXPECT_EQ(RefreshReason("g1", true), Reason::Finished);
    EXPECT_EQ(mode->current, nullptr);
    EXPECT_EQ(mode->previous, g1);
    // The count runs 1 for the start, 2 for the direct refresh, 3 for the reported update and 4
    // for the finish, so moving to previous costs one refresh and not two.
    EXPECT_EQ(g1->refreshes, 4);

    // A second finished report of that group makes a fresh current state and clears previous.
    EXPECT_EQ(RefreshReason("g1", true), Reason::Finished);
    ASSERT_NE(mode->current, nullptr);
    EXPECT_NE(mode->current, g1);
    EXPECT_EQ(mode->previous, nullptr);
    // Neither slot holds the old state any more, yet being dropped by the mode is not the same as
    // being destroyed: no Destroy call was made on it.
    EXPECT_FALSE(g1->IsDestroyed());

    // Another group while one is current: the old one becomes previous.
    const auto again = mode->current;
    EXPECT_EQ(RefreshReason("g2", false), Reason::Started);
    EXPECT_EQ(mode->current->GroupUid(), "g2");
    EXPECT_EQ(mode->previous, again);
    const auto g2 = mode->current;
    // A finished report moves a state to previous only if its group is the current one. This group
    // is unknown, so although it is already over it gets a fresh current state, and the running g2
    // is pushed to previous.
    EXPECT_EQ(RefreshReason("g3", true), Reason::Finished);
    EXPECT_EQ(mode->current->GroupUid(), "g3");
    EXPECT_EQ(mode->previous, g2);
}

TEST_F(LiveOpsFramework, StatesCarryTheirFingerPrintAndSeededDungeon)
{
    using Platform::Security::Cryptography::Crc64Iso;
    const std::string uid = "group/17";
    const auto state = Tidewell::MakeObject<State>(*village.Root().World(), uid, 12345);
    // The fingerprint covers the bytes of the uid and nothing else, without a terminating zero.
    // The seed has no part in it.
    EXPECT_EQ(state->FingerPrint(), Crc64Iso::Compute(std::span(reinterpret_cast<const std::uint8_t*>(uid.data()), uid.size())));
    EXPECT_EQ(Meta::LiveOpsStateBase::FingerPrintOf(""), 0u);
    // A literal pins the variant of the checksum. The comparison above cannot do that, since its
    // expected side is computed with Crc64Iso and would change along with it.
    EXPECT_EQ(Meta::LiveOpsStateBase::FingerPrintOf("123456789"), 0xB95A56C775A41001ull);
    // The dungeon is not seeded with the state's seed itself but with the first number drawn from
    // a generator started on 12345.
    EXPECT_EQ(state->DungeonSeed(), Sys::Random(12345).Next());
    ASSERT_NE(state->Dungeon(), nullptr);

    state->Destroy();
    // Destroying the state takes its dungeon along, but the state goes on answering the pointer,
    // which is why it can still be dereferenced here.
    EXPECT_TRUE(state->Dungeon()->IsDestroyed());
}

TEST_F(LiveOpsFramework, SeasonToggleTakesTheRecordWhole)
{
    // Filled by position with values that all differ, so a field that was lost or swapped on the
    // way into the mode would break the comparison below.
    LiveOpsMode::SeasonInfoBrief info{LiveOpsMode::ESeasonState::Testing, 900, 3, 600, 42, 7};
    mode->ToggleSeasonInfo(info);
    // The season record belongs to the mode itself, so the mode turns dirty, unlike in a refresh
    // of the same group, which touches the state alone.
    EXPECT_TRUE(mode->IsDirty());
    village.Step();
    EXPECT_EQ(mode->SeasonInfo(), info);
    const auto events = village.Events<Meta::LiveOpsSeasonUpdatedEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->Target, mode);
    EXPECT_EQ(events[0]->Kind, Raid::Resources::EDungeonKind::DailyDungeon);

    EXPECT_FALSE(mode->TutorialShowed());
    mode->SetTutorialShowed();
    EXPECT_TRUE(mode->TutorialShowed());
}

TEST(LiveOpsSeason, CanJoinOnlyActiveOrTestingForTheAdmin)
{
    using S = LiveOpsMode::ESeasonState;
    struct Case {
        S state;
        bool user;
        bool admin;
    };
    // Each row gives the answer for a normal user and then for an admin. Being an admin changes
    // the answer for Testing alone: it does not open a disabled or inactive season.
    for (const auto& c : {Case{S::Disabled, false, false}, Case{S::Inactive, false, false}, Case{S::Active, true, true},
                          Case{S::Testing, false, true}}) {
        LiveOpsMode::SeasonInfoBrief info;
        info.State = c.state;
        EXPECT_EQ(info.CanJoin(false), c.user) << static_cast<int>(c.state);
        EXPECT_EQ(info.CanJoin(true), c.admin) << static_cast<int>(c.state);
    }
}

TEST(LiveOpsParticipants, ScoresClampAtZeroAndRecordsCompareByValue)
{
    using Scored = LiveOpsState::ParticipantInfoScored;
    struct Case {
        std::uint32_t score;
        std::int32_t delta;
        std::uint32_t expected;
    };
    // 5 - 10 would be -5 and stops at 0. 0x7FFFFFFF + 1 no longer fits a signed 32-bit value, and
    // the expected answer is 0 as well, not the unsigned 0x80000000.
    for (const auto& c : {Case{5, -10, 0}, Case{5, 3, 8}, Case{0, 0, 0}, Case{0x7FFFFFFF, 1, 0}, Case{10, -10, 0}})
        EXPECT_EQ(Scored::AddScoreStatic(c.score, c.delta), c.expected) << c.score << " " << c.delta;

    LiveOpsState::ParticipantInfo a;
    a.Nickname = "Ann";
    a.Level = 3;
    a.Flags = LiveOpsState::EFlags::Premium;
    a.Customization = {1, 2};
    a.Score = 7;
    a.Rooms = 2;
    a.Deck = {DeckItem{"aa", 1}};
    LiveOpsState::ParticipantInfo b;
    b.CopyFrom(a);
    EXPECT_FALSE(b.Equals(a)); // CopyFrom leaves the deck and the rooms
    b.Deck = a.Deck;
    b.Rooms = 2;
    // With the deck and the rooms set by hand the records are equal, so CopyFrom must have brought
    // over the nickname, level, flags, customization and score.
    EXPECT_TRUE(b.Equals(a));
    b.Customization = {1, 3};
    EXPECT_FALSE(b.Equals(a));
    EXPECT_TRUE(a.IsPremium());
    EXPECT_FALSE(a.IsAdvancedPremium());
    // Lists are printed as their lengths: customization=2 stands for the two entries {1, 2} and
    // deck=1 for the single card. The nickname is left out of the text.
    EXPECT_EQ(a.ToString(), "level=3 flags=Premium customization=2 time=0 score=7 deck=1 rooms=2 finished=False");
}

TEST(LiveOpsPlacement, PlacesTiesThenPromotionAndDemotion)
{
    using Info = std::uint32_t; // the score
    using Place = LiveOpsState::PlayerPlaceInfo<Info>;
    // Given in falling score order. DistributePlayers is expected to answer the players in this
    // order, with places counted down from the front.
    const std::vector<std::pair<std::string, Info>> players{{"a", 5}, {"b", 5}, {"c", 3}, {"d", 2}, {"e", 1}};
    std::vector<std::string> calls;
    // The increment is what a player adds to the place of the one before. The first has no
    // predecessor and adds 1, b ties with a and adds 0, the rest add 1 each: 1, 1, 2, 3, 4.
    const LiveOpsState::GetIncrementCallback<Info> increment = [](const Info& info, const Info* prev) {
        return prev && *prev == info ? 0 : 1;
    };
    const LiveOpsState::CanPromoteCallback<Info> promote = [&](const Place& info, const Place*, std::int32_t up,
                                                               std::uint32_t quota) {
        calls.push_back("up " + info.UserId);
        return static_cast<std::uint32_t>(up) < quota;
    };
    // Asking for Stay keeps a player who was just promoted from being demoted too, which matters
    // when the two quotas together exceed the group.
    const LiveOpsState::CanDemoteCallback<Info> demote = [&](const Place& info, const Place*, std::int32_t down,
                                                             std::uint32_t quota) {
        calls.push_back("down " + info.UserId);
        return info.Promote == Promote::Stay && static_cast<std::uint32_t>(down) < quota;
    };

    const auto placed = LiveOpsState::DistributePlayers<Info>(players, 1, 2, increment, promote, demote);
    std::vector<std::int32_t> places;
    std::vector<Promote> promotes;
    for (const auto& p : placed) {
        places.push_back(p.Place);
        promotes.push_back(p.Promote);
    }
    EXPECT_EQ(places, (std::vector<std::int32_t>{1, 1, 2, 3, 4}));
    EXPECT_EQ(promotes, (std::vector<Promote>{Promote::Up, Promote::Stay, Promote::Stay, Promote::Down, Promote::Down}));
    // Promotion walks from the top and stops at the first refusal: a takes the quota of 1, b is
    // refused, c is never asked. Demotion walks from the bottom in the same way: e and d fill the
    // quota of 2 and c is refused.
    EXPECT_EQ(calls, (std::vector<std::string>{"up a", "up b", "down e", "down d", "down c"}));

    // Without an increment every player has a place of their own; an empty list calls nothing.
    EXPECT_EQ(LiveOpsState::DistributePlayers<Info>(players, 0, 0, {}, {}, {}).back().Place, 5);
    calls.clear();
    EXPECT_TRUE(LiveOpsState::DistributePlayers<Info>({}, 1, 1, increment, promote, demote).empty());
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(LiveOpsState::GetPromotion(3, 4), Promote::Up);
    EXPECT_EQ(LiveOpsState::GetPromotion(3, 2), Promote::Down);
    EXPECT_EQ(LiveOpsState::GetPromotion(3, 3), Promote::Stay);
}

TEST(LiveOpsDeck, IdsAndDuplicates)
{
    const Sys::Array<DeckItem> deck{{"aa", 1}, {"bb", 2}};
    const Sys::Array<DeckItem> swapped{{"bb", 2}, {"aa", 1}};
    // The span only points into the array, so the array has to live as long as the span is used. A
    // temporary passed straight into a comparison lasts until that full expression ends.
    const auto span = [](const Sys::Array<DeckItem>& d) { return std::span<const DeckItem>(d.data(), d.size()); };
    EXPECT_EQ(LiveOpsMode::CalculateDeckId(std::span<const DeckItem>()), 0u);
    EXPECT_EQ(LiveOpsMode::CalculateDeckId(span(deck)), 0x4ae0fb8eu); // CRC-32 of "aa1bb2"
    // The same two cards in the other order give another id, so a deck must be kept in order for
    // its id to stay the same.
    EXPECT_EQ(LiveOpsMode::CalculateDeckId(span(swapped)), 0x2903e03eu);
    EXPECT_TRUE(DeckItem::AreEqual(span(deck), span(deck)));
    EXPECT_FALSE(DeckItem::AreEqual(span(deck), span(swapped)));
    EXPECT_FALSE(DeckItem::AreEqual(span(deck), {}));

    EXPECT_TRUE(DeckItem::AreEqual(span(LiveOpsMode::CheckForDuplicates(deck)), span(deck)));
    // A repeated guid keeps its first position but takes the last upgrade: aa stays in front and
    // goes from 1 to 4. The second entry does not come back at all.
    const Sys::Array<DeckItem> doubled{{"aa", 1}, {"", 9}, {"bb", 2}, {"aa", 4}};
    EXPECT_TRUE(DeckItem::AreEqual(span(LiveOpsMode::CheckForDuplicates(doubled)), span(Sys::Array<DeckItem>{{"aa", 4}, {"bb", 2}})));

    EXPECT_EQ(LiveOpsMode::ConvertUIDForShow(""), "");
    EXPECT_EQ(LiveOpsMode::ConvertUIDForShow("user-only"), "");
    EXPECT_EQ(LiveOpsMode::ConvertUIDForShow("ab12/3x4"), "MTIvMzQ=");
}

TEST(LiveOpsDeck, ServerDecksResolveToRaidItemsKeepingTheFirstOfATwin)
{
    MetaTest::MetaWorld village;
    const auto& data = *village.data.MetaRoot;
    const auto card = data.AllCards[0];
    const auto relic = data.AllRelics[0];
    const auto guid = [](const auto& item) { return item->Guid().ToString("N"); };
    // Five entries leave two. The text that is no guid and the well-formed guid that matches no
    // item are skipped without an error. The card's second entry is ignored, so 2 wins over 5, the
    // reverse of CheckForDuplicates, where the later upgrade wins.
    const Sys::Array<DeckItem> deck{{guid(card), 2}, {"not a guid", 1}, {guid(relic), 1},
                                    {"0123456789abcdef0123456789abcdef", 3}, {guid(card), 5}};
    const auto items = LiveOpsMode::ConvertDeckItemsToRarityItems(std::span(deck.data(), deck.size()), data, nullptr);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.GetValueOrDefault(card->Item), 2u);
    EXPECT_EQ(items.GetValueOrDefault(relic->Item), 1u);
}

TEST(LiveOpsDeck, PreparedDecksHoldResearchedItemsHighestFirst)
{
    MetaTest::MetaWorld village;
    auto& root = village.Root();
    const auto& m = *village.data.MetaRoot;
    root.UpgradeItemToLevel({Common::Resources::CurrencyEntry(Common::Resources::ECurrency::TokenCard, m.AllCards[0]), 1, {}});
    root.UpgradeItemToLevel({Common::Resources::CurrencyEntry(Common::Resources::ECurrency::TokenRelic, m.AllRelics[0]), 3, {}});
    const auto mode = Tidewell::MakeObject<Mode>(*root.World());
    // PrepareDeck reads the buildings through the village view the mode is bound to.
    mode->Bind(root.Environment());
    // The second card was never upgraded and falls out. The relic stands last here but comes first
    // in the result, because its upgrade is higher.
    const std::vector<std::shared_ptr<Raid::Resources::RarityItem>> items{m.AllCards[0]->Item, m.AllCards[1]->Item,
                                                                          m.AllRelics[0]->Item};
    const auto deck = mode->PrepareDeck(items);
    ASSERT_EQ(deck.size(), 2u);
    EXPECT_EQ(deck[0].first, m.AllRelics[0]->Item);
    // The deck counts upgrades from 0, one less than the item's level: the relic at level 3 gives
    // 2 and the card at level 1 gives 0.
    EXPECT_EQ(deck[0].second, 2u);
    EXPECT_EQ(deck[1].first, m.AllCards[0]->Item);
    EXPECT_EQ(deck[1].second, 0u);
    EXPECT_EQ(LiveOpsMode::ConvertDeck(deck)[0].Guid, m.AllRelics[0]->Item->Guid().ToString("N"));
}

TEST(LiveOpsJson, ExchangeRecordsUseTheServersNames)
{
    using nlohmann::json;
    // Collects the member names in sorted order, so a name list written out by hand below has to
    // be alphabetical too. Lists built through the with helper are sorted there.
    const auto keys = [](const json& j) {
        std::vector<std::string> names;
        for (const auto& [key, value] : j.items())
            names.push_back(key);
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    LiveOpsState::ParticipantInfoBase base;
    LiveOpsState::ParticipantInfoDeckable deckable;
    LiveOpsState::ParticipantInfoScored scored;
    LiveOpsState::ParticipantInfoScoredWithDeck scoredDeck;
    LiveOpsState::ParticipantInfo full;
    const Names baseNames{"Customization", "Flags", "Level", "Nickname"};
    const auto with = [&](Names more) {
        more.insert(more.end(), baseNames.begin(), baseNames.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    struct Case {
        json record;
        Names names;
    };
    for (const auto& c : {Case{Meta::LiveOpsJson::ToJson(LiveOpsMode::SeasonInfoBrief{}),
                               {"Current", "EndTime", "RotationTime", "Seed", "State", "Version"}},
                          Case{Meta::LiveOpsJson::ToJson(DeckItem{}), {"Guid", "Upgrade"}},
                          Case{Meta::LiveOpsJson::ToJson(Meta::DragonHeartState::GroupState{}), {"SeasonIdx", "Seed"}},
                          Case{Meta::LiveOpsJson::ToJson(base), baseNames},
                          Case{Meta::LiveOpsJson::ToJson(deckable), with({"Deck"})},
                          Case{Meta::LiveOpsJson::ToJson(scored), with({"Score", "TimeSpent"})},
                          Case{Meta::LiveOpsJson::ToJson(scoredDeck), with({"Deck", "Score", "TimeSpent"})},
                          Case{Meta::LiveOpsJson::ToJson(full), with({"Deck", "IsFinished", "Rooms", "Score", "TimeSpent"})}})
        EXPECT_EQ(keys(c.record), c.names) << c.record.dump();

    const auto read = json::parse(R"({"Nickname":"Bo","Level":4,"Flags":9,"Customization":[3,4],"TimeSpent":60,
        "Score":12,"Deck":[{"Guid":"aa","Upgrade":2}],"IsFinished":true,"Rooms":5})");
    Meta::LiveOpsJson::FromJson(read, full);
    // The text holds all nine members that a full record writes. One that was not read would come
    // back with its default and one that was not written would be missing, and either breaks the
    // equality.
    EXPECT_EQ(Meta::LiveOpsJson::ToJson(full), read);
    EXPECT_TRUE(full.IsAdvancedPremium());

    // Members left out of the text are no error, so a partial record can be read. A member of the
    // wrong type is one, as the next block shows.
    const auto season = Meta::LiveOpsJson::SeasonInfoFromJson(json::parse(R"({"State":2,"EndTime":99,"Version":3})"));
    EXPECT_EQ(season.State, LiveOpsMode::ESeasonState::Active);
    EXPECT_EQ(season.EndTime, 99);
    EXPECT_EQ(season.Version, 3);
    try {
        Meta::LiveOpsJson::SeasonInfoFromJson(json::parse(R"({"Seed":"x"})"));
        ADD_FAILURE() << "a text seed was read";
    } catch (const Sys::FormatException& e) {
        // The message has to name the offending member, so that a bad server answer can be traced
        // to its field.
        EXPECT_NE(std::string(e.what()).find("'Seed'"), std::string::npos) << e.what();
    }
}

} // namespace
