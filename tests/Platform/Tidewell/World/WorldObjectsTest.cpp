#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/World/WorldObjects.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/LogCapture.h"
#include "TestWorldTypes.h"
#include "WorldTestSupport.h"

namespace RegistryTest {

// A card that marks itself changed as it ends its life, when it has no owner left.
class LateMarker : public WorldTest::Card {
    SYS_OBJECT(LateMarker)

public:
    explicit LateMarker(Sys::Blank b) noexcept : Card(b) {}
    explicit LateMarker(Tidewell::IWorld& world) : Card(world) {}
    ~LateMarker() override { MakeDirty(); }
};

// A card that marks another changed as the synchronisation disposes of it.
class DisposeMarker : public WorldTest::Card {
    SYS_OBJECT(DisposeMarker)

public:
    explicit DisposeMarker(Sys::Blank b) noexcept : Card(b) {}
    explicit DisposeMarker(Tidewell::IWorld& world) : Card(world) {}
    Tidewell::WorldObject* marks = nullptr;
    void OnDispose() override
    {
        Card::OnDispose();
        if (marks != nullptr)
            marks->MakeDirty();
    }
};

} // namespace RegistryTest

SYS_DEFINE_TYPE(RegistryTest::LateMarker, "RegistryTest.LateMarker")
{
    t.Module("RegistryTest").Base<WorldTest::Card>();
}

SYS_DEFINE_TYPE(RegistryTest::DisposeMarker, "RegistryTest.DisposeMarker")
{
    t.Module("RegistryTest").Base<WorldTest::Card>();
}

using namespace Tidewell;
using WorldTest::Card;
using WorldTest::Render;
using WorldTest::Root;

namespace {

// A writable world whose construction has been settled: root 1, cards 2 and 3.
struct Settled {
    World<Root> world{0, EWorldFlags::FullMask};
    WorldChanges changes;

    Settled() { world.Sync(nullptr); }
    Root& root() { return *world.Root(); }
    Card& card(std::size_t i) { return *root().cards[i]; }
    std::shared_ptr<Card> Spawn() { return MakeObject<Card>(world.Stub(), 1); }
    std::string Step()
    {
        changes.Clear();
        world.DoStep(&changes);
        return Render(changes);
    }
};

} // namespace

TEST(WorldObjects, ConstructionIsReportedAsAddedInIdOrder)
{
    World<Root> world(0, EWorldFlags::FullMask);
    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Added 1, Added 2, Added 3");
    EXPECT_FALSE(world.IsDirty());
}

// One step of game logic on a settled world and the change set it yields.
TEST(WorldObjects, StepReportsFollowTheRecordedOrder)
{
    struct Case {
        const char* name;
        std::function<void(Settled&)> act;
        const char* expected;
    };
    std::shared_ptr<Card> keep; // objects a case creates and must keep alive through the step
    const Case cases[] = {
        {"changed twice", [](Settled& s) { s.card(0).SetLevel(5); s.card(0).MakeDirty(); }, "Updated 2"},
        {"Set with the same value still marks", [](Settled& s) { s.card(1).Set(s.card(1).level, s.card(1).level); },
         "Updated 3"},
        {"setter returning early records nothing", [](Settled& s) { s.card(1).SetLevel(s.card(1).level); }, ""},
        {"created and changed", [&](Settled& s) { keep = s.Spawn(); keep->SetLevel(9); }, "Added 4"},
        {"created and destroyed", [&](Settled& s) { keep = s.Spawn(); keep->Destroy(); }, "Added 4, Destroyed 4"},
        {"changed then destroyed", [](Settled& s) { s.card(0).SetLevel(3); s.card(0).Destroy(); },
         "Updated 2, Destroyed 2"},
        {"destroyed twice", [](Settled& s) { s.card(0).Destroy(); s.card(0).Destroy(); }, "Destroyed 2"},
        {"marked clean again", [](Settled& s) { s.card(0).SetLevel(4); s.card(0).IsDirty(false); }, ""},
        {"event between changes",
         [](Settled& s) {
             s.card(0).MakeDirty();
             s.world.Stub().SendEvent(Sys::MakeShared<WorldTest::HitEvent>(s.root().cards[1], 2));
             s.card(1).MakeDirty();
         },
         "Updated 2, Event HitEvent, Updated 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settled s;
        c.act(s);
        EXPECT_EQ(s.Step(), c.expected);
        EXPECT_EQ(s.world.Stub().Registry().Acquired(), 0) << "every record went back to the pool";
        EXPECT_EQ(s.Step(), "") << "nothing is reported twice";
        keep.reset();
    }
}

// Records are made a few at a time: a step that takes more than were made so far, one that takes
// fewer, then one that takes many more still reports every change once, in order, and gives every
// record back.
TEST(WorldObjects, StepsOfManyRecordsReportThemAllInOrder)
{
    Settled s;
    auto& registry = s.world.Stub().Registry();
    std::vector<std::shared_ptr<Card>> made;
    std::uint32_t next = 4;
    for (const int count : {40, 5, 70}) {
        SCOPED_TRACE(count);
        std::string expected;
        for (int i = 0; i < count; ++i) {
            made.push_back(s.Spawn());
            expected += (expected.empty() ? "" : ", ") + std::string("Added ") + std::to_string(next++);
        }
        EXPECT_EQ(registry.Acquired(), count);
        EXPECT_EQ(s.Step(), expected);
        EXPECT_EQ(registry.Acquired(), 0);
    }
}

// Objects made a few at a time leave the registry with fewer records than a later step of marks
// takes: the marks that find every record pending (the records made then) are reported as the
// others are, in the order they were made.
TEST(WorldObjects, MarksBeyondTheRecordsMadeSoFarReportThemAllInOrder)
{
    Settled s;
    auto& registry = s.world.Stub().Registry();
    std::vector<std::shared_ptr<Card>> made;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i)
            made.push_back(s.Spawn());
        s.Step();
    }
    std::string expected;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        (*it)->MakeDirty();
        expected += (expected.empty() ? "" : ", ") + std::string("Updated ") + std::to_string((*it)->Id());
    }
    s.card(1).MakeDirty();
    expected += ", Updated 3";
    EXPECT_EQ(registry.Acquired(), 61);
    EXPECT_EQ(s.Step(), expected);
    EXPECT_EQ(registry.Acquired(), 0);
    EXPECT_EQ(s.Step(), "") << "nothing is reported twice";
}

TEST(WorldObjects, OneRecordPerObjectAndKindInAStep)
{
    Settled s;
    auto& registry = s.world.Stub().Registry();
    s.card(0).MakeDirty();
    s.card(0).MakeDirty();
    EXPECT_EQ(registry.Acquired(), 1);
    s.card(0).Destroy();
    s.card(0).Destroy();
    EXPECT_EQ(registry.Acquired(), 2);
    EXPECT_TRUE(s.world.IsDirty());
    s.Step();
    EXPECT_EQ(registry.Acquired(), 0);
    EXPECT_FALSE(s.world.IsDirty());
}

// The synchronisation lets go of the records once the step is settled; an end of life it causes
// may mark an object changed, which is recorded for the next synchronisation, settled unreported
// or reported alike. The event's record is let go of last, or first, with the other records of the
// step still to be let go of after the new one is taken.
TEST(WorldObjects, AnEndOfLifeAtTheSynchronisationRecordsForTheNextOne)
{
    for (const bool reported : {false, true}) {
        for (const bool eventFirst : {false, true}) {
            SCOPED_TRACE(std::string(reported ? "reported" : "unreported") + (eventFirst ? ", event first" : ", event last"));
            Settled s;
            auto& registry = s.world.Stub().Registry();
            // The event's record is its last owner.
            std::shared_ptr<WorldTest::HitEvent> evt(new WorldTest::HitEvent(nullptr, 5), [&s](WorldTest::HitEvent* e) {
                s.card(1).MakeDirty();
                delete e;
            });
            if (eventFirst)
                s.world.Stub().SendEvent(evt);
            s.card(0).MakeDirty();
            s.root().MakeDirty();
            if (!eventFirst)
                s.world.Stub().SendEvent(evt);
            evt.reset();
            if (reported) {
                EXPECT_EQ(s.Step(), eventFirst ? "Event HitEvent, Updated 2, Updated 1" : "Updated 2, Updated 1, Event HitEvent");
                EXPECT_EQ(registry.Acquired(), 0) << "the change set still holds the event";
            } else {
                s.world.DoStep(nullptr);
                EXPECT_EQ(registry.Acquired(), 1);
            }
            EXPECT_EQ(s.Step(), "Updated 3");
            EXPECT_EQ(registry.Acquired(), 0);
            // The records keep working: each mark of a later step is recorded once.
            s.card(0).MakeDirty();
            s.card(1).MakeDirty();
            s.root().MakeDirty();
            EXPECT_EQ(registry.Acquired(), 3);
            EXPECT_EQ(s.Step(), "Updated 2, Updated 3, Updated 1");
            EXPECT_EQ(s.Step(), "");
        }
    }
}

// Records let go of at a synchronisation without a change set are read by their place in the
// list, which an end of life that records while every record is in use makes grow: the records
// after it are still let go of, in their order, and the new record waits for the next step.
TEST(WorldObjects, AnEndOfLifeThatTakesANewRecordAtTheSynchronisation)
{
    // Enough records for the list to grow past its first room; the one whose end records first,
    // in between or last.
    constexpr std::int32_t Records = 256;
    for (const std::int32_t marking : {0, 100, Records - 1}) {
        SCOPED_TRACE("marking event at " + std::to_string(marking));
        Settled s;
        auto& registry = s.world.Stub().Registry();
        std::vector<std::int32_t> ended;
        for (std::int32_t i = 0; i < Records; ++i) {
            // Each event's record is its last owner.
            s.world.Stub().SendEvent(std::shared_ptr<WorldTest::HitEvent>(
                new WorldTest::HitEvent(nullptr, i), [&s, &ended, i, marking](WorldTest::HitEvent* e) {
                    ended.push_back(i);
                    if (i == marking)
                        s.card(1).MakeDirty();
                    delete e;
                }));
        }
        EXPECT_EQ(registry.Acquired(), Records);
        s.world.DoStep(nullptr);
        ASSERT_EQ(ended.size(), static_cast<std::size_t>(Records));
        for (std::int32_t i = 0; i < Records; ++i)
            EXPECT_EQ(ended[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(registry.Acquired(), 1);
        EXPECT_EQ(s.Step(), "Updated 3");
        EXPECT_EQ(registry.Acquired(), 0);
    }
}

// The same in a reported step, where the end of life is a disposal that records while every
// record is in use: the records after it are still reported, in their order, and the new record
// waits for the next step.
TEST(WorldObjects, ADisposalThatTakesANewRecordInAReportedStep)
{
    constexpr std::int32_t Records = 256;
    for (const std::int32_t disposing : {0, 100, Records - 1}) {
        SCOPED_TRACE("disposal at " + std::to_string(disposing));
        Settled s;
        auto& registry = s.world.Stub().Registry();
        auto marker = MakeObject<RegistryTest::DisposeMarker>(s.world.Stub());
        EXPECT_EQ(s.Step(), "Added 4");
        marker->marks = &s.card(1);
        for (std::int32_t i = 0; i < Records; ++i) {
            if (i == disposing)
                marker->Destroy();
            else
                s.world.Stub().SendEvent(Sys::MakeShared<WorldTest::HitEvent>(nullptr, i));
        }
        EXPECT_EQ(registry.Acquired(), Records);
        s.changes.Clear();
        s.world.DoStep(&s.changes);
        EXPECT_EQ(marker->disposeCalls, 1);
        ASSERT_EQ(s.changes.Count(), Records);
        for (std::int32_t i = 0; i < Records; ++i) {
            SCOPED_TRACE(i);
            const Change& record = s.changes[i];
            if (i == disposing) {
                EXPECT_EQ(record.Type, Change::EType::Destroyed);
                EXPECT_EQ(record.Id, 4u);
            } else {
                ASSERT_EQ(record.Type, Change::EType::Event);
                EXPECT_EQ(static_cast<const WorldTest::HitEvent&>(*record.Event).amount, i);
            }
        }
        EXPECT_EQ(registry.Acquired(), 1);
        EXPECT_EQ(s.Step(), "Updated 3");
        EXPECT_EQ(registry.Acquired(), 0);
    }
}

// A mark made as an object ends its life finds no owner to record: nothing is recorded, and the
// records around it are those of the marks before and after it.
TEST(WorldObjects, AMarkAtTheEndOfLifeRecordsNothing)
{
    Settled s;
    auto& registry = s.world.Stub().Registry();
    auto marker = MakeObject<RegistryTest::LateMarker>(s.world.Stub());
    EXPECT_EQ(s.Step(), "Added 4");
    s.card(0).MakeDirty();
    marker.reset();
    EXPECT_EQ(registry.Acquired(), 1);
    s.card(1).MakeDirty();
    s.root().MakeDirty();
    EXPECT_EQ(registry.Acquired(), 3);
    EXPECT_EQ(s.Step(), "Finalized 4, Destroyed 4, Updated 2, Updated 3, Updated 1");
    EXPECT_EQ(registry.Acquired(), 0);
    EXPECT_EQ(s.Step(), "");
}

// In a reported step most records hand their object over to the change set; those that keep it (a
// mark cleared again, a destruction) let go of it after the walk, in the records' order, whatever
// lies between them: the ends of life they cause are reported in that order at the next step.
TEST(WorldObjects, RecordsKeepingTheirObjectLetGoInTheirOrder)
{
    for (const bool clearedFirst : {true, false}) {
        SCOPED_TRACE(clearedFirst ? "cleared mark first" : "destruction first");
        Settled s;
        std::shared_ptr<Card> cleared = s.Spawn();
        std::shared_ptr<Card> destroyed = s.Spawn();
        EXPECT_EQ(s.Step(), "Added 4, Added 5");
        const auto clearMark = [&] {
            cleared->SetLevel(7);
            cleared->IsDirty(false);
        };
        s.card(0).MakeDirty();
        if (clearedFirst)
            clearMark();
        s.world.Stub().SendEvent(Sys::MakeShared<WorldTest::HitEvent>(s.root().cards[1], 2));
        destroyed->Destroy();
        s.card(1).MakeDirty();
        if (!clearedFirst)
            clearMark();
        cleared.reset();
        destroyed.reset();
        EXPECT_EQ(s.Step(), "Updated 2, Event HitEvent, Destroyed 5, Updated 3");
        EXPECT_EQ(s.world.Stub().Registry().Acquired(), 0);
        EXPECT_EQ(s.Step(), clearedFirst ? "Finalized 4, Destroyed 4, Finalized 5" : "Finalized 5, Finalized 4, Destroyed 4");
    }
}

TEST(WorldObjects, DestroyRunsOnDestroyOnceAndOnDisposeAtTheNextSync)
{
    Settled s;
    Card& card = s.card(0);
    card.Destroy();
    card.Destroy();
    EXPECT_EQ(card.destroyCalls, 1);
    EXPECT_EQ(card.disposeCalls, 0);
    EXPECT_TRUE(card.IsDestroyed());
    EXPECT_TRUE(s.world.Objects().ContainsKey(2)) << "the id leaves at the synchronisation";
    s.Step();
    EXPECT_EQ(card.disposeCalls, 1);
    EXPECT_FALSE(s.world.Objects().ContainsKey(2));
    EXPECT_TRUE(card.IsDestroyed()) << "a destroyed object stays a valid object";
}

TEST(WorldObjects, ProcessDestroyIsQuiet)
{
    Settled s;
    Card& card = s.card(0);
    EXPECT_TRUE(card.ProcessDestroy(false));
    EXPECT_EQ(card.destroyCalls, 0);
    EXPECT_FALSE(card.ProcessDestroy(true));
    EXPECT_EQ(card.destroyCalls, 0);
    EXPECT_EQ(s.Step(), "");
    Card& other = s.card(1);
    EXPECT_TRUE(other.ProcessDestroy(true));
    EXPECT_EQ(other.destroyCalls, 1);
}

TEST(WorldObjects, ChangingADestroyedObjectLogsAndStillRecords)
{
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
    Settled s;
    s.card(0).Destroy();
    s.Step();
    log.Clear();
    s.card(0).MakeDirty();
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].module, "WorldObject");
    EXPECT_EQ(lines[0].member, "IsDirty");
    EXPECT_EQ(lines[0].content, "Object destroyed and changing (type=Card id=2)");
    EXPECT_EQ(s.Step(), "Updated 2");
}

TEST(WorldObjects, ReadOnlyWorldRefusesTheFirstMarkingOnly)
{
    World<Root> world(0, EWorldFlags::None);
    world.Sync(nullptr);
    Card& card = *world.Root()->cards[0];
    try {
        card.MakeDirty();
        FAIL() << "expected World is readonly";
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "World is readonly");
    }
    EXPECT_TRUE(card.IsDirty());
    EXPECT_NO_THROW(card.MakeDirty());

    // An object allowed to change directly is recorded even here.
    Card& other = *world.Root()->cards[1];
    other.SetFlag(ESystemFlags::DirectUpdateEnabled);
    EXPECT_NO_THROW(other.MakeDirty());
    WorldChanges changes;
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Updated 3");

    // The world's own entry answers the same: refused unless forced.
    EXPECT_THROW(world.Stub().AddDirty(card, false), Sys::InvalidOperationException);
    EXPECT_NO_THROW(world.Stub().AddDirty(card, true));
    changes.Clear();
    world.Sync(&changes);
    EXPECT_EQ(Render(changes), "Updated 2");
}

TEST(WorldObjects, TryGetObjectFindsOnlyLiveObjectsOfTheType)
{
    Settled s;
    std::shared_ptr<Card> card;
    EXPECT_TRUE(s.world.Stub().TryGetObject(2, card));
    EXPECT_EQ(card.get(), &s.card(0));
    std::shared_ptr<Root> notACard;
    EXPECT_FALSE(s.world.Stub().TryGetObject(2, notACard));
    EXPECT_FALSE(s.world.Stub().TryGetObject(99, card));
    EXPECT_EQ(card, nullptr);

    auto dropped = s.Spawn();
    s.Step();
    s.changes.Clear();
    dropped.reset(); // the registry holds it weakly: it is gone now, its id not yet settled
    ASSERT_TRUE(s.world.Objects().ContainsKey(4));
    EXPECT_FALSE(s.world.Stub().TryGetObject(4, card));
    EXPECT_EQ(card, nullptr);
}

TEST(WorldObjects, RegistryMapRefusesDuplicateIds)
{
    Settled s;
    auto blank = MakeObject<Card>(Sys::Blank{});
    EXPECT_THROW(s.world.Stub().Registry().Add(2, blank), Sys::ArgumentException);
    EXPECT_EQ(s.world.Objects().Find(2)->lock().get(), &s.card(0));
}

// Ids above every one entered go in unsearched; the refusal must hold at every height all the same.
TEST(WorldObjects, RegistryRefusesAHeldIdAboveAndBelowTheLargest)
{
    WorldObjects registry;
    auto a = MakeObject<Card>(Sys::Blank{});
    auto b = MakeObject<Card>(Sys::Blank{});
    registry.Add(5, a);
    EXPECT_THROW(registry.Add(5, b), Sys::ArgumentException) << "the largest id entered";
    registry.Add(3, b);
    EXPECT_THROW(registry.Add(3, a), Sys::ArgumentException) << "an id below the largest";
    EXPECT_TRUE(registry.Remove(5));
    registry.Add(5, b); // free again once it left
    registry.Add(8, a);
    EXPECT_EQ(registry.Objects().Keys().ToVector(), (std::vector<std::uint32_t>{5, 3, 8})) << "5 takes its old slot";
    EXPECT_EQ(registry.Objects().Find(5)->lock(), b);

    registry.Clear();
    registry.Add(1, a);
    EXPECT_THROW(registry.Add(1, b), Sys::ArgumentException) << "after the map was emptied";
    EXPECT_EQ(registry.Objects().Find(1)->lock(), a);
}

TEST(WorldObjects, ReplicaDestructionRunsHooksByWritability)
{
    for (const bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "writable" : "replica");
        Settled s;
        auto& registry = s.world.Stub().Registry();
        s.card(1).Destroy(); // destroyed before: only OnDispose runs again
        const std::uint32_t ids[] = {2, 77, 3};
        registry.OnDestroy(ids, writable);
        EXPECT_TRUE(s.card(0).IsDestroyed());
        EXPECT_EQ(s.card(0).destroyCalls, writable ? 1 : 0);
        EXPECT_EQ(s.card(0).disposeCalls, 1);
        EXPECT_EQ(s.card(1).destroyCalls, 1);
        EXPECT_EQ(s.card(1).disposeCalls, 1);
        EXPECT_FALSE(s.world.Objects().ContainsKey(2));
        EXPECT_FALSE(s.world.Objects().ContainsKey(3));
    }
}

TEST(WorldObjects, ClearDropsEverythingWithoutReports)
{
    Settled s;
    auto extra = s.Spawn();
    extra->MakeDirty();
    auto& registry = s.world.Stub().Registry();
    registry.Clear();
    EXPECT_EQ(registry.Objects().Count(), 0);
    EXPECT_EQ(registry.Acquired(), 0);
    EXPECT_TRUE(HasAnyFlag(extra->SFlags(), ESystemFlags::Finalized));
    extra.reset(); // its end of life is not reported
    EXPECT_EQ(s.Step(), "");
}
