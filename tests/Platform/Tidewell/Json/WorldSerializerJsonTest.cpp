/*
 * Checks the JSON form of a world by writing worlds and change sets to text, comparing it
 * literally, and applying documents to other worlds. A document lists entries, then a step and a
 * flags number: the low two bits hold the channel, the higher bits tell which kinds of entry are
 * present. The fixture supplies one registry and makes a fresh serializer for each save or apply,
 * while tests of logs, statistics or reuse build their own. Refused documents are checked for
 * their error and for what they leave behind. The log capture is a shared instance, so tests clear
 * it before the call they examine.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Tidewell/JsonTestTypes.h"
#include "Support/Tidewell/WorldSerializerTestTypes.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/DeepJson.h"
#include "Support/LogCapture.h"

using namespace JsonTest;
using Tidewell::Change;
using Tidewell::ETrackChange;
using Tidewell::EApplyFlag;
using Tidewell::EWorldFlags;
using Tidewell::World;
using Tidewell::WorldChanges;
using Tidewell::Json::WorldSerializerJson;
namespace Helpers = Tidewell::Json::WorldSerializerHelpersJson;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both helpers copy byte for byte, with no terminator and no change of encoding, so a payload can
// be compared and spliced as a string.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string T(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Checksums in a document are looked up in this one registry, so the writing and the reading side
// of a test agree on what each checksum means.
struct WorldFixture {
    std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = Tidewell::Binary::TypeRegistry::Create<TestRoot>();

    // Both types are registered so that documents naming their checksums get past the type lookup.
    // The refusal then comes from what the type is, a root of the wrong type or no world object,
    // and not from an unknown checksum.
    WorldFixture()
    {
        registry->RegisterComplexType(Sys::TypeOf<OtherRoot>());
        registry->RegisterComplexType(Sys::TypeOf<Point>());
    }

    // Gives the checksum as decimal text, ready to be spliced into a hand-written document. Asking
    // the registry keeps the expected documents right when the fields of a test type change.
    std::string Crc(const Sys::TypeInfo& type) const { return std::to_string(registry->GetCrcByType(type)); }

    // The document of `changes`, as text.
    std::string Save(World<TestRoot>& world, const WorldChanges& changes, ETrackChange filter = ETrackChange::All,
                     std::uint32_t channel = WorldSerializerJson::AllChannels)
    {
        WorldSerializerJson serializer(world, registry, {});
        Bytes payload;
        const std::int32_t length = serializer.SaveChanges(payload, changes, filter, channel);
        // The returned length marks the end of the document, so the buffer is cut to it. A refused
        // save that returns 0 therefore comes out as an empty string.
        payload.resize(static_cast<std::size_t>(length));
        return T(payload);
    }

    // Applies a document with a serializer of its own, as every caller does.
    void Apply(World<TestRoot>& world, const std::string& text, WorldChanges* changes = nullptr,
               const WorldSerializerJson::Options* options = nullptr)
    {
        WorldSerializerJson serializer(world, registry, {}, options);
        serializer.ApplyChanges(B(text), changes, EApplyFlag::None, nullptr);
    }

    // The pointer starts out null and the result of the lookup is ignored, so an id that the world
    // does not hold gives null instead of a failure.
    std::shared_ptr<Unit> UnitOf(World<TestRoot>& world, std::uint32_t id)
    {
        std::shared_ptr<Unit> unit;
        world.Stub().TryGetObject(id, unit);
        return unit;
    }
};

} // namespace

TEST(WorldSerializerJson, WholeWorldDocument)
{
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    world.Sync();
    const Bytes bytes = Helpers::SerializeRoot(world, f.registry, nullptr, nullptr);
    const std::string root = f.Crc(Sys::TypeOf<TestRoot>());
    const std::string unit = f.Crc(Sys::TypeOf<Unit>());
    // References are written as the ids of their targets: the root lists its units as 2 and 3, and
    // unit 2 names unit 3 as its friend before that entry has appeared. The root's entry stands
    // first. All three entries are additions, which gives flags 4.
    EXPECT_EQ(T(bytes), R"({"c":[{"__id":1,"__op":"A","__crc":)" + root + R"(,"_units":{"__code":33,"__crc":)" + unit +
                            R"(,"v":[2,3]},"_gold":0},{"__id":2,"__op":"A","__crc":)" + unit +
                            R"(,"_hp":10,"_name":"first","_friend":3,"_root":1},{"__id":3,"__op":"A","__crc":)" + unit +
                            R"(,"_hp":20,"_name":"second","_friend":2,"_root":0}],"step":0,"flags":4})");
}

TEST(WorldSerializerJson, WholeWorldRoundTrip)
{
    auto& log = TestSupport::LogCapture::Instance();
    WorldFixture f;
    World<TestRoot> source(0, EWorldFlags::FullMask);
    source.Root()->_gold = 250;
    // The quotes in the name make the round trip cover escaping as well as plain text.
    source.Root()->_units[1]->_name = "renamed \"x\"";
    for (int i = 0; i < 3; ++i)
        source.DoStep(nullptr);
    const Bytes bytes = Helpers::SerializeRoot(source, f.registry, nullptr, nullptr);
    ASSERT_FALSE(bytes.empty());

    int calls = 0;
    // Lines from the source world are dropped here, so the timing line found below must come from
    // this load.
    log.Clear();
    const auto loaded = Helpers::LoadRoot<TestRoot>(
        f.registry, nullptr, bytes,
        [&](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            ++calls;
            // The callback completes the root before any object is initialised.
            auto typed = std::dynamic_pointer_cast<TestRoot>(root);
            // A failed assertion here leaves only the callback, not the test. The count is raised
            // before it, so the check of `calls` still tells whether the callback ran.
            ASSERT_NE(typed, nullptr);
            EXPECT_EQ(typed->_units.at(0)->initialized, 0);
        },
        {}, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loaded->Step(), 3u);
    const auto root = loaded->Root();
    EXPECT_EQ(root->Id(), 1u);
    EXPECT_EQ(root->_gold, 250);
    ASSERT_EQ(root->_units.size(), 2u);
    const auto& first = root->_units[0];
    const auto& second = root->_units[1];
    EXPECT_EQ(first->Id(), 2u);
    EXPECT_EQ(second->Id(), 3u);
    EXPECT_EQ(second->_name, "renamed \"x\"");
    // References to objects listed later in the document resolve as well as earlier ones.
    EXPECT_EQ(first->_friend.lock(), second);
    EXPECT_EQ(second->_friend.lock(), first);
    EXPECT_EQ(first->_root.lock(), root);
    // The callback saw 0 and the finished load shows 1, so initialisation runs once for each unit,
    // and after the callback.
    EXPECT_EQ(first->initialized, 1);
    EXPECT_EQ(second->initialized, 1);
    EXPECT_EQ(f.UnitOf(*loaded, 3), second);
    // Saving the loaded world gives the same document.
    EXPECT_EQ(Helpers::SerializeRoot(*loaded, f.registry, nullptr, nullptr), bytes);

    bool timed = false;
    // One matching line among all those captured is enough. The elapsed time varies between runs,
    // so the comparison stops at " time=", while the size must equal the length of the payload.
    for (const auto& line : log.Lines())
        timed |= line.module == "WorldSerializerHelpersJson" && line.member == "LoadRoot" &&
                 line.content.starts_with("type='JsonTest.TestRoot' size=" + std::to_string(bytes.size()) + " time=");
    EXPECT_TRUE(timed);
}

TEST(WorldSerializerJson, ChangeSetsRoundTripToAReplica)
{
    WorldFixture f;
    World<TestRoot> source(0, EWorldFlags::FullMask);
    WorldChanges changes;
    source.Sync(&changes);
    // Whatever Sync reported is dropped, so the set saved below holds the coming step alone.
    changes.Clear();
    World<TestRoot> replica(0, EWorldFlags::None);
    f.Apply(replica, T(Helpers::SerializeRoot(source, f.registry, nullptr, nullptr)));
    // This strong reference outlives the replica's own hold on the unit. Without it there would be
    // nothing left to ask whether the unit was destroyed once lookup by id gives null.
    const std::shared_ptr<Unit> replicaSecond = f.UnitOf(replica, 3);
    ASSERT_NE(replicaSecond, nullptr);

    // One step: a change, a new object, a destruction.
    auto root = source.Root();
    // Holding the destroyed unit puts off its finalization. The first step reports it with the
    // letter D, and F follows in the second step, after this pointer has been reset.
    std::shared_ptr<Unit> second = root->_units[1];
    root->_units[0]->_hp = 15;
    root->_units[0]->MakeDirty();
    auto third = Tidewell::MakeObject<Unit>(source.Stub(), 30, "third");
    third->_friend = root->_units[0];
    root->_units[1] = third;
    root->MakeDirty();
    second->Destroy();
    source.DoStep(&changes);

    const std::string text = f.Save(source, changes);
    EXPECT_NE(text.find(R"({"__id":3,"__op":"D"})"), std::string::npos) << text;
    // The flags are the sum of the kinds present: 4 for added, 8 for updated and 16 for destroyed
    // make 28. The bit for finalized, 64, is still missing.
    EXPECT_TRUE(text.ends_with(R"(],"step":1,"flags":28})")) << text;

    WorldChanges applied;
    f.Apply(replica, text, &applied);
    EXPECT_EQ(applied.Step, 1u);
    EXPECT_EQ(applied.Count(), changes.Count());
    EXPECT_EQ(replica.Step(), 1u);
    EXPECT_EQ(f.UnitOf(replica, 2)->_hp, 15);
    // The new unit got id 4 in the source, the next one after 1 to 3. The replica has to take that
    // id from the document, or later references to it would miss.
    const auto replicaThird = f.UnitOf(replica, 4);
    ASSERT_NE(replicaThird, nullptr);
    EXPECT_EQ(replicaThird->_name, "third");
    EXPECT_EQ(replicaThird->_friend.lock(), f.UnitOf(replica, 2));
    EXPECT_EQ(replica.Root()->_units[1], replicaThird);
    EXPECT_TRUE(replicaSecond->IsDestroyed());
    EXPECT_EQ(f.UnitOf(replica, 3), nullptr);

    // The next step reports the dropped object as finalized: id and letter only.
    changes.Clear();
    second.reset();
    source.DoStep(&changes);
    EXPECT_EQ(f.Save(source, changes), R"({"c":[{"__id":3,"__op":"F"}],"step":2,"flags":64})");
}

TEST(WorldSerializerJson, EmptyAndFilteredDocuments)
{
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    world.Step(3);
    WorldChanges changes;
    // With no entries no kind bit is set, but the step is still written, so an empty change set
    // can carry the step forward.
    EXPECT_EQ(f.Save(world, changes), R"({"c":[],"step":3,"flags":0})");

    // Applying it creates nothing and takes the larger step.
    World<TestRoot> other(0, EWorldFlags::FullMask);
    other.Step(1);
    f.Apply(other, R"({"c":[],"step":3,"flags":0})");
    EXPECT_EQ(other.Step(), 3u);
    f.Apply(other, R"({"c":[],"step":2,"flags":0})");
    EXPECT_EQ(other.Step(), 3u);

    // Without a kind bit the entries are not looked at.
    f.Apply(other, R"({"c":[{"__id":2,"__op":"D"},"not even an object"],"step":4,"flags":0})");
    EXPECT_FALSE(f.UnitOf(other, 2)->IsDestroyed());

    // A change the filter does not pass is left out, and sets no bit.
    changes.AddUpdated(world.Root()->_units[0]);
    changes.AddDestroyed(3);
    // The set holds an update of unit 2 and a destruction of unit 3. Unfiltered the flags would be
    // 8 + 16 = 24; with the update left out they are 16. The destruction needs only an id, so unit
    // 3 itself is not touched.
    EXPECT_EQ(f.Save(world, changes, ETrackChange::Destroyed), R"({"c":[{"__id":3,"__op":"D"}],"step":3,"flags":16})");
}

TEST(WorldSerializerJson, UpdatesReadIdsAsTextAndSkipUnknownObjects)
{
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    const std::string unit = f.Crc(Sys::TypeOf<Unit>());
    WorldChanges applied;
    // The first entry names an id that the world does not hold and is passed over without an
    // error. The second gives its id and its checksum as strings, which are accepted like numbers.
    f.Apply(world,
            R"({"c":[{"__id":50,"__op":"U","__crc":)" + unit + R"(,"_hp":1},{"__id":"2","__op":"U","__crc":")" + unit +
                R"(","_hp":99}],"step":1,"flags":8})",
            &applied);
    const auto first = f.UnitOf(world, 2);
    EXPECT_EQ(first->_hp, 99);
    // An update carries the whole object: what it lacks reads as zero.
    EXPECT_EQ(first->_name, "");
    EXPECT_EQ(first->_friend.lock(), nullptr);
    // The skipped entry for id 50 is not reported, so the caller sees one change and not two.
    ASSERT_EQ(applied.Count(), 1);
    EXPECT_EQ(applied[0].Type, Change::EType::Updated);
    EXPECT_EQ(applied[0].Object, first);
}

TEST(WorldSerializerJson, ChannelsAndPeek)
{
    auto& log = TestSupport::LogCapture::Instance();
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    world.Step(9);
    WorldChanges changes;
    const std::string text = f.Save(world, changes, ETrackChange::All, 2);
    // Channel 2 goes into the low two bits as it is, and without entries there is nothing to add
    // to it, so the flags are 2.
    EXPECT_EQ(text, R"({"c":[],"step":9,"flags":2})");

    WorldSerializerJson serializer(world, f.registry, {});
    std::uint32_t step = 0;
    // The starting values differ from the expected 9 and 2, so a call that returned true without
    // setting its outputs would be noticed.
    std::int32_t channel = -1;
    ASSERT_TRUE(serializer.PeekChanges(B(text), step, channel));
    EXPECT_EQ(step, 9u);
    EXPECT_EQ(channel, 2);

    log.Clear();
    // The step is missing. PeekChanges reports this by returning false and logging, where
    // ApplyChanges throws for the same lack. Both outputs still hold 9 and 2 from the call above
    // and must be set back to 0, even though the flags here name a channel.
    EXPECT_FALSE(serializer.PeekChanges(B(R"({"c":[],"flags":2})"), step, channel));
    EXPECT_EQ(step, 0u);
    EXPECT_EQ(channel, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].hasException);

    // A channel above 3 would set kind bits.
    Bytes payload;
    // The value 4 is already the bit for added entries, so channels end at 3 and the argument is
    // refused with an exception, not with a return of 0.
    EXPECT_THROW(serializer.SaveChanges(payload, changes, ETrackChange::All, 4), Sys::ArgumentOutOfRangeException);
}

TEST(WorldSerializerJson, ChangeSetWithAnEventIsNotWritten)
{
    auto& log = TestSupport::LogCapture::Instance();
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    WorldChanges changes;
    changes.AddEvent(Sys::MakeShared<PingEvent>());
    WorldSerializerJson serializer(world, f.registry, {});
    Bytes payload;
    log.Clear();
    // The filter asks for additions, yet the event still stops the save. This kind of failure is
    // logged and returned as length 0, unlike an entry that is too large, which throws.
    EXPECT_EQ(serializer.SaveChanges(payload, changes, ETrackChange::Added, WorldSerializerJson::AllChannels), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].module, "WorldSerializerJson");
    EXPECT_EQ(log.Lines()[0].member, "SaveChanges");
    EXPECT_TRUE(log.Lines()[0].hasException);
    // The writer starts clean afterwards.
    changes.Clear();
    EXPECT_EQ(f.Save(world, changes), R"({"c":[],"step":0,"flags":0})");
}

TEST(WorldSerializerJson, EntryLimitIsCountedInTextUnits)
{
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    const auto unit = world.Root()->_units[0];
    WorldChanges changes;
    changes.AddAdded(unit);
    const std::string suffix = R"(],"step":0,"flags":4})";
    unit->_name.clear();
    const std::string empty = f.Save(world, changes);
    // The base is the length of the entry with an empty name. Each plain 'x' needs no escaping and
    // adds exactly one unit, so a name of 65535 - base characters brings the entry to the limit
    // itself.
    const std::size_t base = empty.size() - 6 - suffix.size(); // the entry alone, without {"c":[ and the tail

    unit->_name = std::string(65535 - base, 'x');
    const std::string atLimit = f.Save(world, changes);
    // The limit is inclusive, so an entry of 65535 units is still written. The six characters
    // taken off are the opening of the document.
    EXPECT_EQ(atLimit.size() - 6 - suffix.size(), 65535u);

    // Two-byte characters count once: 65535 units but more bytes still pass.
    unit->_name = std::string(65535 - base - 2, 'x') + "\xC3\xA9\xC3\xA9";
    EXPECT_FALSE(f.Save(world, changes).empty());

    // One more character than the limit allows: the entry is now 65536 units long, which is the
    // size that the message below reports.
    unit->_name = std::string(65536 - base, 'x');
    WorldSerializerJson serializer(world, f.registry, {});
    Bytes payload;
    try {
        serializer.SaveChanges(payload, changes, ETrackChange::All, WorldSerializerJson::AllChannels);
        FAIL();
    } catch (const Tidewell::WorldSerializerBufferOverflowException& e) {
        EXPECT_EQ(e.Message(), "Object is too large (type='JsonTest.Unit' id=2 size=65536 vs 65535 phase=op)");
        EXPECT_EQ(e.ObjId, 2u);
        EXPECT_EQ(e.Phase, "op");
    }
    unit->_name = "short";
    // The serializer that has just thrown is used again on purpose: the overflow must not leave
    // half an entry in its state that would spoil the next document.
    EXPECT_GT(serializer.SaveChanges(payload, changes, ETrackChange::All, WorldSerializerJson::AllChannels), 0);
}

TEST(WorldSerializerJson, MalformedDocumentsFailTheLoad)
{
    WorldFixture f;
    const std::string unit = f.Crc(Sys::TypeOf<Unit>());
    const std::string entries = R"({"c":[)";
    const std::string tail = R"(],"step":0,"flags":4})";
    enum class Kind { Format, NotSupported, InvalidOperation, Argument };
    // Each case pairs a document with the exception it must raise. The later ones put valid
    // entries ahead of the bad one, to show that a document is accepted or refused as a whole.
    // Messages are compared for the not-supported and invalid-operation kinds only.
    const struct {
        std::string document;
        Kind kind;
        std::string message; // empty: not checked
    } cases[] = {
        {"not json", Kind::Format, ""},
        {"[1]", Kind::Format, ""},
        {R"({"c":[],"flags":4})", Kind::Format, ""},
        {entries + "5" + tail, Kind::Format, ""},
        {entries + R"({"__id":2,"__op":"A"})" + tail, Kind::Format, ""},
        {entries + R"({"__id":"x2","__op":"D"})" + tail, Kind::Format, ""},
        {entries + R"({"__id":2,"__op":"X"})" + tail, Kind::NotSupported, "X"},
        {entries + R"({"__id":1,"__op":"D"})" + tail, Kind::InvalidOperation, "The document destroys the root (id=1)"},
        // Nor the root it brings, whichever comes first.
        {entries + R"({"__id":1,"__op":"A","__crc":)" + f.Crc(Sys::TypeOf<TestRoot>()) + R"(},{"__id":1,"__op":"D"})" +
             tail,
         Kind::InvalidOperation, "The document destroys the root (id=1)"},
        {entries + R"({"__id":1,"__op":"D"},{"__id":1,"__op":"A","__crc":)" + f.Crc(Sys::TypeOf<TestRoot>()) + "}" +
             tail,
         Kind::InvalidOperation, "The document destroys the root (id=1)"},
        {entries + R"({"__id":2,"__op":"N"})" + tail, Kind::NotSupported, "None"},
        {entries + R"({"__op":"E"})" + tail, Kind::NotSupported, "Event"},
        {entries + R"({"__id":2,"__op":"A","__crc":123})" + tail, Kind::NotSupported, "Type not found(crc=123)"},
        {entries + R"({"__id":7,"__op":"A","__crc":)" + f.Crc(Sys::TypeOf<Point>()) + "}" + tail, Kind::NotSupported,
         "JsonTest.Point"},
        {entries + R"({"__id":7,"__op":"A","__crc":)" + unit + R"(,"_name":5})" + tail, Kind::InvalidOperation,
         "JsonTest.Unit"},
        {entries + R"({"__id":1,"__op":"A","__crc":)" + f.Crc(Sys::TypeOf<OtherRoot>()) + "}" + tail,
         Kind::InvalidOperation, "Root of another type (type='JsonTest.OtherRoot' expected='JsonTest.TestRoot')"},
        {entries + R"({"__id":7,"__op":"A","__crc":)" + unit + R"(},{"__id":7,"__op":"A","__crc":)" + unit + "}" + tail,
         Kind::Argument, ""},
        {entries + R"({"__id":2,"__op":"A","__crc":)" + unit + "}" + tail, Kind::Argument, ""},
        // Good entries before the bad one: nothing of them is applied either.
        {entries + R"({"__id":2,"__op":"U","__crc":)" + unit + R"(,"_hp":99},{"__id":3,"__op":"D"},)" +
             R"({"__id":8,"__op":"A","__crc":)" + unit + R"(},{"__id":9,"__op":"A","__crc":)" + unit +
             R"(,"_name":5})" + tail,
         Kind::InvalidOperation, "JsonTest.Unit"},
        {entries + R"({"__id":8,"__op":"A","__crc":)" + unit + R"(},{"__id":1,"__op":"A","__crc":)" +
             f.Crc(Sys::TypeOf<TestRoot>()) + "}" + tail,
         Kind::InvalidOperation, "The root (id=1) comes after other new objects"},
    };
    for (const auto& c : cases) {
        // Both settings of HoldStrongReferences must refuse a document alike. Every run gets a
        // world of its own, so no case can lean on what an earlier one left.
        for (const bool hold : {false, true}) {
            World<TestRoot> world(0, EWorldFlags::FullMask);
            world.Sync();
            const std::shared_ptr<TestRoot> root = world.Root();
            WorldSerializerJson::Options options;
            options.HoldStrongReferences = hold;
            // Its destructor makes the checks, so they run at the end of each pass whichever
            // handler caught the exception. It has to be declared before the try block, or it
            // would run before the handlers.
            struct Unchanged {
                World<TestRoot>& world;
                std::shared_ptr<TestRoot> root;
                const std::string& document;
                ~Unchanged()
                {
                    EXPECT_EQ(world.Root(), root) << document;
                    // The root and its two units make 3. A new object from a refused document,
                    // such as the one with id 8, would raise the count.
                    EXPECT_EQ(world.Objects().Count(), 3) << document;
                    // One case sets `_hp` of unit 2 to 99 and destroys unit 3 before its last
                    // entry fails on a number given as a name. If entries were applied as they are
                    // read, 99 would show here and the next check would fail too.
                    EXPECT_EQ(root->_units[0]->_hp, 10) << document;
                    EXPECT_FALSE(root->_units[1]->IsDestroyed()) << document;
                    EXPECT_FALSE(world.IsDirty()) << document;
                }
            } unchanged{world, root, c.document};
            try {
                f.Apply(world, c.document, nullptr, &options);
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << c.document;
            } catch (const Sys::FormatException&) {
                EXPECT_EQ(c.kind, Kind::Format) << c.document;
            } catch (const Sys::NotSupportedException& e) {
                EXPECT_EQ(c.kind, Kind::NotSupported) << c.document;
                EXPECT_EQ(e.Message(), c.message);
            } catch (const Sys::InvalidOperationException& e) {
                EXPECT_EQ(c.kind, Kind::InvalidOperation) << c.document;
                EXPECT_EQ(e.Message(), c.message);
            } catch (const Sys::ArgumentException&) {
                EXPECT_EQ(c.kind, Kind::Argument) << c.document;
            }
        }
    }
}

TEST(WorldSerializerJson, DeepNestingIsAFormatErrorBeforeAnythingRecursesOverIt)
{
    WorldFixture f;
    const std::string unit = f.Crc(Sys::TypeOf<Unit>());
    for (const auto& deep : TestSupport::DeepJsonValues()) {
        SCOPED_TRACE(deep.shape);
        // The deep value sits once in a known field of a new unit and once under a key outside the
        // entries. The second document has no entries at all, so the depth must be refused even
        // where the value is of no use to the reader.
        for (const std::string& document :
             {R"({"c":[{"__id":7,"__op":"A","__crc":)" + unit + R"(,"_name":)" + deep.text +
                  R"(}],"step":0,"flags":4})",
              R"({"c":[],"step":0,"flags":4,"x":)" + deep.text + "}"}) {
            World<TestRoot> world(0, EWorldFlags::FullMask);
            EXPECT_THROW(f.Apply(world, document), Sys::FormatException);
            EXPECT_EQ(f.UnitOf(world, 7), nullptr);
            WorldSerializerJson serializer(world, f.registry, {});
            std::uint32_t step = 1;
            std::int32_t channel = 1;
            // The same document that makes ApplyChanges throw only makes PeekChanges return false.
            EXPECT_FALSE(serializer.PeekChanges(B(document), step, channel));
        }
    }
}

TEST(WorldSerializerJson, LoadsNeverGiveAPartialWorld)
{
    auto& log = TestSupport::LogCapture::Instance();
    WorldFixture f;
    // Content that is not the world: an error, logged, and no world.
    log.Clear();
    // The hex escape ends before 'g', which is not a hex digit, so the content is one byte of
    // value 1 followed by the word.
    EXPECT_THROW(Helpers::LoadRoot<TestRoot>(f.registry, nullptr, B("\x01garbage"), nullptr, {}, false),
                 Sys::FormatException);
    ASSERT_FALSE(log.Lines().empty());
    // Other lines may come before it, so only the last one is checked. The load logs the error and
    // also lets the exception through to the caller.
    EXPECT_EQ(log.Lines().back().level, Core::ELogLevel::Error);
    EXPECT_TRUE(log.Lines().back().content.starts_with("Failed to instantiate root (type='JsonTest.TestRoot' message='"));

    // A well-formed document without a root would leave the constructed default root in place.
    EXPECT_THROW(Helpers::InstantiateRoot<TestRoot>(f.registry, nullptr, B(R"({"c":[],"step":0,"flags":0})"), nullptr,
                                                    {}, false),
                 Sys::InvalidOperationException);
}

TEST(WorldSerializerJson, RegistryErrorsAndUnregisteredTypes)
{
    auto& log = TestSupport::LogCapture::Instance();
    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    const Bytes bytes = Helpers::SerializeRoot(world, f.registry, nullptr, nullptr);

    auto broken = Tidewell::Binary::TypeRegistry::Create<TestRoot>();
    broken->RegisterComplexType(Sys::TypeOf<Odd>());
    ASSERT_TRUE(broken->HasErrors());
    // A registry with errors is handled differently in each direction: writing gives an empty
    // payload, while reading throws and names the type and its unsupported fields.
    EXPECT_TRUE(Helpers::SerializeRoot(world, broken, nullptr, nullptr).empty());
    try {
        Helpers::InstantiateRoot<TestRoot>(broken, nullptr, bytes, nullptr, {}, false);
        FAIL();
    } catch (const Sys::NotSupportedException& e) {
        EXPECT_TRUE(e.Message().starts_with("Unsupported fields:\nJsonTest.Odd: ")) << e.Message();
    }

    // An object whose type has no table stops Resync; the objects before it are listed.
    const auto stray = Tidewell::MakeObject<Stray>(world.Stub());
    WorldSerializerJson serializer(world, f.registry, {});
    WorldChanges changes;
    log.Clear();
    // The root and both units stay in `changes` although the call fails, so a caller has to look
    // at the result before using the list.
    EXPECT_FALSE(serializer.Resync(&changes));
    EXPECT_EQ(changes.Count(), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "Type not found JsonTest.Stray");
    EXPECT_TRUE(Helpers::SerializeRoot(world, f.registry, nullptr, nullptr).empty());
}

TEST(WorldSerializerJson, OperationLettersAndStatistics)
{
    // The position of a letter also gives its flag bit in the documents above, 2 shifted left by
    // the position: A at 1 gives 4, U at 2 gives 8, D at 3 gives 16 and F at 5 gives 64.
    EXPECT_EQ(WorldSerializerJson::Operations(), (std::array<std::string, 6>{"N", "A", "U", "D", "E", "F"}));
    EXPECT_EQ(WorldSerializerJson::ParseOperation("F"), Change::EType::Finalized);
    EXPECT_THROW(WorldSerializerJson::ParseOperation("Added"), Sys::NotSupportedException);

    WorldFixture f;
    World<TestRoot> world(0, EWorldFlags::FullMask);
    WorldSerializerJson::Options options;
    options.EnableStats = true;
    WorldSerializerJson writer(world, f.registry, {}, &options);
    ASSERT_TRUE(writer.StatsEnabled());
    WorldChanges changes;
    ASSERT_TRUE(writer.Resync(&changes));
    Bytes payload;
    const std::int32_t length = writer.SaveChanges(payload, changes, ETrackChange::All, WorldSerializerJson::AllChannels);
    std::vector<Tidewell::OperationalStats::Entry> added, updated, events;
    writer.StatsSerialization()->ExchangeStats(added, updated, events);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].first, &Sys::TypeOf<TestRoot>());
    EXPECT_EQ(added[0].second.Count, 1);
    EXPECT_EQ(added[1].first, &Sys::TypeOf<Unit>());
    EXPECT_EQ(added[1].second.Count, 2);
    // The entries' lengths (and the commas between them) make up the document but its frame.
    const std::int32_t frame = static_cast<std::int32_t>(std::string(R"({"c":[],"step":0,"flags":4})").size());
    // The frame is 27 characters long, 6 before the entries and 21 after them. Its flags digit is
    // the one for additions, matching what was saved.
    EXPECT_EQ(added[0].second.Bytes + added[1].second.Bytes, length - frame);

    // This world already holds units 2 and 3, yet the document is accepted because it brings its
    // own root first. Without a root entry, adding id 2 to such a world is refused as a duplicate.
    World<TestRoot> loaded(0, EWorldFlags::FullMask);
    WorldSerializerJson reader(loaded, f.registry, {}, &options);
    // ApplyChanges takes no length, so the buffer must end where the document does.
    payload.resize(static_cast<std::size_t>(length));
    reader.ApplyChanges(payload, nullptr, EApplyFlag::None, nullptr);
    reader.StatsDeserialization()->ExchangeStats(added, updated, events);
    ASSERT_EQ(added.size(), 2u);
    // The reader counts the objects but no bytes, so both units appear with a size of 0. The
    // vectors still held the writer's figures, and their size shows that these were replaced, not
    // added to.
    EXPECT_EQ(added[1].second, (Tidewell::OperationalStats::Counter{2, 0}));
    // Switching statistics off takes the collector away, so it has to be fetched again, and
    // checked for null, after a change of this setting.
    reader.StatsEnabled(false);
    EXPECT_EQ(reader.StatsDeserialization(), nullptr);
}

// A document can make its new objects own one another in a circle; when it is refused they joined
// no world, and nothing may keep them.
TEST(WorldSerializerJson, RefusedDocumentLeavesNoneOfItsNewObjectsBehind)
{
    using SerializerTest::Board;
    using SerializerTest::Piece;
    auto registry = Tidewell::Binary::TypeRegistry::Create<Board>();
    World<Board> source(0, EWorldFlags::FullMask);
    // Each piece now owns the other through `child`, and the document written next carries that
    // circle.
    source.Root()->pieces[0]->child = source.Root()->pieces[1];
    source.Root()->pieces[1]->child = source.Root()->pieces[0];
    std::string text = T(Helpers::SerializeRoot(source, registry, nullptr, nullptr));
    // The text is already written, so the circle in the source can be opened. Left closed, it
    // would keep the source's own two pieces alive after their world is gone.
    source.Root()->pieces[0]->child.reset();
    // Both pieces are read before the entry that refuses the document.
    const auto end = text.rfind(']');
    ASSERT_NE(end, std::string::npos);
    // The last ']' closes the entry list, since only the step and the flags follow it. The added
    // piece has text where its `hp` needs a number, which makes the reader refuse the document
    // after it has read the circle.
    text.insert(end, R"(,{"__id":9,"__op":"A","__crc":)" +
                         std::to_string(registry->GetCrcByType(Sys::TypeOf<Piece>())) + R"(,"hp":"x"})");

    const std::int32_t before = Piece::Alive.load();
    {
        World<Board> replica(0, EWorldFlags::None);
        // Counted after the replica is built, so that pieces a new world may create for itself are
        // not mistaken for pieces of the document.
        const std::int32_t withReplica = Piece::Alive.load();
        WorldSerializerJson serializer(replica, registry, {});
        EXPECT_ANY_THROW(serializer.ApplyChanges(B(text), nullptr, EApplyFlag::None, nullptr));
        EXPECT_EQ(Piece::Alive.load(), withReplica) << "the document's pieces, each the other's child, were dropped";
    }
    // The inner scope has ended, so the replica and its serializer are gone too, and the count
    // must be back to the source's pieces.
    EXPECT_EQ(Piece::Alive.load(), before);
}
