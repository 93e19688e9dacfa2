/*
 * Checks how a level's rooms, corridors, passages and encounters behave, then how its path search
 * walks. Small hand-written levels pin exact results; seeded random ones are then held against
 * Raid::AStar::FindPath, comparing the way itself, its cost and, on the smaller levels, the order
 * in which rooms are put to the rule. Levels come from RaidWorld::BuildLevel, often through Graph,
 * which lets a test name a room by the index used in its corridor list. Both suite names are
 * aliases of one fixture, so the setup is the same and just the reported name differs. The queue
 * test at the end needs no world.
 */
#include "Raid/Logic/Level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Resources/TokenRewards.h"
#include "Raid/Logic/Level/LevelBuilder.h"
#include "Raid/Logic/Player/PlayerFixture.h"

namespace {

using Raid::LocationPtr;
using Raid::Resources::ELocation;
using RaidWorld::LevelShape;

using LevelModel = PlayerTest::PlayerFixture;
using Pathfinder = PlayerTest::PlayerFixture;

// A level of `count` bare rooms joined by the corridors.
struct Graph {
    // Each corridor is a pair of indices into the `count` rooms, so both numbers must be below
    // `count`. The order of the list matters: it decides the order of a room's links, and through
    // that which of two equally long ways is found.
    Graph(Tidewell::IWorld& world, std::size_t count, std::vector<std::pair<std::size_t, std::size_t>> corridors)
    {
        LevelShape shape;
        shape.rooms.resize(count);
        shape.corridors = std::move(corridors);
        level = RaidWorld::BuildLevel(world, shape);
        // A copy of the level's own list, in the same order, so rooms[i] is the room the corridor
        // pairs call i.
        rooms.assign(level->Locations().begin(), level->Locations().end());
    }

    // Refers into the level, so the result is for use while this Graph is alive.
    const Raid::Pathfinder& Paths() const { return *level->Pathfinder(); }

    std::vector<LocationPtr> rooms;
    // Keeps the level, and with it the pathfinder that Paths() hands out, alive for as long as the
    // rooms are in use.
    std::shared_ptr<Raid::Level> level;
};

TEST_F(LevelModel, VisitBitsAreSharedModuloThirtyTwoAndOnlyFirstVisitsCount)
{
    std::vector<std::shared_ptr<Raid::Player>> players;
    // 33 is the smallest number that makes two players share a bit: players 0 and 32, as 32 % 32 =
    // 0.
    for (int i = 0; i < 33; ++i)
        players.push_back(Make());
    auto room = Tidewell::MakeObject<Raid::Location>(world(), 5);

    EXPECT_TRUE(room->Enter(players[0]));
    EXPECT_FALSE(room->Enter(players[0]));
    EXPECT_EQ(room->Players().size(), 2u); // a returning visitor is still added
    // Player 32 has not entered yet, but player 0 has already set the bit they share. For the same
    // reason the Enter below does not count as a first visit, while player 1, with a bit of its
    // own, is still unvisited.
    EXPECT_TRUE(room->IsVisited(*players[32]));
    EXPECT_FALSE(room->Enter(players[32]));
    EXPECT_FALSE(room->IsVisited(*players[1]));

    room->Leave(players[0]);
    // Three entries stood here, player 0 twice and player 32 once. Leave takes out a single entry,
    // so one for player 0 remains.
    EXPECT_EQ(room->Players().size(), 2u);
    EXPECT_TRUE(room->IsVisited(*players[0])); // leaving keeps the visit
}

TEST_F(LevelModel, ContentAndActivitiesStaySortedByKind)
{
    auto room = Tidewell::MakeObject<Raid::Location>(world(), 1);
    // Added in an order that differs from the expected one, so the check below fails if AddContent
    // merely appends.
    for (const ELocation kind : {ELocation::Debuff, ELocation::Start, ELocation::Buff})
        room->AddContent(Tidewell::MakeObject<Raid::TypedLocationObject>(world(), kind));
    std::vector<ELocation> kinds;
    for (const auto& obj : room->Content())
        kinds.push_back(obj->Type());
    EXPECT_EQ(kinds, (std::vector<ELocation>{ELocation::Start, ELocation::Buff, ELocation::Debuff}));
    EXPECT_TRUE(room->IsStart());

    auto altar = Tidewell::MakeObject<Raid::DragonAltarActivity>(world(), room, 1);
    auto camp = Tidewell::MakeObject<Raid::RestRoomActivity>(world(), room, 1);
    auto down = Tidewell::MakeObject<Raid::PassageRoomActivity>(world(), room, ELocation::PassageDown);
    room->AddActivity(altar);
    room->AddActivity(camp);
    room->AddActivity(down);
    // The exact reverse of the order of adding: the place comes from the activity's kind, not from
    // when it arrived.
    EXPECT_EQ(room->Activities(), (std::vector<std::shared_ptr<Raid::Activity>>{down, camp, altar}));
    // Last means last in the sorted list. The altar was added first, yet it is the answer.
    EXPECT_EQ(room->LastActivity(), altar);

    // The index counts in sorted order, so 1 is the Buff here, although it was added last.
    room->RemoveContentAt(1);
    EXPECT_EQ(room->Content().size(), 2u);
    // The PassageDown activity added above is no passage to GetPassage, since the room's content
    // holds none.
    EXPECT_EQ(room->GetPassage(true), nullptr);
}

TEST_F(LevelModel, ArrivalRoomsCorridorsAndPassages)
{
    // Each inner list is the content of one room, and neighbours in the outer list are joined. The
    // middle room stays empty, so it must turn up in neither list of passage rooms.
    const auto level =
        RaidWorld::BuildLevel(world(), LevelShape::Chain({{ELocation::Start, ELocation::PassageUp}, {}, {ELocation::PassageDown}}));
    const auto& rooms = level->Locations();

    // A start room that also holds an upward passage is offered twice.
    EXPECT_EQ(level->GetPassageLocations(false), (std::vector<LocationPtr>{rooms[0], rooms[0]}));
    EXPECT_EQ(level->GetPassageLocations(true), (std::vector<LocationPtr>{rooms[2]}));
    EXPECT_EQ(rooms[0]->GetPassage(false)->Type(), ELocation::PassageUp);
    EXPECT_EQ(rooms[2]->GetPassage(true)->Type(), ELocation::PassageDown);

    const auto corridors = level->Corridors();
    ASSERT_EQ(corridors.size(), 2u); // a chain of n rooms has n - 1
    EXPECT_EQ(corridors[0]->GetOther(*rooms[0]), rooms[1]);
    // Room 2 is at neither end of the corridor between rooms 0 and 1, so there is no other side to
    // return.
    EXPECT_EQ(corridors[0]->GetOther(*rooms[2]), nullptr);
    EXPECT_EQ(rooms[1]->LinkedLocations(), (std::vector<LocationPtr>{rooms[0], rooms[2]}));
}

TEST_F(LevelModel, AnUnvisitedRoomIsReachableNextToTheRoomOrAVisitedOne)
{
    const auto player = Make();
    const Graph graph(world(), 4, {{0, 1}, {1, 2}, {2, 3}});
    const auto& r = graph.rooms;
    const auto id = player->PlayerId();

    // The question is put to the room one wants to go to; the argument is the room the player
    // stands in.
    EXPECT_TRUE(r[1]->CanReach(r[0].get(), id));
    EXPECT_FALSE(r[2]->CanReach(r[0].get(), id));
    r[1]->MarkVisited(*player);
    EXPECT_TRUE(r[2]->CanReach(r[0].get(), id)); // two corridors away, through a known room
    // Room 3 has room 2 as its sole neighbour, and that is neither the player's room nor visited.
    // A visited room opens its direct neighbours and nothing beyond them.
    EXPECT_FALSE(r[3]->CanReach(r[0].get(), id));
}

TEST_F(LevelModel, FinalLevelAndEncountersLeft)
{
    const auto player = Make();
    const auto level = RaidWorld::BuildLevel(world(), LevelShape::Chain({{ELocation::Start}, {ELocation::Encounter}}));

    level->LeaveCost(Raid::Level::LeaveCostFinal);
    EXPECT_TRUE(level->IsFinal());
    // One below the constant is enough to make the level an ordinary one again.
    level->LeaveCost(Raid::Level::LeaveCostFinal - 1);
    EXPECT_FALSE(level->IsFinal());

    // An encounter room counts as left until the given player has visited it. The start room holds
    // no encounter and has no say.
    EXPECT_FALSE(level->EncounterLocationsEnded(player->PlayerId()));
    level->Locations()[1]->MarkVisited(*player);
    EXPECT_TRUE(level->EncounterLocationsEnded(player->PlayerId()));
    // Visits are kept per player, so the same level can be finished for one id and still open for
    // the next.
    EXPECT_FALSE(level->EncounterLocationsEnded(player->PlayerId() + 1));
    level->Locations()[1]->RemoveContentAt(0); // turned into its battle
    // This player never visited the room. The level is finished for them because no encounter
    // content remains.
    EXPECT_TRUE(level->EncounterLocationsEnded(player->PlayerId() + 1));
}

TEST_F(LevelModel, DestroyingALevelDestroysWhatItHoldsAndFreesIt)
{
    std::weak_ptr<Raid::Level> levelRef;
    std::weak_ptr<Raid::Location> roomRef;
    std::weak_ptr<Raid::Corridor> corridorRef;
    std::weak_ptr<Raid::Activity> activityRef;
    // Held strongly, unlike the others, so that its destroyed state can still be read after the
    // level is gone.
    std::shared_ptr<Raid::LocationObject> content;
    {
        // The inner block ends the life of `level` and `camp`. After it, the weak references stay
        // valid just if some other object still holds on to their targets.
        auto level = RaidWorld::BuildLevel(
            world(), LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}, {ELocation::PassageDown}}));
        const auto& room = level->Locations()[1];
        auto camp = Tidewell::MakeObject<Raid::RestRoomActivity>(world(), room, 1);
        room->AddActivity(camp);
        content = room->Content()[0];
        levelRef = level;
        roomRef = room;
        corridorRef = room->Links()[0];
        activityRef = camp;
        // Destroy marks the objects but does not take them away: the room, its link and the
        // activity are still read through `room` and `camp` on the next lines.
        level->Destroy();
        EXPECT_TRUE(room->IsDestroyed());
        EXPECT_TRUE(room->Links()[0]->IsDestroyed());
        EXPECT_TRUE(camp->IsDestroyed());
    }
    EXPECT_TRUE(content->IsDestroyed());
    // The checks for freed objects come after a world sync, so they promise nothing about the
    // moment before it.
    scene.world.Sync();
    // Rooms and their corridors refer to each other; the level lets both go.
    EXPECT_TRUE(levelRef.expired());
    EXPECT_TRUE(roomRef.expired());
    EXPECT_TRUE(corridorRef.expired());
    EXPECT_TRUE(activityRef.expired());
}

TEST_F(LevelModel, PassageKindsAndTheTwoEncounterForms)
{
    struct Case {
        Raid::Passage::EType type;
        ELocation location;
        bool isDown;
    };
    // The last two rows expect the same outcome: Immediate and the raw value 9 both give the
    // Unknown location and do not lead down.
    for (const Case c : {Case{Raid::Passage::EType::Up, ELocation::PassageUp, false},
                         Case{Raid::Passage::EType::Down, ELocation::PassageDown, true},
                         Case{Raid::Passage::EType::Immediate, ELocation::Unknown, false},
                         Case{static_cast<Raid::Passage::EType>(9), ELocation::Unknown, false}}) {
        auto room = Tidewell::MakeObject<Raid::Location>(world(), 0);
        const auto passage = Tidewell::MakeObject<Raid::Passage>(world(), c.type);
        room->AddContent(passage);
        EXPECT_EQ(passage->Type(), c.location);
        EXPECT_EQ(passage->IsDown(), c.isDown);
        EXPECT_EQ(room->GetPassage(c.isDown), passage); // a way out counts as not down
        EXPECT_EQ(room->GetPassage(!c.isDown), nullptr);
    }

    using Raid::Resources::EBattleKind;
    const auto tokens = Sys::MakeShared<Raid::Resources::TokenRewards>();
    // Made from battle kinds and tokens, an encounter starts without creatures and without a
    // rewards pack. The second form below takes a ready info and its creatures.
    const auto generated = Tidewell::MakeObject<Raid::Encounter>(
        world(), Sys::Array<EBattleKind>{EBattleKind::Normal, EBattleKind::Elite}, tokens);
    EXPECT_EQ(generated->Info().Tokens, tokens);
    EXPECT_EQ(generated->Info().RewardsPack, nullptr);
    EXPECT_TRUE(generated->Creatures().empty());
    EXPECT_EQ(generated->EncountersBefore(), 0);

    // A copy, so setting the pack on it leaves the first encounter's info as it was.
    Raid::EncounterInfo info = generated->Info();
    info.RewardsPack = Sys::MakeShared<Raid::Resources::RewardsPack>();
    const auto scripted = Tidewell::MakeObject<Raid::Encounter>(
        world(), info, Sys::Array<Raid::Resources::CreatureInfo>{Raid::Resources::CreatureInfo{}});
    EXPECT_EQ(scripted->Info().RewardsPack, info.RewardsPack);
    EXPECT_EQ(scripted->Info().Kinds, info.Kinds);
    EXPECT_EQ(scripted->Creatures().size(), 1u);
    // Clears the change mark left from creation. Without it IsDirty could be true before the
    // setter is even called, and the next check would say nothing about the setter.
    scene.world.Sync();
    scripted->EncountersBefore(0);
    EXPECT_FALSE(scripted->IsDirty()); // unchanged: not marked
    scripted->EncountersBefore(3);
    EXPECT_TRUE(scripted->IsDirty());
}

TEST_F(Pathfinder, WaysLengthsAndEstimates)
{
    const Graph chain(world(), 3, {{0, 1}, {1, 2}});
    const auto& c = chain.rooms;
    // The way is listed backwards, destination first, and includes both ends. It therefore has one
    // room more than the way has steps: three rooms here, against an estimate and a length of 2.
    EXPECT_EQ(chain.Paths().FindPath(*c[0], *c[2], nullptr), (std::vector<LocationPtr>{c[2], c[1], c[0]}));
    EXPECT_EQ(chain.Paths().EstimatePath(*c[0], *c[2], nullptr), 2.0f);
    EXPECT_EQ(chain.Paths().PathLength(*c[0], *c[2]), 2);
    EXPECT_EQ(chain.Paths().FindPath(*c[1], *c[1], nullptr), (std::vector<LocationPtr>{c[1]}));
    EXPECT_EQ(chain.Paths().EstimatePath(*c[1], *c[1], nullptr), 0.0f);
    EXPECT_EQ(chain.Paths().PathLength(*c[1], *c[1]), 0);

    // A room the rule refuses is never entered, even next to the start.
    const auto notMiddle = [&c](const Raid::Location& room) { return &room != c[1].get(); };
    EXPECT_TRUE(chain.Paths().FindPath(*c[0], *c[1], notMiddle).empty());
    EXPECT_TRUE(chain.Paths().FindPath(*c[0], *c[2], notMiddle).empty());
    // No way also gives 0, the same as the estimate from a room to itself, so a caller cannot tell
    // the two apart by this number. FindPath can: it returns an empty list for one and a single
    // room for the other.
    EXPECT_EQ(chain.Paths().EstimatePath(*c[0], *c[2], notMiddle), 0.0f);

    // Two parts no corridor joins.
    const Graph split(world(), 4, {{0, 1}, {2, 3}});
    // PathLength, unlike the estimate, marks a missing way with the largest value, so it compares
    // as longer than any real way. Adding to it would overflow.
    EXPECT_EQ(split.Paths().PathLength(*split.rooms[0], *split.rooms[3]), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(split.Paths().PathLength(*split.rooms[3], *split.rooms[2]), 1);
    EXPECT_TRUE(split.Paths().FindPath(*split.rooms[0], *split.rooms[3], nullptr).empty());

    const Graph single(world(), 1, {});
    EXPECT_EQ(single.Paths().PathLength(*single.rooms[0], *single.rooms[0]), 0);
}

// A room's index is its place among the rooms given, the first time it is given, skipping holes:
// the ways' lengths are read back by it. Enough rooms for the look-up to pass over others.
TEST_F(Pathfinder, ARoomsIndexIsItsFirstPlaceAndAStrangerHasNone)
{
    // A room from another level, which none of the pathfinders made below has been given.
    const Graph stranger(world(), 1, {});
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{40}}) {
        SCOPED_TRACE(count);
        const Graph graph(world(), count, {});
        std::vector<LocationPtr> given;
        // For 5 rooms the list becomes 0, hole, 1, 0 again, 2, 3, hole, 4. Room 4 stands at place
        // 7 but must get index 4, because neither holes nor repeats take up a number.
        for (std::size_t i = 0; i < count; ++i) {
            given.push_back(graph.rooms[i]);
            if (i % 3 == 0)
                given.push_back(nullptr);
            // Here i is at least 1, so i / 2 is below i and the room has already been given.
            if (i % 4 == 1)
                given.push_back(graph.rooms[i / 2]); // given again, later
        }
        Sys::Array<LocationPtr> rooms(given.size());
        std::copy(given.begin(), given.end(), rooms.begin());
        // Built straight from the prepared list, since the level's own pathfinder would see
        // neither holes nor repeats.
        const Raid::Pathfinder paths(rooms);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(paths.Find(*graph.rooms[i]), static_cast<std::int32_t>(i)) << i;
        // Also holds for a count of 0, where there is nothing to look through.
        EXPECT_EQ(paths.Find(*stranger.rooms[0]), -1);
    }
}

TEST_F(Pathfinder, AmongEqualWaysTheFirstLinkedIsTaken)
{
    // 0 joins 1 before 2; both lead to 3.
    const Graph first(world(), 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
    EXPECT_EQ(first.Paths().FindPath(*first.rooms[0], *first.rooms[3], nullptr),
              (std::vector<LocationPtr>{first.rooms[3], first.rooms[1], first.rooms[0]}));
    // The same four corridors with the first two swapped. The way now runs through room 2, so the
    // tie is settled by link order and not by room index.
    const Graph second(world(), 4, {{0, 2}, {0, 1}, {1, 3}, {2, 3}});
    EXPECT_EQ(second.Paths().FindPath(*second.rooms[0], *second.rooms[3], nullptr),
              (std::vector<LocationPtr>{second.rooms[3], second.rooms[2], second.rooms[0]}));
    // A longer way around a ring is not taken.
    const Graph ring(world(), 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}});
    // Through room 4 it is two corridors, through rooms 1 and 2 it would be three.
    EXPECT_EQ(ring.Paths().PathLength(*ring.rooms[0], *ring.rooms[3]), 2);
    EXPECT_EQ(ring.Paths().FindPath(*ring.rooms[0], *ring.rooms[3], nullptr).size(), 3u);
}

// The level's search walks as the general A* does with unit steps and a constant estimate: on
// random levels and rules, the same way (or none) between every two rooms, with the rule asked
// about the same rooms in the same order.
TEST_F(Pathfinder, TheWayIsTheGeneralSearchsOnRandomLevels)
{
    // The fixed seed gives the same levels on each run of a build, so a round named in a failure
    // can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const std::size_t count = 2 + random() % 9;
        std::vector<std::pair<std::size_t, std::size_t>> corridors;
        // Between none and 2 * count corridors. The ends are drawn independently, so a level may
        // fall into separate parts, repeat a corridor or join a room to itself.
        for (std::size_t i = 0, n = random() % (2 * count + 1); i < n; ++i)
            corridors.emplace_back(random() % count, random() % count);
        const Graph graph(world(), count, corridors);
        std::vector<bool> open(count);
        for (std::size_t i = 0; i < count; ++i)
            open[i] = random() % 4 != 0;
        // Finds the index by address in the test's own list and not through Pathfinder::Find,
        // which keeps the expected values independent of the code under test. A room not in the
        // list would yield `count`, one past the last valid index.
        const auto indexOf = [&graph](const Raid::Location& room) {
            const auto at = std::find_if(graph.rooms.begin(), graph.rooms.end(),
                                         [&room](const auto& r) { return r.get() == &room; });
            return static_cast<std::size_t>(at - graph.rooms.begin());
        };
        // Neighbours are kept in the order of the links. Sorting them would make the reference
        // search settle ties differently and the ways would no longer match.
        std::vector<std::vector<std::int32_t>> neighbours(count);
        for (std::size_t i = 0; i < count; ++i)
            for (const auto& linked : graph.rooms[i]->LinkedLocations())
                neighbours[i].push_back(static_cast<std::int32_t>(indexOf(*linked)));
        for (std::size_t src = 0; src < count; ++src) {
            // Every way from the room at once: the room counts of the ways found one by one.
            std::vector<std::int32_t> lengths;
            graph.Paths().WayLengths(*graph.rooms[src], [&open, &indexOf](const Raid::Location& room) {
                return static_cast<bool>(open[indexOf(room)]);
            }, lengths);
            ASSERT_EQ(lengths.size(), count);
            for (std::size_t dst = 0; dst < count; ++dst) {
                std::vector<std::size_t> asked;
                // Writes down each room it is asked about, so the order of the questions can be
                // compared as well as the answers.
                const auto rule = [&](const Raid::Location& room) {
                    asked.push_back(indexOf(room));
                    return static_cast<bool>(open[asked.back()]);
                };
                const auto found = graph.Paths().FindPath(*graph.rooms[src], *graph.rooms[dst], rule);
                const float estimate = graph.Paths().EstimatePath(*graph.rooms[src], *graph.rooms[dst], rule);
                // Holds the questions of both calls above, first those of FindPath, then those of
                // EstimatePath. The list is emptied next so that the reference search starts its
                // own record.
                const auto askedByLevel = asked;
                asked.clear();
                const auto reference = Raid::AStar::FindPath<std::int32_t>(
                    static_cast<std::int32_t>(src), static_cast<std::int32_t>(dst),
                    [&](std::int32_t node) -> const std::vector<std::int32_t>& {
                        return neighbours[static_cast<std::size_t>(node)];
                    },
                    [&](std::int32_t, std::int32_t next) {
                        // A negative cost tells the general search that the step is not allowed;
                        // each allowed step costs 1, so the total cost is the number of corridors
                        // walked.
                        return rule(*graph.rooms[static_cast<std::size_t>(next)]) ? 1.0 : -1.0;
                    },
                    [](std::int32_t) { return 1.0; });
                // Stays empty when the reference finds no way, which is also how FindPath reports
                // it.
                std::vector<LocationPtr> expected;
                if (reference)
                    for (const std::int32_t node : reference->Nodes())
                        expected.push_back(graph.rooms[static_cast<std::size_t>(node)]);
                EXPECT_EQ(found, expected) << src << " to " << dst;
                EXPECT_EQ(estimate, reference ? static_cast<float>(reference->TotalCost()) : 0.0f);
                // The level's search ran twice (the way, then the estimate).
                ASSERT_EQ(askedByLevel.size(), 2 * asked.size());
                // The first half belongs to FindPath. Taking it is valid because the assertion
                // above has made sure that at least asked.size() entries exist.
                EXPECT_EQ(std::vector<std::size_t>(askedByLevel.begin(), askedByLevel.begin() + asked.size()), asked);
                // The corridor counts filled when the level was made are those of the ways with
                // every room open (corridors join both ways).
                const auto unruled = graph.Paths().FindPath(*graph.rooms[src], *graph.rooms[dst], nullptr);
                // A way of n rooms has n - 1 corridors, so a room's way to itself, a single room,
                // gives 0.
                EXPECT_EQ(graph.Paths().PathLength(*graph.rooms[src], *graph.rooms[dst]),
                          unruled.empty() ? Raid::Pathfinder::Unreachable : static_cast<std::int32_t>(unruled.size() - 1))
                    << src << " to " << dst;
                // WayLengths counts rooms, not corridors: both ends are included and 0 means no
                // way. On a chain 0-1-2 the entry for room 2 is 3, where PathLength says 2.
                EXPECT_EQ(lengths[static_cast<std::size_t>(graph.Paths().Find(*graph.rooms[dst]))],
                          static_cast<std::int32_t>(found.size()))
                    << src << " to " << dst;
            }
        }
    }
}

// Levels far larger than a dungeon's, with more rooms or more corridor ends than a search keeps
// beside it, walk as the general search does too: the way (or none) and each room's way length,
// between sampled rooms, under a rule that closes some rooms.
TEST_F(Pathfinder, LargeLevelsWalkAsTheGeneralSearch)
{
    struct Case {
        std::size_t rooms;
        std::size_t extraCorridors; // beyond the chain that joins every room to the next
    };
    // Many corridor ends among few rooms; many rooms with many corridor ends.
    for (const Case c : {Case{60, 200}, Case{300, 120}, Case{520, 40}}) {
        SCOPED_TRACE(c.rooms);
        std::mt19937 random(static_cast<std::uint32_t>(c.rooms));
        std::vector<std::pair<std::size_t, std::size_t>> corridors;
        // The chain makes the whole level one piece, so a missing way can come just from the rooms
        // the rule closes.
        for (std::size_t i = 0; i + 1 < c.rooms; ++i)
            corridors.emplace_back(i, i + 1);
        // With the chain this makes 259, 419 and 559 corridors for the three cases, or 518, 838
        // and 1118 corridor ends.
        for (std::size_t i = 0; i < c.extraCorridors; ++i)
            corridors.emplace_back(random() % c.rooms, random() % c.rooms);
        const Graph graph(world(), c.rooms, corridors);
        std::vector<bool> open(c.rooms);
        for (std::size_t i = 0; i < c.rooms; ++i)
            open[i] = random() % 8 != 0;
        // Indices come from the pathfinder itself here. `open`, `neighbours` and the comparisons
        // below must all use this one numbering, or the two searches would walk different levels.
        const auto index = [&graph](const Raid::Location& room) {
            return static_cast<std::size_t>(graph.Paths().Find(room));
        };
        const auto rule = [&](const Raid::Location& room) { return static_cast<bool>(open[index(room)]); };
        std::vector<std::vector<std::int32_t>> neighbours(c.rooms);
        for (std::size_t i = 0; i < c.rooms; ++i)
            for (const auto& linked : graph.rooms[i]->LinkedLocations())
                neighbours[index(*graph.rooms[i])].push_back(static_cast<std::int32_t>(index(*linked)));
        // Twelve drawn pairs stand in for all of them, which would be 270400 for 520 rooms. Source
        // and destination may turn out to be the same room.
        for (int pair = 0; pair < 12; ++pair) {
            const auto& src = *graph.rooms[random() % c.rooms];
            const auto& dst = *graph.rooms[random() % c.rooms];
            const auto found = graph.Paths().FindPath(src, dst, rule);
            const auto reference = Raid::AStar::FindPath<std::int32_t>(
                static_cast<std::int32_t>(index(src)), static_cast<std::int32_t>(index(dst)),
                [&](std::int32_t node) -> const std::vector<std::int32_t>& {
                    return neighbours[static_cast<std::size_t>(node)];
                },
                [&](std::int32_t, std::int32_t next) { return open[static_cast<std::size_t>(next)] ? 1.0 : -1.0; },
                [](std::int32_t) { return 1.0; });
            // The reference answers in numbers and the level in rooms, so both ways are turned
            // into index lists before they are compared.
            std::vector<std::size_t> expected;
            if (reference)
                for (const std::int32_t node : reference->Nodes())
                    expected.push_back(static_cast<std::size_t>(node));
            std::vector<std::size_t> walked;
            for (const auto& room : found)
                walked.push_back(index(*room));
            EXPECT_EQ(walked, expected) << index(src) << " to " << index(dst);
            std::vector<std::int32_t> lengths;
            graph.Paths().WayLengths(src, rule, lengths);
            ASSERT_EQ(lengths.size(), c.rooms);
            // Room counts again: an empty way must go with an entry of 0.
            EXPECT_EQ(lengths[index(dst)], static_cast<std::int32_t>(found.size())) << index(src) << " to " << index(dst);
        }
    }
}

// The search's queue hands out the lowest priority first and, among equal ones, what came first,
// however the entries arrive and leave.
TEST(PathQueue, LowestPriorityFirstAndArrivalOrderAmongEquals)
{
    // The values spell out the expected order: the tens digit is the priority, the last digit the
    // order of arrival within it. The lone 0.5 entry carries 5.
    Raid::AStar::PriorityQueue<double, int> queue;
    EXPECT_TRUE(queue.IsEmpty());
    for (const auto& [priority, value] : std::vector<std::pair<double, int>>{
             {2.0, 20}, {1.0, 10}, {2.0, 21}, {0.5, 5}, {1.0, 11}, {2.0, 22}, {1.0, 12}})
        queue.Enqueue(priority, value);
    std::vector<int> out;
    // Takes out 5, 10, 11 and 12, leaving the three entries of priority 2 waiting.
    for (int i = 0; i < 4; ++i)
        out.push_back(queue.Dequeue());
    // Later arrivals slot in by priority, behind the equal ones already waiting.
    queue.Enqueue(2.0, 23);
    // Ahead of all that still waits, yet it comes out fifth, because four entries had already left
    // when it arrived.
    queue.Enqueue(0.0, 0);
    queue.Enqueue(1.0, 13);
    while (!queue.IsEmpty())
        out.push_back(queue.Dequeue());
    EXPECT_EQ(out, (std::vector<int>{5, 10, 11, 12, 0, 13, 20, 21, 22, 23}));
}

} // namespace
