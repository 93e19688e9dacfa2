/*
 * Checks saving a whole world to one byte span and loading a new world from it, covering the
 * bytes, the references between objects, the log lines and the failures. The fixture plays a short
 * match, so that the world has already made, changed and destroyed objects, and then empties the
 * shared log. The tests save the authoritative world, load the bytes into a separate one and
 * compare the two. Log lines are counted exactly, so whatever is logged between the last clearing
 * and the check matters.
 */
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"
#include "WorldSerializerTestSupport.h"

namespace SerializerTest {
namespace {

using Tidewell::Binary::SerializableByteSpan;
using Tidewell::Binary::WorldSerializerHelpers;

// Copies the captured lines of one level in the order they were logged, so tests can index them by
// call.
std::vector<TestSupport::LogLine> Lines(Core::ELogLevel level)
{
    std::vector<TestSupport::LogLine> lines;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == level)
            lines.push_back(line);
    return lines;
}

class WorldSerializerHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The match starts as board 1 with pieces 2 and 3. The spawn adds piece 4 with its child
        // 5, and the drop removes piece 2. Afterwards pieces[0] is piece 3 and pieces[1] is piece
        // 4, the positions the tests rely on.
        m.Resync();
        m.Process(Sys::MakeShared<SpawnCommand>(8, true));
        m.Process(Sys::MakeShared<HitCommand>(0, 2));
        m.Root()->pieces[1]->name = "second";
        m.Root()->pieces[1]->exact = 0.125f;
        m.Root()->pieces[1]->MakeDirty();
        m.Step();
        m.Process(Sys::MakeShared<DropCommand>(0));
        m.Step();
        // The step after a drop reports the end of the dropped piece's life. This one settles that
        // and brings the world to step 3, which the tests expect in headers and log lines.
        m.Step();
        // Tests expect exact line counts, so whatever the setup logged must go first.
        TestSupport::LogCapture::Instance().Clear();
    }

    SerializableByteSpan Save(const WorldSerializer::Options* options = nullptr)
    {
        return WorldSerializerHelpers::SerializeRoot(m.server, Registry(), nullptr, options);
    }

    Match m;
    // Used for loading; saving takes its own options, or null.
    WorldSerializer::Options options = Match::ClientOptions();
};

TEST_F(WorldSerializerHelpersTest, SavedWorldLoadsIntoANewWorldWithTheSameObjects)
{
    const SerializableByteSpan saved = Save();
    ASSERT_GT(saved.Length(), 0);
    // The save is the whole-world packet: every object as added, in ascending id order.
    EXPECT_EQ(ToBytes(saved), m.Resync());
    const Bytes bytes = ToBytes(saved);
    // Step 3 in four bytes, then four changes in two bytes. Flag 4 says that objects were added,
    // with channel 0 in the low bits. The last byte packs four kinds of two bits each, all 0 for
    // Added.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{3, 0, 0, 0, 4, 0, 4, 0}));

    std::vector<std::shared_ptr<Tidewell::WorldRootObject>> roots;
    const auto loaded = WorldSerializerHelpers::LoadRoot<Board>(
        Registry(), nullptr, saved, [&](const std::shared_ptr<Tidewell::WorldRootObject>& root) { roots.push_back(root); },
        options, false);
    ASSERT_NE(loaded, nullptr);
    ExpectSameObjects(m.server, *loaded);
    // The callback runs once, with the very root the returned world holds.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], loaded->RootObj());
    EXPECT_EQ(loaded->Step(), 3u);
    // Id 2 is missing because that piece was dropped before the save; the remaining objects keep
    // their ids.
    EXPECT_EQ(loaded->Root()->initialized, (std::vector<std::uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(loaded->Root()->pieces[1]->child->parent.lock(), loaded->Root()->pieces[1]);

    const auto messages = Lines(Core::ELogLevel::Message);
    ASSERT_EQ(messages.size(), 1u);
    // The elapsed time differs from run to run, so only the text around it is compared.
    const std::string prefix = "type='SerializerTest.Board' size=" + std::to_string(saved.Length()) + " time=";
    EXPECT_TRUE(messages[0].content.starts_with(prefix) && messages[0].content.ends_with("ms")) << messages[0].content;
    EXPECT_TRUE(Lines(Core::ELogLevel::Error).empty());
}

// A destroyed object leaves the registry at the next step while live objects may still refer to
// it. The save does not carry it, so such references are saved as no object: the load misses
// nothing, and the loaded world saves the same bytes.
TEST_F(WorldSerializerHelpersTest, ReferencesToADestroyedObjectSaveAsNoObject)
{
    const std::shared_ptr<Piece> holder = m.Root()->pieces[1];
    const std::shared_ptr<Piece> destroyed = holder->child;
    // Piece 3 now refers weakly to object 5, while piece 4 still owns it through child. Both kinds
    // of reference are thus covered.
    m.Root()->pieces[0]->parent = destroyed;
    m.Root()->pieces[0]->MakeDirty();
    destroyed->Destroy();
    m.Step();
    ASSERT_FALSE(m.server.Objects().ContainsKey(destroyed->Id()));

    const SerializableByteSpan saved = Save();
    const auto loaded = WorldSerializerHelpers::InstantiateRoot<Board>(Registry(), nullptr, saved, nullptr, options,
                                                                      false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Root()->pieces[1]->child, nullptr);
    EXPECT_TRUE(loaded->Root()->pieces[0]->parent.expired());
    // The header carries the step, so equal bytes also require the loaded world to stand at the
    // saved world's step.
    EXPECT_EQ(ToBytes(WorldSerializerHelpers::SerializeRoot(*loaded, Registry(), nullptr, nullptr)), ToBytes(saved));
    EXPECT_TRUE(Lines(Core::ELogLevel::Warning).empty());
    // The live world is untouched: the holder still owns the destroyed object.
    EXPECT_EQ(holder->child, destroyed);
}

TEST_F(WorldSerializerHelpersTest, SavingTakesSnapshotsWhateverTheOptionsSay)
{
    WorldSerializer::Options noSnapshots;
    noSnapshots.EnableSnaphots = false;
    // Both saves must match byte for byte, although one is asked to work without snapshots.
    EXPECT_EQ(ToBytes(Save(&noSnapshots)), ToBytes(Save()));
}

TEST_F(WorldSerializerHelpersTest, StatisticsLineNamesEveryAddedType)
{
    const SerializableByteSpan saved = Save();
    ASSERT_NE(WorldSerializerHelpers::InstantiateRoot<Board>(Registry(), nullptr, saved, nullptr, options, true),
              nullptr);
    const auto messages = Lines(Core::ELogLevel::Message);
    ASSERT_EQ(messages.size(), 1u);
    // The pair is the number of objects and their bytes. For the one board that is the length of
    // its full form, without the id and type id that precede it in the packet.
    const std::string board = "Board: (1, " + std::to_string(FullForm(*m.Root()).size()) + ") ";
    EXPECT_TRUE(messages[0].content.starts_with(board)) << messages[0].content;
    // Pieces 3, 4 and 5 make three.
    EXPECT_TRUE(messages[0].content.find("Piece: (3, ") != std::string::npos) << messages[0].content;
}

TEST_F(WorldSerializerHelpersTest, DamagedContentLoadsNothing)
{
    const SerializableByteSpan saved = Save();
    // One byte short: the header still reads, so the error names step 3, and the failure comes
    // only while object data is read. The empty span fails at the header itself, with step 0.
    const SerializableByteSpan cut(saved.Memory(), 0, saved.Length() - 1);
    EXPECT_EQ(WorldSerializerHelpers::LoadRoot<Board>(Registry(), nullptr, cut, nullptr, options, false), nullptr);
    EXPECT_EQ(WorldSerializerHelpers::InstantiateRoot<Board>(Registry(), nullptr, SerializableByteSpan(), nullptr,
                                                             options, false),
              nullptr);
    const auto errors = Lines(Core::ELogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].content.starts_with("Packet failed (result=AddDeserialize step=3 content='"));
    EXPECT_EQ(errors[1].content, "Packet failed (result=Header step=0 content='' size=0)");
}

TEST_F(WorldSerializerHelpersTest, RegistryWithErrorsNeitherSavesNorLoads)
{
    // Saved with the good registry, so the load below can fail only because of the broken one.
    const SerializableByteSpan saved = Save();
    const auto broken = Tidewell::Binary::TypeRegistry::Create<Board>();
    broken->AddError(Sys::TypeOf<Piece>(), nullptr, "refused");
    TestSupport::LogCapture::Instance().Clear();

    const SerializableByteSpan none = WorldSerializerHelpers::SerializeRoot(m.server, broken, nullptr, nullptr);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Memory(), nullptr);
    EXPECT_EQ(WorldSerializerHelpers::InstantiateRoot<Board>(broken, nullptr, saved, nullptr, options, false), nullptr);
    const auto errors = Lines(Core::ELogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // The first error belongs to the save and this one to the load, each refused once.
    EXPECT_EQ(errors[1].content, "Unsupported fields:\nSerializerTest.Piece: refused\n");
}

TEST_F(WorldSerializerHelpersTest, ErrorFromInsideTheLoadIsLoggedAndPassedOn)
{
    const SerializableByteSpan saved = Save();
    // The exception leaves the load with its own type, after a single error line that carries its
    // message.
    EXPECT_THROW(WorldSerializerHelpers::LoadRoot<Board>(
                     Registry(), nullptr, saved,
                     [](const std::shared_ptr<Tidewell::WorldRootObject>&) {
                         throw Sys::InvalidOperationException("boom");
                     },
                     options, false),
                 Sys::InvalidOperationException);
    const auto errors = Lines(Core::ELogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].content.starts_with("Failed to instantiate root (type='SerializerTest.Board' message='boom' trace='"))
        << errors[0].content;
}

TEST_F(WorldSerializerHelpersTest, WorldLargerThanTheWritersCapacitySavesWhole)
{
    // Past the default 128 KiB of the body writer, and far past a writer of 16 bytes.
    for (int i = 0; i < 200; ++i)
        m.Process(Sys::MakeShared<SpawnCommand>(i, false));
    m.Step();
    // The names are set after the step and without marking the pieces, so the save has to write
    // the objects as they are now. 200 names of 1000 bytes give at least 200000 bytes, above the
    // 131072 of the default capacity.
    for (const std::shared_ptr<Piece>& piece : m.Root()->pieces)
        piece->name = std::string(1000, 'n');
    WorldSerializer::Options small;
    small.CapacityTotal = 16;
    // Null takes the default capacity and the other starts at 16 bytes; both must grow to the
    // whole world without an error line.
    for (const WorldSerializer::Options* saving : std::initializer_list<const WorldSerializer::Options*>{nullptr, &small}) {
        const SerializableByteSpan saved = Save(saving);
        ASSERT_GT(saved.Length(), 200 * 1000);
        const auto loaded = WorldSerializerHelpers::InstantiateRoot<Board>(Registry(), nullptr, saved, nullptr, options,
                                                                          false);
        ASSERT_NE(loaded, nullptr);
        ExpectSameObjects(m.server, *loaded);
    }
    EXPECT_TRUE(Lines(Core::ELogLevel::Error).empty());
}

} // namespace
} // namespace SerializerTest
