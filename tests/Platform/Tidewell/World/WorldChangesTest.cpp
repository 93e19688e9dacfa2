/*
 * Fills sets of change records and reads them back through the overall index, the views by kind,
 * the iterators, the block walk and the untyped list. The tests watch which records keep an object
 * or event alive, mostly through shared pointer counts, and what remains after a clear when the
 * same records are taken again. Each test builds its own data, so they may run in any order.
 * Several sizes are derived from WorldChanges::DefaultCapacity, so that fills cross the ends of
 * blocks whatever its value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "TestWorldTypes.h"

using namespace Tidewell;
using WorldTest::Card;
using WorldTest::HitEvent;

namespace {

// Makes a card through its blank constructor, which takes no world. The returned pointer is then
// the only owner, and the tests that expect a use_count() of 1 after a clear depend on that.
std::shared_ptr<Card> Detached()
{
    return MakeObject<Card>(Sys::Blank{});
}

} // namespace

TEST(WorldChanges, NewSetIsEmpty)
{
    WorldChanges set;
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.HaveChanges());
    EXPECT_FALSE(set.HaveEvents());
    EXPECT_EQ(set.Step, 0u);
}

// A finalized id counts as a record, yet HaveChanges() stays false for it and for an event; the
// destroyed id at the end is what turns it true.
TEST(WorldChanges, FinalizedIdsAndEventsAreNoChanges)
{
    WorldChanges set;
    set.AddFinalized(4);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_FALSE(set.HaveChanges());
    set.AddEvent(Sys::MakeShared<HitEvent>(nullptr));
    EXPECT_FALSE(set.HaveChanges());
    EXPECT_TRUE(set.HaveEvents());
    set.AddDestroyed(9);
    EXPECT_TRUE(set.HaveChanges());
}

TEST(WorldChanges, RecordsKeepOverallOrderAndViewsTheirKind)
{
    WorldChanges set;
    const auto a = Detached();
    // Two distinct cards, so that an object listed in the wrong view would not compare equal.
    const auto b = Detached();
    // The event targets the same card that is added, while its record is still expected to have a
    // null Object: the target stays inside the event.
    const auto e = Sys::MakeShared<HitEvent>(a, 5);
    set.AddAdded(a);
    set.AddEvent(e);
    set.AddDestroyed(7);
    set.AddUpdated(b);
    set.AddFinalized(8);

    ASSERT_EQ(set.Count(), 5);
    // The fields are type, object, id and event. Those that do not belong to the record's kind
    // must read as null or 0, because the comparison covers the whole record.
    EXPECT_EQ(set[0], (Change{Change::EType::Added, a, 0, nullptr}));
    EXPECT_EQ(set[1], (Change{Change::EType::Event, nullptr, 0, e}));
    EXPECT_EQ(set[2], (Change{Change::EType::Destroyed, nullptr, 7, nullptr}));
    EXPECT_EQ(set[3], (Change{Change::EType::Updated, b, 0, nullptr}));
    EXPECT_EQ(set[4], (Change{Change::EType::Finalized, nullptr, 8, nullptr}));

    // A view counts from 0 within its own kind: the destroyed id 7 is record 2 of the set but
    // entry 0 of Destroyed().
    ASSERT_EQ(set.Added().Count(), 1);
    EXPECT_EQ(set.Added()[0], a);
    ASSERT_EQ(set.Updated().Count(), 1);
    EXPECT_EQ(set.Updated()[0], b);
    ASSERT_EQ(set.Events().Count(), 1);
    EXPECT_EQ(set.Events()[0], e);
    ASSERT_EQ(set.Destroyed().Count(), 1);
    EXPECT_EQ(set.Destroyed()[0], 7u);
    ASSERT_EQ(set.Finalized().Count(), 1);
    EXPECT_EQ(set.Finalized()[0], 8u);

    std::vector<Change::EType> kinds;
    for (const Change& change : set.Items())
        kinds.push_back(change.Type);
    EXPECT_EQ(kinds, (std::vector<Change::EType>{Change::EType::Added, Change::EType::Event, Change::EType::Destroyed,
                                                  Change::EType::Updated, Change::EType::Finalized}));
}

TEST(WorldChanges, ListFormsAddInOrder)
{
    WorldChanges set;
    const std::vector<std::shared_ptr<WorldObject>> objs{Detached(), Detached()};
    // Descending ids, so that a list that was sorted on the way in would show.
    const std::vector<std::uint32_t> ids{3, 1};
    const std::vector<std::shared_ptr<WorldEvent>> events{Sys::MakeShared<HitEvent>(nullptr), Sys::MakeShared<HitEvent>(nullptr)};
    set.AddUpdated(objs);
    set.AddDestroyed(ids);
    set.AddEvents(events);
    ASSERT_EQ(set.Count(), 6);
    EXPECT_EQ(set.Updated()[1], objs[1]);
    EXPECT_EQ(set.Destroyed()[0], 3u);
    EXPECT_EQ(set.Destroyed()[1], 1u);
    // Two updated objects take records 0 and 1, two ids 2 and 3, two events 4 and 5, so record 5
    // is the second event.
    EXPECT_EQ(set[5].Event, events[1]);
}

TEST(WorldChanges, ClearKeepsStepAndReusesRecords)
{
    WorldChanges set;
    set.Step = 12;
    const auto a = Detached();
    set.AddAdded(a);
    set.AddDestroyed(2);
    // The address is kept only to recognise the record when it is taken again after the clear.
    const Change* first = &set[0];
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Added().Count(), 0);
    EXPECT_EQ(set.Destroyed().Count(), 0);
    EXPECT_EQ(set.Step, 12u);
    EXPECT_EQ(set.Acquired(), 0);
    EXPECT_EQ(a.use_count(), 1) << "a cleared record lets go of its object";

    // The most recently released record comes back first; the records themselves are reused.
    set.AddFinalized(5);
    set.AddFinalized(6);
    // Two records were let go of and two are taken, so one of them must lie at the old address;
    // either position is accepted.
    EXPECT_TRUE(&set[0] == first || &set[1] == first);
    // One of these records held the card before the clear, so a leftover object would show here.
    EXPECT_EQ(set[0].Object, nullptr);
}

// A record lets go of the owner of its kind only, so each kind, added by copy or handed over, must
// be let go of by a clear, in the order of the records (the last owner of an object ends its life
// there), and the reused records hold nothing.
TEST(WorldChanges, ClearLetsGoOfEveryKindInRecordOrder)
{
    std::vector<int> released;
    const auto card = Detached();
    const auto hit = Sys::MakeShared<HitEvent>(nullptr);
    // Owners of the card or the event whose last release is logged under `tag`.
    const auto object = [&](int tag) {
        // The aliasing constructor joins the card's address to a separate owner. That owner
        // manages a null pointer, but its deleter still runs at the last release and logs the tag.
        // The card's own count is not touched, so `card` must outlive these pointers.
        return std::shared_ptr<WorldObject>(std::shared_ptr<void>(nullptr, [&released, tag](void*) { released.push_back(tag); }),
                                            card.get());
    };
    const auto event = [&](int tag) {
        return std::shared_ptr<WorldEvent>(std::shared_ptr<void>(nullptr, [&released, tag](void*) { released.push_back(tag); }),
                                           hit.get());
    };
    WorldChanges set;
    // Tags 1 and 3 are passed as temporaries, so the set receives them as handed-over owners.
    set.AddUpdated(object(1));
    set.AddDestroyed(2);
    set.AddEvent(event(3));
    {
        // Named constants can only be copied into the set. When this block ends the locals are
        // gone, which leaves the records as the last owners of tags 4, 5 and 6.
        const auto added = object(4);
        const auto posted = event(5);
        const auto updated = object(6);
        set.AddAdded(added);
        set.AddEvent(posted);
        set.AddFinalized(7);
        set.AddUpdated(updated);
    }
    ASSERT_TRUE(released.empty()) << "the records hold their owners";
    set.Clear();
    // Tags 2 and 7 are missing because those records hold plain ids, which have no owner to
    // release.
    EXPECT_EQ(released, (std::vector<int>{1, 3, 4, 5, 6}));

    // The first fill used seven records, so seven additions take every one of them again.
    for (std::uint32_t id = 0; id < 7; ++id)
        set.AddDestroyed(id);
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        EXPECT_EQ(set[i].Object, nullptr) << i;
        EXPECT_EQ(set[i].Event, nullptr) << i;
    }
}

// A record that held an id and is taken again for an object or an event reads as that kind alone,
// whichever form fills it: its id is 0, as a new record's is, across several clears.
TEST(WorldChanges, RecordOfAnIdTakenAgainForAnotherKindHasIdZero)
{
    // Both pointers have the base type the set takes. A pointer to Card would be converted to a
    // temporary first, and the fills meant to copy might no longer do so. The list forms also need
    // the address of such a pointer.
    const std::shared_ptr<WorldObject> card = Detached();
    const std::shared_ptr<WorldEvent> hit = Sys::MakeShared<HitEvent>(nullptr);
    const std::vector<std::pair<std::string, std::function<void(WorldChanges&)>>> fills = {
        {"added", [&](WorldChanges& set) { set.AddAdded(card); }},
        {"added, handed over", [&](WorldChanges& set) { set.AddAdded(std::shared_ptr<WorldObject>(card)); }},
        {"updated", [&](WorldChanges& set) { set.AddUpdated(card); }},
        {"updated, handed over", [&](WorldChanges& set) { set.AddUpdated(std::shared_ptr<WorldObject>(card)); }},
        {"updated, a list", [&](WorldChanges& set) { set.AddUpdated(std::span<const std::shared_ptr<WorldObject>>(&card, 1)); }},
        {"event", [&](WorldChanges& set) { set.AddEvent(hit); }},
        {"event, handed over", [&](WorldChanges& set) { set.AddEvent(std::shared_ptr<WorldEvent>(hit)); }},
        {"events, a list", [&](WorldChanges& set) { set.AddEvents(std::span<const std::shared_ptr<WorldEvent>>(&hit, 1)); }},
    };
    // More than a block, so that ids lie in each block the fills take again.
    constexpr std::int32_t Records = 2 * WorldChanges::DefaultCapacity + 3;
    for (const auto& [name, fill] : fills) {
        SCOPED_TRACE(name);
        WorldChanges set;
        // Later rounds start from records that last held an object or event, so the ids are
        // written over those as well.
        for (std::int32_t round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            for (std::int32_t i = 0; i < Records; ++i) {
                // Ids start at 100, so an id left behind can never be mistaken for the expected 0.
                const auto id = static_cast<std::uint32_t>(100 + i);
                // Ids enter in three ways by turns: 100 as destroyed, 101 as finalized, 102
                // through a list of one, then 103 as destroyed again.
                if (i % 3 == 0)
                    set.AddDestroyed(id);
                else if (i % 3 == 1)
                    set.AddFinalized(id);
                else
                    set.AddDestroyed(std::span<const std::uint32_t>(&id, 1));
            }
            // This clear makes the fill below take records that have just held ids; without it the
            // fill would add new ones behind them.
            set.Clear();
            for (std::int32_t i = 0; i < Records; ++i)
                fill(set);
            ASSERT_EQ(set.Count(), Records);
            for (std::int32_t i = 0; i < Records; ++i)
                EXPECT_EQ(set[i].Id, 0u) << i;
            set.Clear();
        }
    }
}

// Records come in blocks: a set of several blocks keeps its early records in place while it
// grows, lists every record in order, and lets go of them all when cleared.
TEST(WorldChanges, RecordsOfManyBlocksStayInPlaceAndInOrder)
{
    constexpr std::int32_t Records = 3 * WorldChanges::DefaultCapacity + 5;
    WorldChanges set;
    std::vector<std::shared_ptr<Card>> objects;
    for (std::int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first fill" : "after a clear");
        // Record 0 holds an id, so the objects begin at record 2 and take the even positions.
        set.AddDestroyed(1000);
        const Change* first = &set[0];
        for (std::int32_t i = 1; i < Records; ++i) {
            if (i % 2 == 0) {
                objects.push_back(Detached());
                set.AddAdded(objects.back());
            } else {
                set.AddDestroyed(static_cast<std::uint32_t>(1000 + i));
            }
        }
        ASSERT_EQ(set.Count(), Records);
        // Compared by address: growth must add blocks without moving records already handed out by
        // reference.
        EXPECT_EQ(&set[0], first);
        std::size_t added = 0;
        for (std::int32_t i = 0; i < Records; ++i) {
            if (i % 2 == 0 && i > 0) {
                // `objects` keeps the cards of both rounds, so the index skips those of the first.
                // This needs an odd Records. With 101, each round adds 50 cards, at records 2 to
                // 100; in the second round the size is 100, and 100 - 50 + 0 gives entry 50, the
                // first card of that round.
                EXPECT_EQ(set[i].Object, objects[objects.size() - Records / 2 + added]) << i;
                ++added;
            } else {
                EXPECT_EQ(set[i].Id, static_cast<std::uint32_t>(1000 + i)) << i;
            }
        }
        EXPECT_EQ(set.Added().Count(), static_cast<std::int32_t>(added));
        set.Clear();
        EXPECT_EQ(set.Count(), 0);
        // Goes over the cards of the earlier round too; `objects` must be the only owner of each.
        for (const auto& object : objects)
            EXPECT_EQ(object.use_count(), 1) << "a cleared record lets go of its object";
    }
}

// A view may list every record of its set: a set of one kind only, grown over many blocks, lists
// each record in its view in order, before and after a clear, and in a set refilled longer.
TEST(WorldChanges, ViewOfOneKindListsEveryRecordOfManyBlocks)
{
    const std::shared_ptr<WorldObject> card = Detached();
    const std::shared_ptr<WorldEvent> hit = Sys::MakeShared<HitEvent>(nullptr);
    // Hides the differing types of the views behind three functions, so that one loop can test all
    // five kinds.
    struct Kind {
        const char* name;
        std::function<void(WorldChanges&, std::uint32_t)> add;
        std::function<std::int32_t(const WorldChanges&)> count;
        // Whether entry `at` of the view is the one added `at`-th.
        std::function<bool(const WorldChanges&, std::int32_t)> listed;
    };
    // Gives each position its own id, such as 503 for entry 3, so the two kinds that hold ids also
    // prove the order.
    const auto id = [](std::int32_t at) { return static_cast<std::uint32_t>(500 + at); };
    const std::vector<Kind> kinds = {
        {"added", [&](WorldChanges& set, std::uint32_t) { set.AddAdded(card); },
         [](const WorldChanges& set) { return set.Added().Count(); },
         [&](const WorldChanges& set, std::int32_t at) { return set.Added()[at] == card; }},
        {"updated", [&](WorldChanges& set, std::uint32_t) { set.AddUpdated(std::shared_ptr<WorldObject>(card)); },
         [](const WorldChanges& set) { return set.Updated().Count(); },
         [&](const WorldChanges& set, std::int32_t at) { return set.Updated()[at] == card; }},
        {"destroyed", [](WorldChanges& set, std::uint32_t value) { set.AddDestroyed(value); },
         [](const WorldChanges& set) { return set.Destroyed().Count(); },
         [&](const WorldChanges& set, std::int32_t at) { return set.Destroyed()[at] == id(at); }},
        {"finalized", [](WorldChanges& set, std::uint32_t value) { set.AddFinalized(value); },
         [](const WorldChanges& set) { return set.Finalized().Count(); },
         [&](const WorldChanges& set, std::int32_t at) { return set.Finalized()[at] == id(at); }},
        {"event", [&](WorldChanges& set, std::uint32_t) { set.AddEvent(hit); },
         [](const WorldChanges& set) { return set.Events().Count(); },
         [&](const WorldChanges& set, std::int32_t at) { return set.Events()[at] == hit; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        WorldChanges set;
        // One set takes all three fills: a long one, a short one that reuses only a few records,
        // and one that grows past the first.
        for (const std::int32_t records : {9 * WorldChanges::DefaultCapacity + 1, 5, 17 * WorldChanges::DefaultCapacity}) {
            SCOPED_TRACE(records);
            for (std::int32_t at = 0; at < records; ++at)
                kind.add(set, id(at));
            ASSERT_EQ(kind.count(set), records);
            ASSERT_EQ(set.Count(), records);
            for (std::int32_t at = 0; at < records; ++at)
                EXPECT_TRUE(kind.listed(set, at)) << at;
            set.Clear();
            EXPECT_EQ(kind.count(set), 0);
        }
    }
    // The lambdas capture the card by reference and add no owner, so only the test's own pointer
    // may remain.
    EXPECT_EQ(card.use_count(), 1) << "every record let go of its object";
}

// The walk by blocks visits exactly the records in use, each once, in overall order: counts on
// either side of a block's end, and a set refilled shorter after a clear (whose later blocks still
// hold records of the fill before).
TEST(WorldChanges, BlockWalkVisitsRecordsInUseInOrder)
{
    constexpr std::int32_t Block = WorldChanges::DefaultCapacity;
    WorldChanges set;
    const std::vector<std::uint32_t> earlier(3 * Block + 1, 7);
    set.AddDestroyed(earlier);
    // The count 0 checks that the walk calls nothing for an empty set, even though its blocks
    // still exist.
    for (const std::int32_t count : {0, 1, Block - 1, Block, Block + 1, 2 * Block, 2 * Block + 3}) {
        SCOPED_TRACE(count);
        set.Clear();
        for (std::int32_t i = 0; i < count; ++i)
            set.AddDestroyed(static_cast<std::uint32_t>(100 + i));
        std::vector<const Change*> walked;
        // Addresses are collected rather than values, so the walk must visit the very records that
        // the index returns.
        set.ForEachRecord([&](const Change& record) { walked.push_back(&record); });
        // Must stop the test on a mismatch, since the loop below indexes `walked` up to `count`.
        ASSERT_EQ(walked.size(), static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            EXPECT_EQ(walked[static_cast<std::size_t>(i)], &set[i]) << i;
    }
}

TEST(WorldChanges, OutOfRangeAndModifiedDuringEnumeration)
{
    WorldChanges set;
    set.AddDestroyed(1);
    // With one record only index 0 is valid; 1 lies just past the end and -1 below the start.
    EXPECT_THROW((void)set[1], Sys::ArgumentOutOfRangeException);
    EXPECT_THROW((void)set[-1], Sys::ArgumentOutOfRangeException);
    EXPECT_THROW((void)set.Destroyed()[1], Sys::ArgumentOutOfRangeException);

    // The iterator is taken before the second record is added. Advancing it afterwards must throw
    // rather than go on over a changed set.
    auto it = set.begin();
    set.AddDestroyed(2);
    EXPECT_THROW(++it, Sys::InvalidOperationException);
    // Started after the second addition, so it is the third that makes this view's iterator stale.
    auto view = set.Destroyed().begin();
    set.AddDestroyed(3);
    EXPECT_THROW(++view, Sys::InvalidOperationException);
}

TEST(WorldChanges, UntypedListReadsAndRefusesEverythingElse)
{
    WorldChanges set;
    set.AddDestroyed(7);
    const WorldChanges::UntypedList list = set.Destroyed().AsList();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.IsFixedSize());
    EXPECT_TRUE(list.IsReadOnly());
    EXPECT_TRUE(list.IsSynchronized());
    // Lists made from different views of one set share the same root.
    EXPECT_EQ(list.SyncRoot(), set.Added().AsList().SyncRoot());
    EXPECT_EQ(list.Get(0).Get<std::uint32_t>(), 7u);

    WorldChanges::UntypedList writable = list;
    // The index is in range and the box holds the element type, so the refusal cannot come from a
    // bad argument.
    EXPECT_THROW(writable.Set(0, Sys::Box::From(std::uint32_t{1})), Sys::NotImplementedException);
    EXPECT_THROW(writable.Add(Sys::Box()), Sys::NotImplementedException);
    EXPECT_THROW(writable.Clear(), Sys::NotImplementedException);
    EXPECT_THROW(writable.Insert(0, Sys::Box()), Sys::NotImplementedException);
    EXPECT_THROW(writable.RemoveAt(0), Sys::NotImplementedException);
    // Refused as well, although it would only read.
    EXPECT_THROW((void)writable.Contains(Sys::Box()), Sys::NotImplementedException);
    // After all the refused calls the set still holds its one record.
    EXPECT_EQ(set.Destroyed().Count(), 1);
}

TEST(WorldChanges, ChangeTextNamesKindAndFields)
{
    // A null object and a null event print as nothing, which leaves two spaces before the closing
    // brace.
    EXPECT_EQ((Change{Change::EType::Destroyed, nullptr, 7, nullptr}).ToString(),
              "Change { Type = Destroyed, Object = , Id = 7, Event =  }");
    const auto card = Detached();
    // An object prints as its type name, with a dot between namespace and class.
    EXPECT_EQ((Change{Change::EType::Added, card, 0, nullptr}).ToString(),
              "Change { Type = Added, Object = WorldTest.Card, Id = 0, Event =  }");
}
