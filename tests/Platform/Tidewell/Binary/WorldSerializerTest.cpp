#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/ChangeCompressor.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/Binary/WorldSnapshots.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Platform/Tidewell/World/WorldRootObject.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Support/LogCapture.h"
#include "Support/Tidewell/BinaryTestTypes.h"
#include "WorldSerializerTestSupport.h"

namespace SerializerTest {
namespace {

using Tidewell::EApplyFlag;
using Tidewell::ETrackChange;
constexpr std::uint32_t All = WorldSerializer::AllChannels;

Bytes B(std::initializer_list<std::initializer_list<int>> groups)
{
    Bytes out;
    for (const auto& group : groups)
        for (int b : group)
            out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

Bytes U32(std::uint32_t value)
{
    Bytes out(4);
    Platform::Serialization::FastBitConverter::WriteBytes(out, 0, value);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::string Base64(const Bytes& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                                         static_cast<int>(bytes.size()))));
    return text;
}

std::uint32_t Crc(const Sys::TypeInfo& type) { return Registry()->GetCrcByType(type); }

std::vector<std::string> ErrorLines()
{
    std::vector<std::string> lines;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        if (line.level == Core::ELogLevel::Error)
            lines.push_back(line.content);
    return lines;
}

// "Added 4, Updated 1, Event HitEvent->2, Destroyed 3"
std::string Render(const Tidewell::WorldChanges& changes)
{
    std::string text;
    for (const Tidewell::Change& change : changes) {
        if (!text.empty())
            text += ", ";
        text += Tidewell::ToString(change.Type) + " ";
        if (change.Type == Tidewell::Change::EType::Added || change.Type == Tidewell::Change::EType::Updated)
            text += std::to_string(change.Object->Id());
        else if (change.Type == Tidewell::Change::EType::Event)
            text += change.Event->GetType().Name() + "->" +
                    (change.Event->Target ? std::to_string(change.Event->Target->Id()) : std::string("none"));
        else
            text += std::to_string(change.Id);
    }
    return text;
}

// The changes as a packet of every channel; the change set is emptied.
Bytes Save(WorldSerializer& out, Tidewell::WorldChanges& changes)
{
    Bytes packet;
    packet.resize(static_cast<std::size_t>(out.SaveChanges(packet, changes, ETrackChange::All, All)));
    changes.Clear();
    return packet;
}

// A world of one object of type T (registered as a complex type) and its replica, which resolves
// the card assets made through Asset by their GUID. Start() replicates the object and finds its copy.
template <class T>
struct OneObjectReplica {
    std::shared_ptr<Tidewell::Binary::TypeRegistry> Registry = [] {
        auto made = Tidewell::Binary::TypeRegistry::Create<Board>();
        made->RegisterComplexType(Sys::TypeOf<T>());
        return made;
    }();
    std::map<std::string, std::shared_ptr<BinaryTest::Card>> Assets;
    Tidewell::World<Board> Server{0.5f, Tidewell::EWorldFlags::FullMask};
    Tidewell::World<Board> Replica{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer::Options ServerOptions;
    WorldSerializer::Options ReplicaOptions = Match::ClientOptions();
    std::shared_ptr<T> Object = Tidewell::MakeObject<T>(Server.Stub());
    Tidewell::WorldChanges Changes;
    // Made by Start, once the object's creation is synchronised.
    std::optional<WorldSerializer> Out;
    std::optional<WorldSerializer> In;
    std::shared_ptr<T> Copy;

    std::shared_ptr<BinaryTest::Card> Asset(const char* text)
    {
        auto card = Sys::MakeShared<BinaryTest::Card>();
        card->SetGuid(Sys::Guid::Parse(text));
        Assets[card->Guid().ToString()] = card;
        return card;
    }

    bool Start()
    {
        Server.Sync(&Changes);
        Changes.Clear();
        Out.emplace(Server, Registry, Tidewell::Binary::ResourceFunc{}, &ServerOptions);
        In.emplace(Replica, Registry,
                   [this](const Sys::Guid& guid, const Sys::TypeInfo&) {
                       const auto found = Assets.find(guid.ToString());
                       return found == Assets.end()
                                  ? nullptr
                                  : std::shared_ptr<Platform::Logic::Resources::Resource>(found->second);
                   },
                   &ReplicaOptions);
        if (!Out->Resync(&Changes) || !In->ApplyChanges(Save(*Out, Changes), nullptr, nullptr, EApplyFlag::None))
            return false;
        const auto held = Replica.Objects().Find(Object->Id());
        Copy = held ? std::dynamic_pointer_cast<T>(held->lock()) : nullptr;
        return Copy != nullptr;
    }
};

class WorldSerializerTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::LogCapture::Instance().Clear(); }
};

TEST_F(WorldSerializerTest, StepWithoutChangesIsSevenBytesAndCarriesItsChannel)
{
    Match m;
    EXPECT_EQ(m.Step(), B({{1, 0, 0, 0}, {0, 0}, {0}}));
    const Bytes channel2 = m.Step(2);
    EXPECT_EQ(channel2, B({{2, 0, 0, 0}, {0, 0}, {2}}));

    std::uint32_t step = 0;
    std::int32_t channel = 0;
    EXPECT_TRUE(m.in.PeekChanges(channel2, step, channel));
    EXPECT_EQ(step, 2u);
    EXPECT_EQ(channel, 2);
    EXPECT_FALSE(m.in.PeekChanges(std::span<const std::uint8_t>(channel2).first(6), step, channel));
    EXPECT_EQ(step, 4294967295u);
    EXPECT_EQ(channel, -1);

    // The channel shares its byte with the kinds' flags.
    Bytes payload;
    EXPECT_THROW(m.out.SaveChanges(payload, m.changes, ETrackChange::All, 4), Sys::ArgumentOutOfRangeException);
}

TEST_F(WorldSerializerTest, DeltaPacketHasTheStatedLayout)
{
    Match m;
    m.Resync();
    m.Process(Sys::MakeShared<HitCommand>(0, 3));          // piece 2: Updated, then a HitEvent
    m.Process(Sys::MakeShared<SpawnCommand>(5, false));    // piece 4 Added, board 1 Updated
    m.Process(Sys::MakeShared<DropCommand>(1));            // piece 3 Destroyed
    const Bytes packet = m.Step();
    const std::shared_ptr<Board> board = m.Root();
    const Bytes boardForm = FullForm(*board);
    const Bytes piecesBytes(boardForm.begin(), boardForm.end() - 4); // the list, before `turn`

    const Bytes expected = Cat({
        B({{1, 0, 0, 0}, {5, 0}, {4 | 8 | 16 | 32}}),
        B({{1 | (2 << 2) | (0 << 4) | (1 << 6), 3}}), // Updated, Event, Added, Updated, Destroyed
        U32(2),
        Cat({U32(Crc(Sys::TypeOf<HitEvent>())), U32(3), U32(2)}), // amount 3, target 2
        Cat({U32(4), U32(Crc(Sys::TypeOf<Piece>()))}),
        U32(1),
        U32(3),
        FullForm(*board->pieces[1]),                                   // piece 4 as added
        B({{16, 0x80}, {2}, {0, 7, 0, 0, 0}, {4, 1, 0, 0, 0, 9, 3, 0, 0, 0}}), // piece 2: hp 7, marks [3]
        B({{static_cast<int>(piecesBytes.size() + 2), 0x80}, {1}, {0}}), piecesBytes, // board: its pieces
    });
    EXPECT_EQ(packet, expected);

    // Piece 3 ended its life when the step let go of it: reported finalized in the next packet.
    EXPECT_EQ(m.Step(), B({{2, 0, 0, 0}, {0, 0}, {64}, {1, 0, 0, 0}, {10}, {3, 0, 0, 0}}));
}

TEST_F(WorldSerializerTest, HeaderListsEveryKindAndLeavesTheRestOfALargerPayload)
{
    // Kind lists of one byte, a few, and past sixteen (over 64 changes), each written into a
    // payload longer than the packet that holds bytes of an earlier one; records among events
    // (each longer than the room a record is given) by a writer that started without room, so
    // that all the room it has it made on the way.
    struct Case {
        int hits;
        int spawns;
        std::uint32_t capacity;
    };
    const std::uint32_t usual = Match::ServerOptions().CapacityTotal;
    for (const Case c : {Case{1, 1, usual}, Case{1, 6, usual}, Case{1, 70, usual}, Case{6, 3, 0}, Case{12, 70, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits, " << c.spawns << " spawns, capacity " << c.capacity);
        const int spawns = c.spawns;
        WorldSerializer::Options options = Match::ServerOptions();
        options.CapacityTotal = c.capacity;
        Match m(options);
        ASSERT_TRUE(m.Apply(m.Resync()));
        for (int i = 0; i < c.hits; ++i)
            m.Process(Sys::MakeShared<HitCommand>(0, 1));
        for (int i = 0; i < spawns; ++i)
            m.Process(Sys::MakeShared<SpawnCommand>(i + 1, false));
        m.Process(Sys::MakeShared<DropCommand>(1));
        m.server.DoStep(m.changes);
        ASSERT_TRUE(m.out.Sync(m.changes));
        std::vector<std::uint8_t> kinds;
        for (const Tidewell::Change& change : m.changes) {
            switch (change.Type) {
            case Tidewell::Change::EType::Added: kinds.push_back(0); break;
            case Tidewell::Change::EType::Updated: kinds.push_back(1); break;
            case Tidewell::Change::EType::Event: kinds.push_back(2); break;
            case Tidewell::Change::EType::Destroyed: kinds.push_back(3); break;
            default: break;
            }
        }
        ASSERT_GT(kinds.size(), static_cast<std::size_t>(spawns));

        Bytes payload(1 << 16, 0xA5);
        const auto length = static_cast<std::size_t>(m.out.SaveChanges(payload, m.changes, ETrackChange::All, All));
        m.changes.Clear();
        ASSERT_EQ(payload.size(), std::size_t{1} << 16);
        ASSERT_LT(length, payload.size());
        EXPECT_TRUE(std::all_of(payload.begin() + static_cast<std::ptrdiff_t>(length), payload.end(),
                                [](std::uint8_t b) { return b == 0xA5; }));
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 7),
                  Cat({U32(1), B({{static_cast<int>(kinds.size() & 0xFF), static_cast<int>(kinds.size() >> 8)},
                                  {4 | 8 | 16 | 32}})}));
        Tidewell::Binary::ChangeCompressor listed;
        ASSERT_EQ(listed.Parse(payload, 7, static_cast<std::int32_t>(kinds.size())),
                  Tidewell::Binary::ChangeCompressor::CalculateSize(static_cast<std::int32_t>(kinds.size())));
        for (std::size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(static_cast<int>(listed.Item(static_cast<std::int32_t>(i))), kinds[i]) << i;
        EXPECT_TRUE(m.Apply(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length))));
        ASSERT_TRUE(m.ClientRoot());
        EXPECT_EQ(m.ClientRoot()->pieces.size(), m.Root()->pieces.size());
    }
}

TEST_F(WorldSerializerTest, PacketIsTheSameInAPayloadOfAnyFormerLength)
{
    // A caller that keeps its buffer cuts it to each packet's length: the next packet lands in a
    // payload shorter than its header, within its header, within its body, or longer than it.
    Match m;
    ASSERT_TRUE(m.Apply(m.Resync()));
    m.Process(Sys::MakeShared<HitCommand>(0, 1));
    for (int i = 0; i < 3; ++i)
        m.Process(Sys::MakeShared<SpawnCommand>(i + 1, false));
    m.server.DoStep(m.changes);
    ASSERT_TRUE(m.out.Sync(m.changes));
    Bytes expected;
    const auto length = static_cast<std::size_t>(m.out.SaveChanges(expected, m.changes, ETrackChange::All, All));
    ASSERT_EQ(expected.size(), length);
    ASSERT_GT(length, std::size_t{16});
    for (const std::size_t former : {std::size_t{1}, std::size_t{6}, std::size_t{8}, length / 2, length - 1, length,
                                     length + 3}) {
        SCOPED_TRACE(former);
        Bytes payload(former, 0xA5);
        ASSERT_EQ(static_cast<std::size_t>(m.out.SaveChanges(payload, m.changes, ETrackChange::All, All)), length);
        ASSERT_EQ(payload.size(), std::max(former, length));
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length)), expected);
        EXPECT_TRUE(std::all_of(payload.begin() + static_cast<std::ptrdiff_t>(length), payload.end(),
                                [](std::uint8_t b) { return b == 0xA5; }));
    }
    m.changes.Clear();
    EXPECT_TRUE(m.Apply(expected));
}

TEST_F(WorldSerializerTest, ReplicaFollowsTheAuthoritativeWorld)
{
    Match m;
    std::vector<std::int32_t> observed;
    m.server.Stub().Post()->Subscribe<HitEvent>(100, [&](const std::shared_ptr<HitEvent>& evt) {
        observed.push_back(evt->amount);
    });
    // A second replica keeps snapshots: its world checksum must agree with the authoritative one.
    WorldSerializer::Options checked = Match::ClientOptions();
    checked.EnableSnaphots = true;
    checked.CapacityTotal = 1024;
    Tidewell::World<Board> mirror(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer mirrorIn(mirror, Registry(), {}, &checked);
    auto both = [&](const Bytes& packet) {
        EXPECT_TRUE(m.Apply(packet)) << static_cast<int>(m.in.LastResult());
        EXPECT_TRUE(mirrorIn.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));
        ExpectSameObjects(m.server, m.client);
        ExpectSameObjects(m.server, mirror);
    };

    std::int32_t loads = 0;
    const Bytes first = m.Resync();
    m.clientChanges.Clear();
    EXPECT_TRUE(m.in.ApplyChanges(FromBytes(first), &m.clientChanges, nullptr, EApplyFlag::None,
                                  [&](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
                                      ++loads;
                                      EXPECT_EQ(root, m.client.RootObj());
                                  }));
    EXPECT_TRUE(mirrorIn.ApplyChanges(first, nullptr, nullptr, EApplyFlag::None));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Render(m.clientChanges), "Added 1, Added 2, Added 3");
    EXPECT_EQ(m.ClientRoot()->initialized, (std::vector<std::uint32_t>{1, 2, 3}));
    ExpectSameObjects(m.server, m.client);
    EXPECT_EQ(mirrorIn.SnapshotCrc(), m.out.SnapshotCrc());

    m.Process(Sys::MakeShared<SpawnCommand>(8, true)); // pieces 4 and its child 5
    m.Process(Sys::MakeShared<HitCommand>(1, 4));
    m.Root()->pieces[0]->name = "first";
    m.Root()->pieces[0]->speed = 0.3f;   // half precision on the wire
    m.Root()->pieces[0]->exact = 0.3f;   // full precision
    m.Root()->pieces[0]->MakeDirty();
    both(m.Step());
    EXPECT_EQ(observed, std::vector<std::int32_t>{4});
    EXPECT_EQ(Render(m.clientChanges), "Added 4, Added 5, Updated 1, Updated 3, Event HitEvent->3, Updated 2");
    EXPECT_EQ(m.clientChanges.Step, 1u);
    EXPECT_EQ(m.client.Step(), 1u);
    EXPECT_EQ(m.clientChanges.Events()[0]->Target, m.ClientRoot()->pieces[1]);
    EXPECT_FLOAT_EQ(m.ClientRoot()->pieces[0]->exact, 0.3f);
    EXPECT_NE(m.ClientRoot()->pieces[0]->speed, 0.3f);
    EXPECT_EQ(mirrorIn.SnapshotCrc(), m.out.SnapshotCrc());

    m.Process(Sys::MakeShared<DropCommand>(1)); // piece 3
    both(m.Step());
    EXPECT_EQ(Render(m.clientChanges), "Destroyed 3, Updated 1");
    EXPECT_TRUE(m.client.Objects().Find(3) == nullptr);
    // Held until its end of life is reported.
    EXPECT_NE(m.in.GetWorldObjectById(3), nullptr);
    both(m.Step());
    EXPECT_EQ(m.in.GetWorldObjectById(3), nullptr);
    EXPECT_EQ(mirrorIn.SnapshotCrc(), m.out.SnapshotCrc());

    // Objects made locally after the load get ids above every received one.
    EXPECT_EQ(Tidewell::MakeObject<Piece>(m.client.Stub())->Id(), 6u);
}

TEST_F(WorldSerializerTest, LinkedObjectsOfOnePacketReferToEachOther)
{
    Match m;
    m.Apply(m.Resync());
    m.Process(Sys::MakeShared<SpawnCommand>(8, true));
    ASSERT_TRUE(m.Apply(m.Step()));
    const std::shared_ptr<Piece> piece = m.ClientRoot()->pieces.back();
    ASSERT_NE(piece->child, nullptr);
    EXPECT_EQ(piece->child->Id(), 5u);
    EXPECT_EQ(piece->child->parent.lock(), piece);
    EXPECT_EQ(piece->child->hp, 4);
}

// A whole world replaces the replica's: its references name its own new objects, never the former
// objects of those ids that the replica still holds while the packet is read.
TEST_F(WorldSerializerTest, WholeWorldPacketRefersToItsOwnObjectsOnly)
{
    Match m;
    ASSERT_TRUE(m.Apply(m.Resync()));
    m.Process(Sys::MakeShared<SpawnCommand>(8, true));
    ASSERT_TRUE(m.Apply(m.Step()));
    const std::shared_ptr<Piece> former = m.ClientRoot()->pieces.back();
    ASSERT_NE(former->child, nullptr);
    const std::shared_ptr<Piece> formerChild = former->child;

    ASSERT_TRUE(m.Apply(m.Resync()));
    const std::shared_ptr<Piece> piece = m.ClientRoot()->pieces.back();
    ASSERT_NE(piece, former);
    EXPECT_EQ(piece->Id(), former->Id());
    ASSERT_NE(piece->child, nullptr);
    EXPECT_NE(piece->child, formerChild);
    EXPECT_EQ(piece->child->Id(), formerChild->Id());
    EXPECT_EQ(piece->child->parent.lock(), piece);
    EXPECT_EQ(m.in.GetWorldObjectById(piece->child->Id()), piece->child);
    ExpectSameObjects(m.server, m.client);
}

TEST_F(WorldSerializerTest, MarkedButUnchangedObjectTravelsAsAnEmptyDiff)
{
    WorldSerializer::Options options = Match::ServerOptions();
    options.DebugChangedFields = true;
    Match m(options);
    m.Apply(m.Resync());
    m.Root()->pieces[0]->MakeDirty();
    const Bytes packet = m.Step();
    EXPECT_EQ(packet, Cat({B({{1, 0, 0, 0}, {1, 0}, {8}, {1}}), U32(2), B({{1, 0x80}, {0}})}));
    ASSERT_TRUE(m.Apply(packet));
    EXPECT_EQ(Render(m.clientChanges), "Updated 2");
    ExpectSameObjects(m.server, m.client);

    // A real change names its fields in the debug line.
    TestSupport::LogCapture::Instance().Clear();
    m.Root()->pieces[0]->hp = 1;
    m.Root()->pieces[0]->MakeDirty();
    m.Step();
    bool named = false;
    for (const auto& line : TestSupport::LogCapture::Instance().Lines())
        named = named || line.content == "Piece 1: hp ";
    EXPECT_TRUE(named);
}

TEST_F(WorldSerializerTest, ChannelPacketCarriesOnlyThatChannelsFields)
{
    Match m;
    m.Apply(m.Resync());
    const std::shared_ptr<Piece> piece = m.Root()->pieces[0];
    piece->hp = 1;
    piece->exact = 2.5f;
    piece->MakeDirty();
    const Bytes packet = m.Step(2);
    EXPECT_EQ(packet, Cat({B({{1, 0, 0, 0}, {1, 0}, {8 | 2}, {1}}), U32(2), B({{6, 0x80}, {1}, {2}, {0, 0, 0x20, 0x40}})}));
    ASSERT_TRUE(m.Apply(packet));
    EXPECT_EQ(m.ClientRoot()->pieces[0]->exact, 2.5f);
    EXPECT_EQ(m.ClientRoot()->pieces[0]->hp, 10);
}

TEST_F(WorldSerializerTest, UpdateOfAnUnknownObjectIsKeptUntilTheObjectArrives)
{
    Match m;
    m.Apply(m.Resync());
    m.Process(Sys::MakeShared<SpawnCommand>(8, false));
    const Bytes added = m.Step();
    m.Root()->pieces.back()->hp = 77;
    m.Root()->pieces.back()->MakeDirty();
    const Bytes updated = m.Step();

    // Out of order: the update comes first and is skipped without failing its packet.
    ASSERT_TRUE(m.Apply(updated));
    ASSERT_EQ(m.unapplied.Count(), 1);
    const Tidewell::Binary::UnappliedUpdate* kept = m.unapplied.Find(4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Step, 2u);
    EXPECT_EQ(kept->Position, 7 + 1 + 4);
    EXPECT_EQ(kept->Size, static_cast<std::int32_t>(updated.size()) - 12);

    ASSERT_TRUE(m.Apply(added));
    EXPECT_EQ(m.ClientRoot()->pieces.back()->hp, 8);
    m.clientChanges.Clear();
    ASSERT_TRUE(m.in.ApplyUpdates(&m.clientChanges, m.unapplied, EApplyFlag::None));
    EXPECT_EQ(m.unapplied.Count(), 0);
    EXPECT_EQ(Render(m.clientChanges), "Updated 4");
    ExpectSameObjects(m.server, m.client);
}

TEST_F(WorldSerializerTest, OutdatedUpdateIsSkippedWhenStepsAreChecked)
{
    Match m;
    m.Resync();
    for (int i = 0; i < 4; ++i)
        m.Step();
    m.Root()->pieces[0]->hp = 5;
    m.Root()->pieces[0]->MakeDirty();
    const Bytes atStep5 = m.Step();
    m.Root()->pieces[0]->hp = 6;
    m.Root()->pieces[0]->MakeDirty();
    m.Step();
    m.Step();
    const Bytes atStep7 = m.Resync();

    for (const bool check : {true, false}) {
        WorldSerializer::Options options = Match::ClientOptions();
        options.StoreUpdateSteps = true;
        Tidewell::World<Board> replica(0.0f, Tidewell::EWorldFlags::None);
        WorldSerializer in(replica, Registry(), {}, &options);
        ASSERT_TRUE(in.ApplyChanges(atStep7, nullptr, nullptr, EApplyFlag::None));
        ASSERT_TRUE(in.ApplyChanges(atStep5, nullptr, nullptr,
                                    check ? EApplyFlag::CheckUpdateStep : EApplyFlag::None));
        EXPECT_EQ(replica.Root()->pieces[0]->hp, check ? 6 : 5) << check;
    }
}

TEST_F(WorldSerializerTest, MalformedPacketsFailByResultAndChangeNothing)
{
    Match source;
    const Bytes whole = source.Resync();
    source.Process(Sys::MakeShared<HitCommand>(0, 1));
    source.Process(Sys::MakeShared<SpawnCommand>(3, false));
    const Bytes delta = source.Step();
    source.Process(Sys::MakeShared<DropCommand>(0));
    source.Step();
    const Bytes finalized = source.Step();
    ASSERT_EQ(finalized.size(), 16u);

    auto without = [](Bytes bytes, std::size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    auto with = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto withWord = [](Bytes bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
        return bytes;
    };
    // Two new pieces, each with its full form: refused only when both have the same id.
    const Bytes pieceForm = FullForm(*source.Root()->pieces[0]);
    auto twoAdded = [&](std::uint32_t first, std::uint32_t second) {
        return Cat({B({{1, 0, 0, 0}, {2, 0}, {4}, {0}}), U32(first), U32(Crc(Sys::TypeOf<Piece>())), U32(second),
                    U32(Crc(Sys::TypeOf<Piece>())), pieceForm, pieceForm});
    };
    {
        Match m;
        ASSERT_TRUE(m.Apply(whole));
        ASSERT_TRUE(m.Apply(twoAdded(90, 91))) << WorldSerializer::ToString(m.in.LastResult());
        EXPECT_NE(m.client.Objects().Find(91), nullptr);
    }
    struct Case {
        const char* name;
        Bytes packet;
        Result result;
    };
    const std::vector<Case> cases = {
        {"one id added twice", twoAdded(90, 90), Result::AddHeader},
        {"trailing byte", Cat({delta, B({{0}})}), Result::FailRemaining},
        {"no flags", Bytes(delta.begin(), delta.begin() + 6), Result::Header},
        // 300 changes announced, the kinds list ends with the packet.
        {"kinds beyond the end", B({{1, 0, 0, 0}, {0x2C, 0x01}, {0}, {0, 0}}), Result::Header},
        // Records: Updated 2 at 8, the event at 12, Added 4 at 24 (its type id at 28), Updated 1 at 32.
        {"unknown type id", with(delta, 28, 0xEE), Result::AddHeader},
        // A type of the registry that makes no world object.
        {"a command where a new object belongs", withWord(delta, 28, Crc(Sys::TypeOf<HitCommand>())),
         Result::AddCreate},
        {"added id known", delta, Result::AddHeader},
        {"added data cut", without(whole, 1), Result::AddDeserialize},
        {"event type id unknown", with(delta, 12, 0xEE), Result::EventsDeserialize},
        // A command of the same field layout reads whole, but is no event.
        {"a command where an event belongs", withWord(delta, 12, Crc(Sys::TypeOf<HitCommand>())),
         Result::EventsDeserialize},
        {"update data cut", without(delta, 1), Result::UpdateDeserialize},
        {"update header cut", Cat({B({{1, 0, 0, 0}, {1, 0}, {8}, {1}}), U32(2), B({{5}})}), Result::UpdateHeader0},
        {"unknown object's data cut", Cat({B({{1, 0, 0, 0}, {1, 0}, {8}, {1}}), U32(99), B({{10, 0x80}, {0, 0}})}),
         Result::UpdateHeader2},
        {"finalized list cut", without(finalized, 1), Result::DestroyDeserialize},
        // Destroyed 1 without a new root: the replica would keep a root its registry has dropped.
        {"root destroyed", Cat({B({{2, 0, 0, 0}, {1, 0}, {16}, {3}}), U32(1)}), Result::DestroyDeserialize},
        // Nor the root it brings, whichever record comes first (refused before any object is read).
        {"root brought and destroyed",
         Cat({B({{2, 0, 0, 0}, {2, 0}, {4 | 16}, {0x0C}}), U32(1), U32(Crc(Sys::TypeOf<Board>())), U32(1)}),
         Result::DestroyDeserialize},
        {"root destroyed and brought",
         Cat({B({{2, 0, 0, 0}, {2, 0}, {4 | 16}, {0x03}}), U32(1), U32(1), U32(Crc(Sys::TypeOf<Board>()))}),
         Result::DestroyDeserialize},
    };
    for (const Case& c : cases) {
        Match m;
        ASSERT_TRUE(m.Apply(whole));
        if (std::string(c.name) == "added id known") {
            ASSERT_TRUE(m.Apply(delta));
        }
        TestSupport::LogCapture::Instance().Clear();
        const auto before = StateOf(m.client);
        const std::int32_t kept = m.unapplied.Count();
        EXPECT_NO_THROW(EXPECT_FALSE(m.Apply(c.packet)) << c.name);
        EXPECT_EQ(m.in.LastResult(), c.result) << c.name;
        EXPECT_EQ(StateOf(m.client), before) << c.name;
        EXPECT_EQ(m.clientChanges.Count(), 0) << c.name;
        EXPECT_EQ(m.unapplied.Count(), kept) << c.name;
        bool logged = false;
        for (const std::string& line : ErrorLines())
            logged = logged || line.starts_with("Packet failed (result=" + std::string(WorldSerializer::ToString(c.result)));
        EXPECT_TRUE(logged) << c.name;
    }

    // A trailing byte is found only after everything else was read: the packet is refused whole,
    // and the same packet without it then applies.
    Match m;
    ASSERT_TRUE(m.Apply(whole));
    TestSupport::LogCapture::Instance().Clear();
    const Bytes trailing = Cat({delta, B({{0}})});
    EXPECT_FALSE(m.Apply(trailing));
    ASSERT_EQ(m.ClientRoot()->pieces.size(), 2u);
    EXPECT_EQ(m.ClientRoot()->pieces[0]->hp, 10);
    EXPECT_EQ(m.client.Objects().Find(4), nullptr);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Packet failed (result=FailRemaining step=1 content='" +
                                                     Base64(trailing) + "' size=" +
                                                     std::to_string(trailing.size()) + ")"});
    ASSERT_TRUE(m.Apply(delta));
    EXPECT_EQ(m.ClientRoot()->pieces[2]->hp, 3);
    EXPECT_EQ(m.ClientRoot()->pieces[0]->hp, 9);
}

// A packet refused at or after one of its new objects' headers leaves no trace of that object's
// id: the same replica then takes a packet that makes an object of that id, and resolves the
// references to it as that object.
TEST_F(WorldSerializerTest, ANewObjectsIdGoesWithItsRefusedPacket)
{
    Match source;
    const Bytes whole = source.Resync();
    source.Process(Sys::MakeShared<HitCommand>(0, 1));
    source.Process(Sys::MakeShared<SpawnCommand>(3, false));
    const Bytes delta = source.Step();
    const Bytes pieceForm = FullForm(*source.Root()->pieces[0]);
    auto twoAdded = [&](std::uint32_t first, std::uint32_t second, std::uint32_t secondType) {
        return Cat({B({{1, 0, 0, 0}, {2, 0}, {4}, {0}}), U32(first), U32(Crc(Sys::TypeOf<Piece>())), U32(second),
                    U32(secondType), pieceForm, pieceForm});
    };
    auto withWord = [](Bytes bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
        return bytes;
    };
    const std::uint32_t piece = Crc(Sys::TypeOf<Piece>());
    const std::uint32_t command = Crc(Sys::TypeOf<HitCommand>());
    struct Case {
        const char* name;
        Bytes refused;
        Result result;
    };
    // The delta's new object (id 4) has its type id at 28.
    const std::vector<Case> cases = {
        {"the new object makes no world object", withWord(delta, 28, command), Result::AddCreate},
        {"the second new object makes none", twoAdded(4, 5, command), Result::AddCreate},
        {"the second new object repeats the first", twoAdded(4, 4, piece), Result::AddHeader},
        {"the second new object's id is the world's", twoAdded(4, 2, piece), Result::AddHeader},
    };
    for (const Case& c : cases) {
        Match m;
        ASSERT_TRUE(m.Apply(whole));
        EXPECT_FALSE(m.Apply(c.refused)) << c.name;
        EXPECT_EQ(m.in.LastResult(), c.result) << c.name;
        EXPECT_EQ(m.client.Objects().Find(4), nullptr) << c.name;
        ASSERT_TRUE(m.Apply(delta)) << c.name << " " << WorldSerializer::ToString(m.in.LastResult());
        ASSERT_EQ(m.ClientRoot()->pieces.size(), 3u) << c.name;
        const std::weak_ptr<Tidewell::WorldObject>* made = m.client.Objects().Find(4);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->lock(), m.ClientRoot()->pieces[2]) << c.name;
        EXPECT_EQ(m.ClientRoot()->pieces[2]->hp, 3) << c.name;
    }
}

// New objects reach each other by id whatever order their headers come in: here a piece and its
// child, the child (the greater id) first, each naming the other.
TEST_F(WorldSerializerTest, NewObjectsListedInFallingIdOrderResolveEachOther)
{
    Match source;
    const Bytes whole = source.Resync();
    source.Process(Sys::MakeShared<SpawnCommand>(7, true));
    source.Step();
    const std::shared_ptr<Piece> piece = source.Root()->pieces[2];
    ASSERT_NE(piece->child, nullptr);
    const std::uint32_t pieceId = piece->Id();
    const std::uint32_t childId = piece->child->Id();
    ASSERT_LT(pieceId, childId);
    const std::uint32_t type = Crc(Sys::TypeOf<Piece>());
    // Two Added kinds in one byte.
    const Bytes packet = Cat({B({{1, 0, 0, 0}, {2, 0}, {4}, {0}}), U32(childId), U32(type), U32(pieceId), U32(type),
                              FullForm(*piece->child), FullForm(*piece)});

    Match m;
    ASSERT_TRUE(m.Apply(whole));
    ASSERT_TRUE(m.Apply(packet)) << WorldSerializer::ToString(m.in.LastResult());
    const std::weak_ptr<Tidewell::WorldObject>* madePiece = m.client.Objects().Find(pieceId);
    const std::weak_ptr<Tidewell::WorldObject>* madeChild = m.client.Objects().Find(childId);
    ASSERT_NE(madePiece, nullptr);
    ASSERT_NE(madeChild, nullptr);
    const auto replicaPiece = std::dynamic_pointer_cast<Piece>(madePiece->lock());
    const auto replicaChild = std::dynamic_pointer_cast<Piece>(madeChild->lock());
    ASSERT_NE(replicaPiece, nullptr);
    ASSERT_NE(replicaChild, nullptr);
    EXPECT_EQ(replicaPiece->child, replicaChild);
    EXPECT_EQ(replicaChild->parent.lock(), replicaPiece);
    EXPECT_EQ(replicaPiece->hp, 7);
    EXPECT_TRUE(ErrorLines().empty());
}

// A packet may update an object it makes: the update reaches it, with or without a change set,
// and the piece lives on only where something holds it (here the change set alone, on a replica
// that holds objects only through its world).
TEST_F(WorldSerializerTest, ANewObjectUpdatedByThePacketThatMadeItTakesTheUpdate)
{
    Match source;
    const Bytes whole = source.Resync();
    const std::shared_ptr<Piece> model = source.Root()->pieces[0];
    const Bytes made = FullForm(*model);
    model->hp = 42;
    const Bytes updated = FullForm(*model);
    ASSERT_LT(updated.size(), 0x8000u);
    // Added 90 then Updated 90: the kinds 0 and 1 in one byte.
    const Bytes packet = Cat({B({{1, 0, 0, 0}, {2, 0}, {4}, {1 << 2}}), U32(90), U32(Crc(Sys::TypeOf<Piece>())),
                              U32(90), made,
                              B({{static_cast<int>(updated.size() & 0xFF), static_cast<int>(updated.size() >> 8)}}),
                              updated});
    for (const bool withChanges : {true, false}) {
        SCOPED_TRACE(withChanges ? "with a change set" : "without one");
        WorldSerializer::Options options = Match::ClientOptions();
        options.HoldStrongReferences = false;
        Match m(Match::ServerOptions(), options);
        ASSERT_TRUE(m.Apply(whole));
        const bool applied = withChanges ? m.Apply(packet)
                                         : m.in.ApplyChanges(FromBytes(packet), nullptr, nullptr, EApplyFlag::None);
        ASSERT_TRUE(applied) << WorldSerializer::ToString(m.in.LastResult());
        const std::weak_ptr<Tidewell::WorldObject>* entry = m.client.Objects().Find(90);
        ASSERT_NE(entry, nullptr);
        const std::weak_ptr<Tidewell::WorldObject> piece = *entry;
        if (withChanges) {
            // The set names it as added only: the update's record found no object of the id.
            ASSERT_EQ(m.clientChanges.Count(), 1);
            EXPECT_EQ(m.clientChanges[0].Object, piece.lock());
            EXPECT_EQ(std::dynamic_pointer_cast<Piece>(piece.lock())->hp, 42);
            m.clientChanges.Clear();
        }
        EXPECT_TRUE(piece.expired());
    }
}

TEST_F(WorldSerializerTest, PacketFailedLineDumpsOnlyTheHeadOfALargePacket)
{
    Match source;
    source.Resync();
    for (int i = 0; i < 40; ++i)
        source.Process(Sys::MakeShared<SpawnCommand>(i, false));
    source.Step();
    const Bytes packet = Cat({source.Resync(), B({{0}})});
    ASSERT_GT(packet.size(), 256u);

    Match m;
    EXPECT_FALSE(m.Apply(packet));
    const Bytes head(packet.begin(), packet.begin() + 256);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Packet failed (result=FailRemaining step=1 content='" +
                                                     Base64(head) + "' size=" + std::to_string(packet.size()) + ")"});
}

TEST_F(WorldSerializerTest, OversizedChangesThrowBeforeAnythingIsWritten)
{
    Match m;
    m.Resync();
    Bytes payload{1, 2, 3};

    Tidewell::WorldChanges many;
    for (std::uint32_t id = 0; id < 65536; ++id)
        many.AddDestroyed(id);
    try {
        m.out.SaveChanges(payload, many, ETrackChange::All, All);
        ADD_FAILURE() << "no error";
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "Changes count overflow (count=65536)");
    }
    EXPECT_EQ(payload, (Bytes{1, 2, 3}));

    // An update over 32767 bytes: the name alone is longer.
    m.Root()->pieces[0]->name = std::string(40000, 'x');
    m.Root()->pieces[0]->MakeDirty();
    m.server.DoStep(m.changes);
    ASSERT_TRUE(m.out.Sync(m.changes));
    try {
        m.out.SaveChanges(payload, m.changes, ETrackChange::All, All);
        ADD_FAILURE() << "no error";
    } catch (const Tidewell::WorldSerializerBufferOverflowException& e) {
        EXPECT_EQ(e.Message(), "Object is too large (type='SerializerTest.Piece' id=2 size=40004 vs 32767 phase=Updated)");
        EXPECT_EQ(e.ObjId, 2u);
        EXPECT_EQ(e.Phase, "Updated");
    }
    EXPECT_EQ(payload, (Bytes{1, 2, 3}));
    m.changes.Clear();

    // An added object over 131040 bytes, with a writer large enough to hold it.
    WorldSerializer::Options big = Match::ServerOptions();
    big.CapacityTotal = 1 << 20;
    Match large(big);
    large.Root()->pieces[0]->marks.assign(40000, 1);
    large.changes.Clear();
    ASSERT_TRUE(large.out.Resync(&large.changes));
    EXPECT_THROW(large.out.SaveChanges(payload, large.changes, ETrackChange::All, All),
                 Tidewell::WorldSerializerBufferOverflowException);
}

TEST_F(WorldSerializerTest, TypesWithoutTablesFailSyncAndResync)
{
    Match m;
    m.Root()->stray = Tidewell::MakeObject<Stray>(m.server.Stub());
    m.server.DoStep(m.changes);
    EXPECT_FALSE(m.out.Sync(m.changes));
    m.changes.Clear();
    EXPECT_FALSE(m.out.Resync(&m.changes));
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"Type not found SerializerTest.Stray",
                                                      "Step 1 not written: its 1 changes go with the next packet",
                                                      "Type not found (type='SerializerTest.Stray')"}));
}

TEST_F(WorldSerializerTest, DirtyCheckRetakesAnObjectChangedWithoutMarking)
{
    WorldSerializer::Options options = Match::ServerOptions();
    options.EnableIsDirtyCheck = true;
    Match m(options);
    m.Resync();
    m.Step();
    EXPECT_TRUE(ErrorLines().empty());

    m.Root()->pieces[1]->hp = 99;
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});

    // The snapshot now holds the change: marking the piece sends an empty diff.
    m.Root()->pieces[1]->MakeDirty();
    EXPECT_EQ(m.Step(), Cat({B({{3, 0, 0, 0}, {1, 0}, {8}, {1}}), U32(3), B({{1, 0x80}, {0}})}));

    // A change that makes the object's form longer is caught the same way.
    TestSupport::LogCapture::Instance().Clear();
    m.Root()->pieces[0]->marks.push_back(7);
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
    TestSupport::LogCapture::Instance().Clear();
    m.Step();
    EXPECT_TRUE(ErrorLines().empty());

    // An object added by a step, not by the whole-world packet, is watched the same way.
    m.Root()->pieces.push_back(Tidewell::MakeObject<Piece>(m.server.Stub()));
    m.Root()->MakeDirty();
    m.Step();
    EXPECT_TRUE(ErrorLines().empty());
    m.Root()->pieces.back()->hp = 41;
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
}

// The check compares an object only while it is the world's under its id. A destroyed piece that
// something outside the world still holds, changed without a mark: left out once the world let go
// of it, even where this serializer never heard of the destruction (a step settled without a
// change set), and still compared while the world keeps it (destroyed after the world's
// synchronisation, before this serializer's).
TEST_F(WorldSerializerTest, DirtyCheckComparesAnObjectOnlyWhileTheWorldHasIt)
{
    struct Case {
        const char* name;
        // Between the piece's last check and the unmarked change.
        std::function<void(Match&, Piece&)> before;
        // Whether the world's entry (and so the check's line) should still be there.
        bool registered;
    };
    const std::vector<Case> cases = {
        {"kept", [](Match&, Piece&) {}, true},
        {"destroyed and reported", [](Match& m, Piece& p) { p.Destroy(); m.Step(); }, false},
        {"destroyed in a step this serializer did not see",
         [](Match& m, Piece& p) {
             p.Destroy();
             m.server.DoStep(nullptr);
         },
         false},
    };
    WorldSerializer::Options options = Match::ServerOptions();
    options.EnableIsDirtyCheck = true;
    for (const Case& c : cases) {
        TestSupport::LogCapture::Instance().Clear();
        Match m(options);
        m.Resync();
        m.Step();
        const std::shared_ptr<Piece> piece = m.Root()->pieces[1];
        c.before(m, *piece);
        ASSERT_TRUE(ErrorLines().empty()) << c.name;
        ASSERT_EQ(m.server.Objects().ContainsKey(piece->Id()), c.registered) << c.name;

        piece->hp = 99;
        m.Step();
        EXPECT_EQ(ErrorLines(), c.registered ? std::vector<std::string>{"Object updated but not dirty (type='Piece')"}
                                             : std::vector<std::string>{})
            << c.name;
    }

    // Destroyed once the world has synchronised: the world lets go of it at its next one only.
    TestSupport::LogCapture::Instance().Clear();
    Match m(options);
    m.Resync();
    m.Step();
    const std::shared_ptr<Piece> piece = m.Root()->pieces[1];
    m.server.DoStep(m.changes);
    piece->Destroy();
    piece->hp = 99;
    EXPECT_TRUE(m.out.Sync(m.changes));
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
}

// An unmarked change that makes an object's form longer than the writer can hold: the check's
// write grows the writer and starts over from the first byte, and compares the whole form.
TEST_F(WorldSerializerTest, DirtyCheckGrowsTheWriterForAnObjectThatOutgrewIt)
{
    WorldSerializer::Options options = Match::ServerOptions();
    options.EnableIsDirtyCheck = true;
    options.CapacityTotal = 64;
    Match m(options);
    m.Resync();
    m.Step();
    ASSERT_TRUE(ErrorLines().empty());

    m.Root()->pieces[0]->marks.assign(300, 7);
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
    // What was taken again is the whole longer form: checked again, it is the object's.
    TestSupport::LogCapture::Instance().Clear();
    m.Step();
    EXPECT_TRUE(ErrorLines().empty());
    m.Root()->pieces[0]->marks[299] = 8;
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
}

// Whichever field an unmarked change is in, however little of the object's form it changes, the
// check finds it; a change that the form does not carry (below a half float's precision) is none.
TEST_F(WorldSerializerTest, DirtyCheckFindsAnUnmarkedChangeInAnyField)
{
    struct Case {
        const char* name;
        std::function<void(Board&)> change;
        bool found;
    };
    const std::vector<Case> cases = {
        {"a text of the same length", [](Board& b) { b.pieces[0]->name = "ac"; }, true},
        {"an element inside a list", [](Board& b) { b.pieces[0]->marks[1] = 8; }, true},
        {"a full-precision float", [](Board& b) { b.pieces[0]->exact = std::nextafter(0.5f, 1.0f); }, true},
        {"a half float", [](Board& b) { b.pieces[0]->speed = 1.5f; }, true},
        {"a half float within its precision", [](Board& b) { b.pieces[0]->speed = std::nextafter(1.0f, 2.0f); }, false},
        {"a held object", [](Board& b) { b.pieces[0]->child = b.pieces[1]; }, true},
        {"a weak reference, the last field", [](Board& b) { b.pieces[1]->parent = b.pieces[0]; }, true},
        {"a field that is not replicated", [](Board& b) { b.pieces[0]->scratch = 5; }, false},
    };
    for (const Case& c : cases) {
        TestSupport::LogCapture::Instance().Clear();
        WorldSerializer::Options options = Match::ServerOptions();
        options.EnableIsDirtyCheck = true;
        Match m(options);
        Piece& piece = *m.Root()->pieces[0];
        piece.name = "ab";
        piece.marks = {5, 7, 9};
        piece.exact = 0.5f;
        piece.speed = 1.0f;
        m.Resync();
        m.Step();
        ASSERT_TRUE(ErrorLines().empty()) << c.name;

        c.change(*m.Root());
        m.Step();
        EXPECT_EQ(ErrorLines(), c.found ? std::vector<std::string>{"Object updated but not dirty (type='Piece')"}
                                        : std::vector<std::string>{})
            << c.name;
        // Taken again, the change is not found twice.
        TestSupport::LogCapture::Instance().Clear();
        m.Step();
        EXPECT_TRUE(ErrorLines().empty()) << c.name;
    }
}

// The check compares forms of every length, short ones word by word: a list of 1 to 24 numbers
// takes the piece's form through each length class, and a change to the first, a middle or the
// last number (near the form's end, where the last words overlap) is found.
TEST_F(WorldSerializerTest, DirtyCheckFindsAnUnmarkedChangeInFormsOfEveryLength)
{
    for (std::size_t count = 1; count <= 24; ++count) {
        for (const std::size_t index : {std::size_t{0}, count / 2, count - 1}) {
            TestSupport::LogCapture::Instance().Clear();
            WorldSerializer::Options options = Match::ServerOptions();
            options.EnableIsDirtyCheck = true;
            Match m(options);
            m.Root()->pieces[0]->marks.assign(count, 7);
            m.Resync();
            m.Step();
            ASSERT_TRUE(ErrorLines().empty()) << count << " " << index;

            m.Root()->pieces[0]->marks[index] = 8;
            m.Step();
            EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"})
                << count << " " << index;
        }
    }
}

// A weak reference is written from what it stores: one whose target let go, with the object that
// holds it unmarked, now writes no object, and the check finds that.
TEST_F(WorldSerializerTest, DirtyCheckFindsAWeakReferenceWhoseTargetLetGo)
{
    WorldSerializer::Options options = Match::ServerOptions();
    options.EnableIsDirtyCheck = true;
    Match m(options);
    m.Resync();
    m.Step();
    std::shared_ptr<Piece> target = Tidewell::MakeObject<Piece>(m.server.Stub());
    m.Root()->pieces[1]->parent = target;
    m.Root()->pieces[1]->MakeDirty();
    m.Step();
    m.Step();
    ASSERT_TRUE(ErrorLines().empty());

    target.reset();
    m.Step();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Object updated but not dirty (type='Piece')"});
    TestSupport::LogCapture::Instance().Clear();
    m.Step();
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(WorldSerializerTest, StatisticsCountWhatTravels)
{
    WorldSerializer::Options options = Match::ServerOptions();
    options.EnableStats = true;
    Match m(options);
    m.in.StatsEnabled(true);
    m.Apply(m.Resync());
    m.Process(Sys::MakeShared<HitCommand>(0, 1));
    ASSERT_TRUE(m.Apply(m.Step()));

    for (Tidewell::OperationalStats* stats : {m.out.StatsSerialization(), m.in.StatsDeserialization()}) {
        ASSERT_NE(stats, nullptr);
        std::vector<Tidewell::OperationalStats::Entry> add, update, events;
        stats->ExchangeStats(add, update, events);
        ASSERT_EQ(add.size(), 2u);
        EXPECT_EQ(add[0].first, &Sys::TypeOf<Board>());
        EXPECT_EQ(add[1].second.Count, 2);
        ASSERT_EQ(update.size(), 1u);
        EXPECT_EQ(update[0].second, (Tidewell::OperationalStats::Counter{1, 16}));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].second, (Tidewell::OperationalStats::Counter{1, 12}));
    }
    m.in.StatsEnabled(false);
    EXPECT_EQ(m.in.StatsDeserialization(), nullptr);
}

} // namespace
} // namespace SerializerTest

namespace SerializerTest {
namespace {

// A replica that keeps snapshots, so that its world checksum can be compared, and holds objects
// only through the graph, as the authoritative world does.
struct Mirror {
    static WorldSerializer::Options Options()
    {
        WorldSerializer::Options options;
        options.CapacityTotal = 0;
        return options;
    }
    WorldSerializer::Options options = Options();
    Tidewell::World<Board> world{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer in{world, Registry(), {}, &options};
};

TEST_F(WorldSerializerTest, ChecksumsAgreeAfterEveryStepWhateverWasMadeAndDestroyed)
{
    Match m;
    Mirror mirror;
    ASSERT_TRUE(mirror.in.ApplyChanges(m.Resync(), nullptr, nullptr, EApplyFlag::None));
    const auto step = [&](std::initializer_list<std::shared_ptr<Tidewell::WorldCommand>> commands) {
        for (const auto& cmd : commands)
            m.Process(cmd);
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Step(), nullptr, nullptr, EApplyFlag::None));
        ExpectSameObjects(m.server, mirror.world);
        // Asked every step, so a checksum cached before a change would show.
        EXPECT_EQ(mirror.in.SnapshotCrc(), m.out.SnapshotCrc()) << "step " << m.server.Step();
    };
    step({Sys::MakeShared<SpawnCommand>(4, true), Sys::MakeShared<DropCommand>(2)}); // made and destroyed
    step({Sys::MakeShared<DropCommand>(0)});                                        // destroyed
    step({});                                                                       // its snapshot goes
    step({Sys::MakeShared<SpawnCommand>(1, false), Sys::MakeShared<HitCommand>(1, 1), Sys::MakeShared<DropCommand>(0)});
    step({});
}

// The bytes a serializer's snapshot holds for the object of `id` (empty without one).
Bytes SnapshotOf(const WorldSerializer& serializer, std::uint32_t id)
{
    const Tidewell::Binary::WorldObjectSnapshot* snapshot = serializer.Shapshots()->GetSnapshot(id);
    if (!snapshot)
        return {};
    const auto content = snapshot->ContentPrevious();
    return Bytes(content.begin(), content.end());
}

TEST_F(WorldSerializerTest, ReplicaSnapshotsHoldTheSendersFormsThroughDiffsInARow)
{
    Match m;
    Mirror mirror;
    ASSERT_TRUE(mirror.in.ApplyChanges(m.Resync(), nullptr, nullptr, EApplyFlag::None));
    const auto expectSameSnapshots = [&](const std::string& what) {
        for (const auto& [id, entry] : m.server.Objects()) {
            const auto obj = mirror.world.Objects().Find(id);
            ASSERT_NE(obj, nullptr) << what << ", id " << id;
            EXPECT_EQ(SnapshotOf(mirror.in, id), SnapshotOf(m.out, id)) << what << ", id " << id;
            EXPECT_EQ(SnapshotOf(mirror.in, id), FullForm(*obj->lock())) << what << ", id " << id;
        }
        EXPECT_EQ(mirror.in.SnapshotCrc(), m.out.SnapshotCrc()) << what;
    };
    const std::shared_ptr<Piece> piece = m.Root()->pieces[0];
    // Each step changes other fields of the same piece, so each diff meets a snapshot the one
    // before left, fields growing and shrinking around the ones it keeps.
    const struct {
        const char* what;
        std::function<void(Piece&)> change;
        std::uint32_t channel;
    } steps[] = {
        {"first field", [](Piece& p) { p.hp = 3; }, All},
        {"a middle field grows", [](Piece& p) { p.name = "a longer name"; }, All},
        {"two fields apart", [](Piece& p) { p.speed = 1.5f; p.marks = {4, 5, 6}; }, All},
        {"a middle field shrinks", [](Piece& p) { p.name = "b"; }, All},
        {"a reference", [&m](Piece& p) { p.child = m.Root()->pieces[1]; }, All},
        {"a field of its own channel", [](Piece& p) { p.exact = 4.25f; }, 2},
        {"every field", [](Piece& p) { p.hp = 1; p.speed = 0.5f; p.exact = 1.0f; p.name = "c"; p.marks.clear(); p.child = nullptr; }, All},
    };
    for (const auto& step : steps) {
        step.change(*piece);
        piece->MakeDirty();
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Step(step.channel), nullptr, nullptr, EApplyFlag::None)) << step.what;
        expectSameSnapshots(step.what);
    }

    // A diff no writer makes: a field twice, fields out of order. The replica's snapshot is the
    // form of the object as the packet left it.
    const struct {
        const char* what;
        Bytes diff;
        std::int32_t hp;
    } forged[] = {
        {"a field twice", B({{2}, {0, 21, 0, 0, 0}, {0, 22, 0, 0, 0}}), 22},
        {"out of order", B({{2}, {4, 1, 0, 0, 0, 9, 7, 0, 0, 0}, {0, 23, 0, 0, 0}}), 23},
    };
    for (const auto& c : forged) {
        const Bytes packet = Cat({B({{200, 0, 0, 0}, {1, 0}, {8}, {1}}), U32(piece->Id()),
                                  B({{static_cast<int>(c.diff.size()), 0x80}}), c.diff});
        ASSERT_TRUE(mirror.in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None)) << c.what;
        const auto copy = std::static_pointer_cast<Piece>(mirror.world.Objects().Find(piece->Id())->lock());
        EXPECT_EQ(copy->hp, c.hp) << c.what;
        EXPECT_EQ(SnapshotOf(mirror.in, piece->Id()), FullForm(*copy)) << c.what;
    }
}

// A snapshot of an object a delta packet made knows where its fields end from the read, as the
// sender's does from its write: the object's first diff, whichever fields it carries, leaves the
// replica holding the sender's form.
TEST_F(WorldSerializerTest, NewObjectsSnapshotTakesItsFirstDiffAsTheSenderHoldsIt)
{
    const std::span<const std::int32_t> none;
    const auto endsOf = [&](const WorldSerializer& serializer, std::uint32_t id) {
        const Tidewell::Binary::WorldObjectSnapshot* snapshot = serializer.Shapshots()->GetSnapshot(id);
        const auto ends = snapshot ? snapshot->FieldEndsPrevious() : none;
        return std::vector<std::int32_t>(ends.begin(), ends.end());
    };
    const struct {
        const char* what;
        std::function<void(Piece&)> change;
    } cases[] = {
        {"first field", [](Piece& p) { p.hp = 7; }},
        {"a middle field grows", [](Piece& p) { p.name = "a name longer than before"; }},
        {"a list shrinks after one that grows", [](Piece& p) { p.name = "n"; p.marks = {1, 2, 3}; }},
        {"a reference let go", [](Piece& p) { p.child = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Match m;
        Mirror mirror;
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Resync(), nullptr, nullptr, EApplyFlag::None));
        m.Process(Sys::MakeShared<SpawnCommand>(5, true));
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Step(), nullptr, nullptr, EApplyFlag::None));
        const std::shared_ptr<Piece> made = m.Root()->pieces.back();
        ASSERT_NE(mirror.world.Objects().Find(made->Id()), nullptr);
        EXPECT_FALSE(endsOf(mirror.in, made->Id()).empty());
        EXPECT_EQ(endsOf(mirror.in, made->Id()), endsOf(m.out, made->Id()));

        c.change(*made);
        made->MakeDirty();
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Step(), nullptr, nullptr, EApplyFlag::None));
        const auto copy = std::static_pointer_cast<Piece>(mirror.world.Objects().Find(made->Id())->lock());
        EXPECT_EQ(SnapshotOf(mirror.in, made->Id()), SnapshotOf(m.out, made->Id()));
        EXPECT_EQ(SnapshotOf(mirror.in, made->Id()), FullForm(*copy));
        EXPECT_EQ(endsOf(mirror.in, made->Id()), endsOf(m.out, made->Id()));
        EXPECT_EQ(mirror.in.SnapshotCrc(), m.out.SnapshotCrc());
    }
}

// A record, a list and a dictionary changed in one update: each is stored into the replica's
// object only once the whole packet has been read and checked.
TEST_F(WorldSerializerTest, UpdatedRecordsAndContainersWaitForTheWholePacket)
{
    const auto registry = Tidewell::Binary::TypeRegistry::Create<Board>();
    registry->RegisterComplexType(Sys::TypeOf<BinaryTest::Unit>());
    ASSERT_NE(registry->RegisterSimpleType(Sys::TypeOf<BinaryTest::Twin1>()), nullptr);
    Tidewell::World<Board> server(0.5f, Tidewell::EWorldFlags::FullMask);
    const auto unit = Tidewell::MakeObject<BinaryTest::Unit>(server.Stub());
    unit->_spot = BinaryTest::Point{1, 0.5f, 0};
    unit->_marks = {1};
    Tidewell::WorldChanges changes;
    server.Sync(&changes);
    changes.Clear();
    WorldSerializer::Options serverOptions;
    WorldSerializer out(server, registry, {}, &serverOptions);
    WorldSerializer::Options replicaOptions = Match::ClientOptions();
    replicaOptions.EnableSnaphots = true;
    Tidewell::World<Board> replica(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer in(replica, registry, {}, &replicaOptions);
    ASSERT_TRUE(out.Resync(&changes));
    Bytes packet = Save(out, changes);
    ASSERT_TRUE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));

    unit->_spot = BinaryTest::Point{7, 2.5f, 0};
    unit->_marks = {4, 5, 6};
    unit->_tags.Add(3, "three");
    unit->MakeDirty();
    server.DoStep(changes);
    ASSERT_TRUE(out.Sync(changes));
    packet = Save(out, changes);
    // The record's descriptor names its type. Another record type in its place, its data the
    // length of that type's (X alone, as Twin1's A; the update's length two bytes less), is forged.
    ASSERT_EQ(packet[4], 1); // one change: the unit's update, its header at 12
    const Bytes pointCrc = U32(registry->GetCrcByType(Sys::TypeOf<BinaryTest::Point>()));
    const auto at = static_cast<std::size_t>(std::search(packet.begin(), packet.end(), pointCrc.begin(), pointCrc.end()) -
                                             packet.begin());
    ASSERT_LT(at, packet.size());
    Bytes otherRecord = packet;
    const Bytes twinCrc = U32(registry->GetCrcByType(Sys::TypeOf<BinaryTest::Twin1>()));
    std::copy(twinCrc.begin(), twinCrc.end(), otherRecord.begin() + static_cast<std::ptrdiff_t>(at));
    // Descriptor code, CRC, presence byte, X (4 bytes), then Y's 2 bytes go.
    const auto y = static_cast<std::ptrdiff_t>(at + 4 + 1 + 4);
    otherRecord.erase(otherRecord.begin() + y, otherRecord.begin() + y + 2);
    otherRecord[12] = static_cast<std::uint8_t>(otherRecord[12] - 2);

    // Every live object's full form by id, through this test's registry.
    const auto formsOf = [&](const Tidewell::ISerializableWorld& world) {
        std::map<std::uint32_t, Bytes> forms;
        for (const auto& [id, entry] : world.Objects()) {
            const auto obj = entry.lock();
            if (!obj)
                continue;
            Tidewell::Binary::Serializer writer(registry->FieldsFunc(), registry->CrcFunc(), 1 << 16);
            Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*registry->GetFieldsByType(obj->GetType()), *obj, writer);
            forms[id] = Bytes(writer.Written().begin(), writer.Written().end());
        }
        return forms;
    };
    const auto before = formsOf(replica);
    const struct {
        const char* what;
        Bytes packet;
        Result result;
    } refused[] = {
        {"a trailing byte", Cat({packet, B({{0}})}), Result::FailRemaining},
        {"another record type", otherRecord, Result::UpdateDeserialize},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(in.ApplyChanges(c.packet, nullptr, nullptr, EApplyFlag::None)) << c.what;
        EXPECT_EQ(in.LastResult(), c.result) << c.what;
        EXPECT_EQ(formsOf(replica), before) << c.what;
    }
    ASSERT_TRUE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));
    EXPECT_NE(formsOf(replica), before);
    EXPECT_EQ(formsOf(replica), formsOf(server));
    EXPECT_EQ(in.SnapshotCrc(), out.SnapshotCrc());
}

TEST_F(WorldSerializerTest, ObjectMovedBetweenHoldersSurvivesOnAReplicaWithoutStrongReferences)
{
    // Piece 4 holds child 5; within one step the child moves to piece 2, both holders marked and
    // the child itself unchanged. A replica that holds objects only through the graph must not
    // lose it to the holder that lets go first.
    for (const bool droppingHolderFirst : {true, false}) {
        Match m;
        WorldSerializer::Options plain;
        Tidewell::World<Board> replica(0.0f, Tidewell::EWorldFlags::None);
        WorldSerializer in(replica, Registry(), {}, &plain);
        ASSERT_TRUE(in.ApplyChanges(m.Resync(), nullptr, nullptr, EApplyFlag::None));
        m.Process(Sys::MakeShared<SpawnCommand>(8, true));
        ASSERT_TRUE(in.ApplyChanges(m.Step(), nullptr, nullptr, EApplyFlag::None));

        const std::shared_ptr<Piece> from = m.Root()->pieces[2];
        const std::shared_ptr<Piece> to = m.Root()->pieces[0];
        to->child = std::move(from->child);
        (droppingHolderFirst ? from : to)->MakeDirty();
        (droppingHolderFirst ? to : from)->MakeDirty();
        ASSERT_TRUE(in.ApplyChanges(m.Step(), nullptr, nullptr, EApplyFlag::None));
        ExpectSameObjects(m.server, replica);
        ASSERT_NE(replica.Root()->pieces[0]->child, nullptr) << droppingHolderFirst;
        EXPECT_EQ(replica.Root()->pieces[0]->child->Id(), 5u);
    }
}

TEST_F(WorldSerializerTest, PieceAPacketMadeItsOwnChildIsFreedOnceNothingElseHoldsIt)
{
    // No command makes a piece its own child, but a packet may say so: neither world may keep
    // such a piece for good.
    for (const bool strong : {true, false}) {
        SCOPED_TRACE(strong ? "strong references" : "weak references");
        const std::int32_t before = Piece::Alive.load();
        WorldSerializer::Options options = Match::ClientOptions();
        options.HoldStrongReferences = strong;
        {
            Match m(Match::ServerOptions(), options);
            ASSERT_TRUE(m.Apply(m.Resync()));
            for (const auto& piece : m.Root()->pieces) {
                piece->child = piece;
                piece->MakeDirty();
            }
            ASSERT_TRUE(m.Apply(m.Step()));
            const std::weak_ptr<Piece> dropped = m.ClientRoot()->pieces[0];
            ASSERT_EQ(dropped.lock()->child, dropped.lock());
            m.Process(Sys::MakeShared<DropCommand>(0));
            ASSERT_TRUE(m.Apply(m.Step())); // destroyed
            ASSERT_TRUE(m.Apply(m.Step())); // finalized: the serializer lets go of it too
            EXPECT_TRUE(dropped.expired()) << "freed while the replica goes on";
            EXPECT_EQ(Piece::Alive.load(), before + 2) << "the other piece, on each side";
        }
        EXPECT_EQ(Piece::Alive.load(), before) << "freed when the worlds end";
    }
}

// What a packet brought is let go of with the packet, whether its records went into a change set
// or not: a piece it made, once dropped and finalized, is freed on a replica that holds objects
// only through its world.
TEST_F(WorldSerializerTest, PacketsLetGoOfTheirNewObjectsWithOrWithoutAChangeSet)
{
    for (const bool withChanges : {true, false}) {
        SCOPED_TRACE(withChanges ? "with a change set" : "without one");
        WorldSerializer::Options options = Match::ClientOptions();
        options.HoldStrongReferences = false;
        Match m(Match::ServerOptions(), options);
        const auto apply = [&](const Bytes& packet) {
            return withChanges ? m.Apply(packet)
                               : m.in.ApplyChanges(FromBytes(packet), nullptr, nullptr, EApplyFlag::None);
        };
        ASSERT_TRUE(apply(m.Resync()));
        m.Process(Sys::MakeShared<SpawnCommand>(10, false));
        ASSERT_TRUE(apply(m.Step()));
        const std::weak_ptr<Piece> made = m.ClientRoot()->pieces.back();
        ASSERT_FALSE(made.expired());
        m.Process(Sys::MakeShared<DropCommand>(static_cast<std::int32_t>(m.Root()->pieces.size()) - 1));
        ASSERT_TRUE(apply(m.Step())); // destroyed
        ASSERT_TRUE(apply(m.Step())); // finalized
        m.clientChanges.Clear();
        EXPECT_TRUE(made.expired());
        ExpectSameObjects(m.server, m.client);
    }
}

// A list an update replaces on a replica lets go of what it held once the update is applied,
// though the list's room is kept for the next update of its type: pieces dropped one step after
// another are freed step by step, and the lists read into the kept room are the server's.
TEST_F(WorldSerializerTest, ReplacedListsLetGoOfTheirObjectsWhenTheUpdateIsApplied)
{
    WorldSerializer::Options options = Match::ClientOptions();
    options.HoldStrongReferences = false;
    Match m(Match::ServerOptions(), options);
    for (std::int32_t i = 0; i < 4; ++i)
        m.Process(Sys::MakeShared<SpawnCommand>(10 + i, false));
    m.Step();
    ASSERT_TRUE(m.Apply(m.Resync()));
    for (std::size_t left = m.Root()->pieces.size(); left > 1; --left) {
        const std::weak_ptr<Piece> dropped = m.ClientRoot()->pieces[0];
        m.Process(Sys::MakeShared<DropCommand>(0));
        ASSERT_TRUE(m.Apply(m.Step()));
        EXPECT_TRUE(dropped.expired()) << left;
        ASSERT_EQ(m.ClientRoot()->pieces.size(), left - 1);
        ExpectSameObjects(m.server, m.client);
    }
}

// A list read into the room an earlier update of its type left, in a packet that is then refused,
// takes nothing with it: the new piece it names is freed with the packet and the replica's list
// stays. The lists of the packets after it, with that room gone and then kept again, and two
// lists of one type in one update after another, are the server's.
TEST_F(WorldSerializerTest, RefusedListReadIntoKeptRoomLetsGoOfItsObjects)
{
    Match m;
    ASSERT_TRUE(m.Apply(m.Resync()));
    const auto spawn = [&m](std::int32_t hp) {
        m.Process(Sys::MakeShared<SpawnCommand>(hp, false));
        return m.Step();
    };
    for (std::int32_t hp = 20; hp < 22; ++hp)
        ASSERT_TRUE(m.Apply(spawn(hp)));

    const Bytes packet = spawn(30);
    const std::int32_t alive = Piece::Alive.load();
    const std::size_t held = m.ClientRoot()->pieces.size();
    EXPECT_FALSE(m.Apply(Cat({packet, B({{0}})})));
    EXPECT_EQ(m.in.LastResult(), Result::FailRemaining);
    EXPECT_EQ(Piece::Alive.load(), alive) << "the copy of the new piece the list named";
    EXPECT_EQ(m.ClientRoot()->pieces.size(), held);

    ASSERT_TRUE(m.Apply(packet));
    ExpectSameObjects(m.server, m.client);
    for (std::int32_t step = 1; step <= 3; ++step) {
        m.Root()->pieces[0]->marks.assign(static_cast<std::size_t>(step), step);
        m.Root()->pieces[1]->marks.assign(static_cast<std::size_t>(step + 1), -step);
        m.Root()->pieces[0]->MakeDirty();
        m.Root()->pieces[1]->MakeDirty();
        ASSERT_TRUE(m.Apply(spawn(40 + step))) << step;
        ExpectSameObjects(m.server, m.client);
        EXPECT_EQ(m.ClientRoot()->pieces[1]->marks, m.Root()->pieces[1]->marks) << step;
    }
}

// An updated record is a new record of its type: what it holds outside its table (a field that
// is not serialized) starts from zero every time, though records of other types keep their
// containers' room from one update to the next.
TEST_F(WorldSerializerTest, UpdatedRecordsStartFromANewRecordEveryTime)
{
    const auto registry = Tidewell::Binary::TypeRegistry::Create<Board>();
    registry->RegisterComplexType(Sys::TypeOf<BinaryTest::Unit>());
    Tidewell::World<Board> server(0.5f, Tidewell::EWorldFlags::FullMask);
    const auto unit = Tidewell::MakeObject<BinaryTest::Unit>(server.Stub());
    Tidewell::WorldChanges changes;
    server.Sync(&changes);
    changes.Clear();
    WorldSerializer::Options serverOptions;
    WorldSerializer out(server, registry, {}, &serverOptions);
    WorldSerializer::Options replicaOptions = Match::ClientOptions();
    Tidewell::World<Board> replica(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer in(replica, registry, {}, &replicaOptions);
    ASSERT_TRUE(out.Resync(&changes));
    Bytes packet = Save(out, changes);
    ASSERT_TRUE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));
    const auto copy = std::dynamic_pointer_cast<BinaryTest::Unit>(replica.Objects().Find(unit->Id())->lock());
    ASSERT_NE(copy, nullptr);

    for (std::int32_t step = 1; step <= 3; ++step) {
        unit->_spot = BinaryTest::Point{step, 0.5f * static_cast<float>(step), 0};
        unit->_marks.assign(static_cast<std::size_t>(step), step);
        unit->MakeDirty();
        server.DoStep(changes);
        ASSERT_TRUE(out.Sync(changes));
        packet = Save(out, changes);
        copy->_spot.Cache = 9;
        ASSERT_TRUE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None)) << step;
        EXPECT_EQ(copy->_spot.X, step);
        EXPECT_EQ(copy->_spot.Cache, 0) << step;
        EXPECT_EQ(copy->_marks, unit->_marks) << step;
    }
}

// Records sent whole at every change, whose lists and dictionaries mostly come again as the
// replica holds them: after each update the replica's records are the sender's, whichever of their
// containers changed; of two updates of the object in one packet the later one's containers are
// what stays; and a dictionary that reads the same but has a vacated slot grows afterwards as the
// one read anew would.
TEST_F(WorldSerializerTest, UpdatedRecordsContainersEndAsSentWhetherOrNotTheyChanged)
{
    using BinaryTest::Card;
    using BinaryTest::EColor;
    OneObjectReplica<BinaryTest::Ledger> pair;
    ASSERT_TRUE(pair.Start());
    const auto a = pair.Asset("00112233-4455-6677-8899-aabbccddeeff");
    const auto b = pair.Asset("10112233-4455-6677-8899-aabbccddeeff");
    const auto c = pair.Asset("20112233-4455-6677-8899-aabbccddeeff");
    Tidewell::World<Board>& server = pair.Server;
    Tidewell::WorldChanges& changes = pair.Changes;
    WorldSerializer& out = *pair.Out;
    WorldSerializer& in = *pair.In;
    const std::shared_ptr<BinaryTest::Ledger>& ledger = pair.Object;
    const std::shared_ptr<BinaryTest::Ledger>& copy = pair.Copy;

    using Cards = std::vector<std::shared_ptr<Card>>;
    using Uses = std::vector<std::pair<std::shared_ptr<Card>, std::int32_t>>;
    using Colors = std::vector<std::pair<EColor, std::int32_t>>;
    const auto usesOf = [](const BinaryTest::Ledger& l) {
        Uses entries;
        for (const auto& [card, count] : l._tally.Uses)
            entries.emplace_back(card, count);
        return entries;
    };
    const auto colorsOf = [](const BinaryTest::Ledger& l) {
        Colors entries;
        for (const auto& [color, count] : l._spent.ByColor)
            entries.emplace_back(color, count);
        return entries;
    };
    std::int32_t total = 0;
    const auto send = [&](const Cards& cards, const Uses& uses, const Colors& colors) {
        ledger->_tally.Total = ++total;
        ledger->_tally.Cards = cards;
        ledger->_tally.Uses.Clear();
        for (const auto& [card, count] : uses)
            ledger->_tally.Uses.Add(card, count);
        ledger->_spent.Times = total;
        ledger->_spent.ByColor.Clear();
        for (const auto& [color, count] : colors)
            ledger->_spent.ByColor.Add(color, count);
        ledger->MakeDirty();
        server.DoStep(changes);
        EXPECT_TRUE(out.Sync(changes));
        return Save(out, changes);
    };
    const auto expectSent = [&](const char* name) {
        EXPECT_EQ(copy->_tally.Total, total) << name;
        EXPECT_EQ(copy->_tally.Cards, ledger->_tally.Cards) << name;
        EXPECT_EQ(usesOf(*copy), usesOf(*ledger)) << name;
        EXPECT_EQ(copy->_spent.Times, total) << name;
        EXPECT_EQ(colorsOf(*copy), colorsOf(*ledger)) << name;
    };
    const EColor red = EColor::Red, green = EColor::Green, blue = EColor::Blue;
    struct Step {
        const char* name;
        Cards cards;
        Uses uses;
        Colors colors;
    };
    const std::vector<Step> steps = {
        {"first", {a, b}, {{a, 1}}, {{red, 1}}},
        {"same", {a, b}, {{a, 1}}, {{red, 1}}},
        {"one changed", {a, c}, {{a, 2}}, {{red, 2}}},
        {"longer", {a, c, b}, {{a, 2}, {b, 1}}, {{red, 2}, {blue, 1}}},
        {"same", {a, c, b}, {{a, 2}, {b, 1}}, {{red, 2}, {blue, 1}}},
        {"other keys", {a, c, b}, {{a, 2}, {c, 1}}, {{red, 2}, {green, 1}}},
        {"other order", {a, c, b}, {{c, 1}, {a, 2}}, {{green, 1}, {red, 2}}},
        {"shorter", {c}, {{c, 1}}, {{green, 1}}},
        {"with none", {c, nullptr}, {{c, 1}}, {{green, 1}}},
        {"same with none", {c, nullptr}, {{c, 1}}, {{green, 1}}},
        {"emptied", {}, {}, {}},
        {"still empty", {}, {}, {}},
        {"refilled", {b}, {{b, 3}}, {{red, 1}, {green, 2}}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(in.ApplyChanges(send(step.cards, step.uses, step.colors), nullptr, nullptr, EApplyFlag::None))
            << step.name;
        expectSent(step.name);
    }

    // The replica's own change leaves a vacated slot between the entries the next update names.
    copy->_spent.ByColor.Add(blue, 3);
    copy->_spent.ByColor.Remove(green);
    ASSERT_TRUE(in.ApplyChanges(send({b}, {{b, 3}}, {{red, 1}, {blue, 3}}), nullptr, nullptr, EApplyFlag::None));
    expectSent("vacated");
    copy->_spent.ByColor.Add(green, 4);
    EXPECT_EQ(colorsOf(*copy), (Colors{{red, 1}, {blue, 3}, {green, 4}}));

    // Two packets of one update each, put together as one packet updating the object twice: the
    // later update names the containers the replica holds, which the earlier one changes. The
    // first such packet leaves room kept for both updates' records, which the second reads into.
    const auto bodyOf = [](const Bytes& packet) {
        // Step, count, flags, the kinds' byte, the object's id, then the update.
        EXPECT_EQ(packet[4] | packet[5] << 8, 1);
        const std::size_t length = 2 + static_cast<std::size_t>((packet[12] | packet[13] << 8) & 0x7FFF);
        EXPECT_EQ(packet.size(), 12 + length);
        return Bytes(packet.begin() + 12, packet.end());
    };
    for (std::int32_t round = 0; round < 2; ++round) {
        const Bytes first = send({a}, {{a, 1}}, {{red, 1}});
        const Bytes second = send({b}, {{b, 3}}, {{red, 1}, {blue, 3}});
        const Bytes id(second.begin() + 8, second.begin() + 12);
        const auto updated = static_cast<int>(Tidewell::Binary::EChange::Updated);
        const Bytes head = B({{2, 0, second[6], updated | updated << 2}});
        const Bytes twice =
            Cat({Bytes(second.begin(), second.begin() + 4), head, id, id, bodyOf(first), bodyOf(second)});
        ASSERT_TRUE(in.ApplyChanges(twice, nullptr, nullptr, EApplyFlag::None)) << round;
        expectSent("twice");
    }
    ASSERT_TRUE(in.ApplyChanges(send({b, c}, {}, {}), nullptr, nullptr, EApplyFlag::None));
    expectSent("after");

    // The replica's own removals leave vacated slots at either end of what the next update names:
    // ahead of the entries it holds, or in place of all of them. Entries added afterwards go
    // where they go in the dictionaries read anew, after the ones read.
    const Uses uses = {{a, 1}, {b, 2}};
    const Colors colors = {{red, 1}, {blue, 2}};
    for (const auto& [name, removed] : {std::pair<const char*, std::ptrdiff_t>{"first vacated", 1}, {"all vacated", 2}}) {
        ASSERT_TRUE(in.ApplyChanges(send({a}, uses, colors), nullptr, nullptr, EApplyFlag::None)) << name;
        for (std::ptrdiff_t i = 0; i < removed; ++i) {
            copy->_tally.Uses.Remove(uses[static_cast<std::size_t>(i)].first);
            copy->_spent.ByColor.Remove(colors[static_cast<std::size_t>(i)].first);
        }
        Uses keptUses(uses.begin() + removed, uses.end());
        Colors keptColors(colors.begin() + removed, colors.end());
        ASSERT_TRUE(in.ApplyChanges(send({a}, keptUses, keptColors), nullptr, nullptr, EApplyFlag::None)) << name;
        expectSent(name);
        copy->_tally.Uses.Add(c, 5);
        copy->_tally.Uses.Add(a, 6);
        copy->_spent.ByColor.Add(green, 5);
        copy->_spent.ByColor.Add(red, 6);
        keptUses.insert(keptUses.end(), {{c, 5}, {a, 6}});
        keptColors.insert(keptColors.end(), {{green, 5}, {red, 6}});
        EXPECT_EQ(usesOf(*copy), keptUses) << name;
        EXPECT_EQ(colorsOf(*copy), keptColors) << name;
    }

    // Counts that come for the keys the replica holds go into its dictionaries as they are read: a
    // packet refused after that leaves them as they were, whether the update named only those
    // keys or another after them. (A refused update's record is not kept: each is read into the
    // room the update before it left.)
    struct Refused {
        const char* name;
        Uses uses;
        Colors colors;
    };
    for (const Refused& refused : std::vector<Refused>{{"other counts", {{a, 3}, {b, 4}}, {{red, 3}, {blue, 4}}},
                                                       {"other count, then another key", {{a, 3}, {c, 4}},
                                                        {{red, 3}, {green, 4}}}}) {
        ASSERT_TRUE(in.ApplyChanges(send({a}, uses, colors), nullptr, nullptr, EApplyFlag::None)) << refused.name;
        Bytes packet = send({a}, refused.uses, refused.colors);
        packet.push_back(0);
        EXPECT_FALSE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None)) << refused.name;
        EXPECT_EQ(usesOf(*copy), uses) << refused.name;
        EXPECT_EQ(colorsOf(*copy), colors) << refused.name;
    }
    ASSERT_TRUE(in.ApplyChanges(send({a}, {{a, 3}, {b, 4}}, {{red, 3}, {blue, 4}}), nullptr, nullptr, EApplyFlag::None));
    expectSent("after refused");
}

// A record whose containers lie on both sides of its 64th field, sent whole at every change: the
// containers past it, which no read can say were left as held, change places with the kept ones
// every time, the one before it only when it changed, and the numbers between them always; after
// each update the replica's record is the sender's.
TEST_F(WorldSerializerTest, UpdatedRecordsContainersPastTheSixtyFourthFieldEndAsSent)
{
    using BinaryTest::EColor;
    OneObjectReplica<BinaryTest::Cupboard> pair;
    ASSERT_TRUE(pair.Start());
    BinaryTest::Shelf& shelf = pair.Object->_shelf;
    const BinaryTest::Shelf& copy = pair.Copy->_shelf;
    using Ints = std::vector<std::int32_t>;
    using Colors = std::vector<std::pair<EColor, std::int32_t>>;
    const auto colorsOf = [](const BinaryTest::Shelf& s) {
        Colors entries;
        for (const auto& [color, count] : s.HighColors)
            entries.emplace_back(color, count);
        return entries;
    };
    struct Step {
        const char* name;
        Ints low;
        std::int32_t first;
        std::int32_t last;
        Ints high;
        Colors colors;
    };
    const EColor red = EColor::Red, green = EColor::Green;
    const std::vector<Step> steps = {
        {"first", {1, 2}, 1, 2, {3}, {{red, 1}}},
        {"numbers only", {1, 2}, 5, 6, {3}, {{red, 1}}},
        {"low only", {4}, 5, 6, {3}, {{red, 1}}},
        {"high only", {4}, 5, 6, {7, 8, 9}, {{red, 1}}},
        {"colors only", {4}, 5, 6, {7, 8, 9}, {{green, 2}, {red, 1}}},
        {"all", {}, 0, 7, {1}, {}},
        {"none changed", {}, 0, 7, {1}, {}},
        {"refilled", {5, 6, 7}, 8, 9, {2, 3}, {{red, 3}}},
    };
    for (const Step& step : steps) {
        shelf.Low = step.low;
        shelf.f00 = step.first;
        shelf.f3f = step.last;
        shelf.High = step.high;
        shelf.HighColors.Clear();
        for (const auto& [color, count] : step.colors)
            shelf.HighColors.Add(color, count);
        pair.Object->MakeDirty();
        pair.Server.DoStep(pair.Changes);
        ASSERT_TRUE(pair.Out->Sync(pair.Changes)) << step.name;
        ASSERT_TRUE(pair.In->ApplyChanges(Save(*pair.Out, pair.Changes), nullptr, nullptr, EApplyFlag::None))
            << step.name;
        EXPECT_EQ(copy.Low, step.low) << step.name;
        EXPECT_EQ(copy.f00, step.first) << step.name;
        EXPECT_EQ(copy.f3f, step.last) << step.name;
        EXPECT_EQ(copy.High, step.high) << step.name;
        EXPECT_EQ(colorsOf(copy), step.colors) << step.name;
    }
}

// A record's dictionary that stays empty is read again and again against the one read before,
// which named its types; the same empty dictionary naming another value type is refused all the
// same, and the replica keeps what it held until the true update comes.
TEST_F(WorldSerializerTest, EmptyDictionaryReadAgainIsRefusedWhenItNamesAnotherValueType)
{
    OneObjectReplica<BinaryTest::Ledger> pair;
    ASSERT_TRUE(pair.Start());
    const std::shared_ptr<BinaryTest::Ledger>& ledger = pair.Object;
    const auto send = [&](std::int32_t times) {
        ledger->_spent.Times = times;
        ledger->MakeDirty();
        pair.Server.DoStep(pair.Changes);
        EXPECT_TRUE(pair.Out->Sync(pair.Changes));
        return Save(*pair.Out, pair.Changes);
    };
    for (std::int32_t times = 1; times <= 2; ++times) {
        ASSERT_TRUE(pair.In->ApplyChanges(send(times), nullptr, nullptr, EApplyFlag::None)) << times;
        EXPECT_EQ(pair.Copy->_spent.Times, times);
        EXPECT_EQ(pair.Copy->_spent.ByColor.Count(), 0);
    }
    // The update ends with the record of counts by colour: its times, then its empty dictionary's
    // count and descriptors, the value's last.
    const Bytes packet = send(3);
    const auto int32Code = static_cast<std::uint8_t>(Tidewell::Binary::TypeInfoCode::Int32);
    ASSERT_EQ(packet.back(), int32Code);
    Bytes forged = packet;
    forged.back() = static_cast<std::uint8_t>(Tidewell::Binary::TypeInfoCode::UInt32);
    EXPECT_FALSE(pair.In->ApplyChanges(forged, nullptr, nullptr, EApplyFlag::None));
    EXPECT_EQ(pair.In->LastResult(), Result::UpdateDeserialize);
    EXPECT_EQ(pair.Copy->_spent.Times, 2);
    ASSERT_TRUE(pair.In->ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));
    EXPECT_EQ(pair.Copy->_spent.Times, 3);
}

// An object's own dictionaries against what the replica holds: counts by name and by asset and
// untyped values by name end as sent through every change of keys, order and values, and a
// packet refused after values went into the replica's entries leaves them as they were.
TEST_F(WorldSerializerTest, AnObjectsOwnDictionariesEndAsSentAndRefusedPacketsLeaveThem)
{
    using BinaryTest::Card;
    OneObjectReplica<BinaryTest::Figures> pair;
    ASSERT_TRUE(pair.Start());
    const auto a = pair.Asset("00112233-4455-6677-8899-aabbccddeeff");
    const auto b = pair.Asset("10112233-4455-6677-8899-aabbccddeeff");
    Tidewell::World<Board>& server = pair.Server;
    Tidewell::WorldChanges& changes = pair.Changes;
    WorldSerializer& out = *pair.Out;
    WorldSerializer& in = *pair.In;
    const std::shared_ptr<BinaryTest::Figures>& figures = pair.Object;
    const std::shared_ptr<BinaryTest::Figures>& copy = pair.Copy;

    using Names = std::vector<std::pair<std::string, std::int32_t>>;
    using Cards = std::vector<std::pair<std::shared_ptr<Card>, std::int32_t>>;
    using Vars = std::vector<std::pair<std::string, Sys::Box>>;
    const auto namesOf = [](const BinaryTest::Figures& f) {
        Names entries;
        for (const auto& [name, count] : f._byName)
            entries.emplace_back(name, count);
        return entries;
    };
    const auto cardsOf = [](const BinaryTest::Figures& f) {
        Cards entries;
        for (const auto& [card, count] : f._byCard)
            entries.emplace_back(card, count);
        return entries;
    };
    // A variable as its type and value, for comparing.
    const auto show = [](const Sys::Box& v) -> std::string {
        if (v.Is<std::int32_t>())
            return "int " + std::to_string(v.Get<std::int32_t>());
        if (v.Is<bool>())
            return v.Get<bool>() ? "bool true" : "bool false";
        if (v.Is<float>())
            return "float " + std::to_string(v.Get<float>());
        if (v.Is<std::string>())
            return "text " + v.Get<std::string>();
        return v ? "other" : "null";
    };
    const auto varsOf = [&](const BinaryTest::Figures& f) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& [name, value] : f._vars)
            entries.emplace_back(name, show(value));
        return entries;
    };
    const auto send = [&](const Names& names, const Cards& cards, const Vars& vars) {
        figures->_byName.Clear();
        for (const auto& [name, count] : names)
            figures->_byName.Add(name, count);
        figures->_byCard.Clear();
        for (const auto& [card, count] : cards)
            figures->_byCard.Add(card, count);
        figures->_vars.Clear();
        for (const auto& [name, value] : vars)
            figures->_vars.Add(name, value);
        figures->MakeDirty();
        server.DoStep(changes);
        EXPECT_TRUE(out.Sync(changes));
        return Save(out, changes);
    };
    const auto expectSent = [&](const std::string& name) {
        EXPECT_EQ(namesOf(*copy), namesOf(*figures)) << name;
        EXPECT_EQ(cardsOf(*copy), cardsOf(*figures)) << name;
        EXPECT_EQ(varsOf(*copy), varsOf(*figures)) << name;
    };
    const auto box = [](auto value) { return Sys::Box::From(value); };
    const std::string longName = "a name longer than any short text kept in place";
    struct Step {
        const char* name;
        Names names;
        Cards cards;
        Vars vars;
    };
    const std::vector<Step> steps = {
        {"first", {{"BattleCard", 1}}, {{a, 1}}, {{"hp", box(1)}}},
        {"other counts", {{"BattleCard", 2}}, {{a, 2}}, {{"hp", box(2)}}},
        {"longer", {{"BattleCard", 2}, {"Relic", 1}}, {{a, 2}, {b, 1}},
         {{"hp", box(2)}, {"on", box(true)}, {"tag", box(std::string("x"))}}},
        {"later ones changed", {{"BattleCard", 2}, {"Relic", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(2)}, {"on", box(false)}, {"tag", box(std::string("y"))}}},
        {"a longer text", {{"BattleCard", 2}, {"Relic", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(2)}, {"on", box(false)}, {"tag", box(longName)}}},
        {"a number of another type", {{"BattleCard", 2}, {"Relic", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(2.5f)}, {"on", box(false)}, {"tag", box(longName)}}},
        {"and back", {{"BattleCard", 2}, {"Relic", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(3)}, {"on", box(false)}, {"tag", box(longName)}}},
        {"other kinds", {{"BattleCard", 2}, {"Relic", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(2.5f)}, {"on", box(1)}, {"tag", Sys::Box()}}},
        {"other keys of their lengths", {{"BattleCard", 2}, {"Relix", 5}}, {{a, 2}, {b, 5}},
         {{"hp", box(2.5f)}, {"no", box(1)}, {"tag", Sys::Box()}}},
        {"other order", {{"Relix", 5}, {"BattleCard", 2}}, {{b, 5}, {a, 2}},
         {{"no", box(1)}, {"hp", box(2.5f)}, {"tag", Sys::Box()}}},
        {"long and empty names", {{longName, 1}, {"", 2}}, {{b, 5}}, {{longName, box(1)}, {"", box(2)}}},
        {"their counts changed", {{longName, 3}, {"", 4}}, {{b, 6}}, {{longName, box(3)}, {"", box(4)}}},
        {"shorter", {{longName, 3}}, {{b, 6}}, {{longName, box(3)}}},
        {"emptied", {}, {}, {}},
        {"still empty", {}, {}, {}},
        {"refilled", {{"Relic", 7}}, {{a, 7}}, {{"hp", box(7)}}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(in.ApplyChanges(send(step.names, step.cards, step.vars), nullptr, nullptr, EApplyFlag::None))
            << step.name;
        expectSent(step.name);
    }

    // The same keys with other numbers and texts, then a byte past the packet's end: refused,
    // after the values were read into the replica's entries.
    const Names names = {{"Relic", 7}, {"BattleCard", 1}};
    const Cards cards = {{a, 7}, {b, 1}};
    const Vars vars = {{"hp", box(7)}, {"on", box(true)}, {"tag", box(std::string("x"))}};
    ASSERT_TRUE(in.ApplyChanges(send(names, cards, vars), nullptr, nullptr, EApplyFlag::None));
    const auto heldNames = namesOf(*copy);
    const auto heldCards = cardsOf(*copy);
    const auto heldVars = varsOf(*copy);
    Bytes packet = send({{"Relic", 8}, {"BattleCard", 9}}, {{a, 8}, {b, 9}},
                        {{"hp", box(8)}, {"on", box(false)}, {"tag", box(longName)}});
    packet.push_back(0);
    EXPECT_FALSE(in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None));
    EXPECT_EQ(namesOf(*copy), heldNames);
    EXPECT_EQ(cardsOf(*copy), heldCards);
    EXPECT_EQ(varsOf(*copy), heldVars);
    ASSERT_TRUE(in.ApplyChanges(send(names, cards, vars), nullptr, nullptr, EApplyFlag::None));
    expectSent("after refused");
}

TEST_F(WorldSerializerTest, RefusedPacketLeavesNoneOfItsNewObjectsBehind)
{
    Match m;
    ASSERT_TRUE(m.Apply(m.Resync()));
    m.Process(Sys::MakeShared<SpawnCommand>(4, false));
    const std::shared_ptr<Piece> spawned = m.Root()->pieces.back();
    spawned->child = spawned;
    Bytes packet = m.Step();
    packet.push_back(0);
    const std::int32_t before = Piece::Alive.load();
    EXPECT_FALSE(m.Apply(packet));
    EXPECT_EQ(Piece::Alive.load(), before) << "the copy of the new piece, its own child, was read and dropped";
    spawned->child.reset();
}

TEST_F(WorldSerializerTest, WholeWorldPacketSetsTheReplicaStepToItsOwn)
{
    Match m;
    m.Step();
    m.Step();
    ASSERT_TRUE(m.Apply(m.Resync()));
    EXPECT_EQ(m.client.Step(), 2u);
    // A delta never moves a replica back, but a whole world is the state at its own step.
    ASSERT_TRUE(m.Apply(Cat({U32(2147483647), B({{0, 0}, {0}})})));
    EXPECT_EQ(m.client.Step(), 2147483647u);
    ASSERT_TRUE(m.Apply(m.Resync()));
    EXPECT_EQ(m.client.Step(), 2u);
}

TEST_F(WorldSerializerTest, StepThatCannotBeWrittenGoesWithTheNextPacket)
{
    // Each way a step can fail to be written: an unwritable field while its snapshot is taken, an
    // update and an added object over what a packet entry carries. The step also makes, hits and
    // destroys pieces; once the cause is gone, the next packet brings the replica all of it.
    struct Case {
        const char* name;
        std::function<void(Match&)> spoil;
        std::function<void(Match&)> mend;
    };
    const std::vector<Case> cases = {
        {"string over its limit",
         [](Match& m) { m.Root()->pieces[0]->name.assign(Tidewell::Binary::Serializer::MaxStringBytes + 1, 's'); },
         [](Match& m) { m.Root()->pieces[0]->name = "short"; }},
        {"update over its limit", [](Match& m) { m.Root()->pieces[0]->marks.assign(9000, 7); },
         [](Match& m) { m.Root()->pieces[0]->marks.assign(3, 7); }},
        {"added object over its limit", [](Match& m) { m.Root()->pieces.back()->marks.assign(40000, 7); },
         [](Match& m) { m.Root()->pieces.back()->marks.assign(3, 7); }},
    };
    for (const Case& c : cases) {
        Match m;
        Mirror mirror;
        ASSERT_TRUE(m.Apply(m.Resync()));
        ASSERT_TRUE(mirror.in.ApplyChanges(m.Resync(), nullptr, nullptr, EApplyFlag::None));

        m.Process(Sys::MakeShared<SpawnCommand>(6, true));
        m.Process(Sys::MakeShared<HitCommand>(1, 2));
        m.Process(Sys::MakeShared<DropCommand>(1));
        c.spoil(m);
        m.Root()->pieces[0]->MakeDirty();
        m.Root()->pieces.back()->MakeDirty();
        const std::uint32_t crcBefore = m.out.SnapshotCrc();
        EXPECT_ANY_THROW(m.Step()) << c.name;
        m.changes.Clear();
        EXPECT_EQ(m.out.SnapshotCrc(), crcBefore) << c.name;
        EXPECT_FALSE(m.out.ResyncNeeded()) << c.name;

        c.mend(m);
        m.Root()->pieces[0]->MakeDirty();
        m.Root()->pieces.back()->MakeDirty();
        const Bytes packet = m.Step();
        ASSERT_TRUE(m.Apply(packet)) << c.name;
        ASSERT_TRUE(mirror.in.ApplyChanges(packet, nullptr, nullptr, EApplyFlag::None)) << c.name;
        ExpectSameObjects(m.server, m.client);
        ExpectSameObjects(m.server, mirror.world);
        EXPECT_EQ(mirror.in.SnapshotCrc(), m.out.SnapshotCrc()) << c.name;
        EXPECT_EQ(Render(m.clientChanges), "Added 4, Added 5, Updated 1, Updated 3, Event HitEvent->3, Destroyed 3, Updated 2")
            << c.name;
        EXPECT_EQ(m.client.Step(), 2u);
    }
}

TEST_F(WorldSerializerTest, WriteThatCannotBeTakenBackAsksForAResync)
{
    Match m;
    m.Apply(m.Resync());
    m.Root()->pieces[0]->marks.assign(9000, 7);
    m.Root()->pieces[0]->MakeDirty();
    m.server.DoStep(m.changes);
    ASSERT_TRUE(m.out.Sync(m.changes));
    Bytes payload;
    // One channel's packet went out; the next one fails, and the first cannot be recalled.
    m.out.SaveChanges(payload, m.changes, ETrackChange::All, 1);
    EXPECT_THROW(m.out.SaveChanges(payload, m.changes, ETrackChange::All, All),
                 Tidewell::WorldSerializerBufferOverflowException);
    m.changes.Clear();
    EXPECT_TRUE(m.out.ResyncNeeded());
    m.server.DoStep(m.changes);
    EXPECT_THROW(m.out.Sync(m.changes), Sys::InvalidOperationException);
    EXPECT_THROW(m.out.SaveChanges(payload, m.changes, ETrackChange::All, All), Sys::InvalidOperationException);

    m.Root()->pieces[0]->marks.clear();
    const Bytes whole = m.Resync();
    EXPECT_FALSE(m.out.ResyncNeeded());
    ASSERT_TRUE(m.Apply(whole));
    ExpectSameObjects(m.server, m.client);
    ASSERT_TRUE(m.Apply(m.Step()));
}

} // namespace

// A root of numbers of the sizes a field read straight into its object comes in: the bytes
// they held are kept two ways (in the read's record up to eight bytes, elsewhere beyond).
class Gauge : public Tidewell::WorldRootObject {
    SYS_OBJECT(Gauge)

public:
    explicit Gauge(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Gauge(Tidewell::IWorld& world) : WorldRootObject(world) {}

    std::int32_t count = 1;
    Sys::Vector3 at{1.5f, -2.25f, 3.0f};
    std::uint8_t level = 4;
    Sys::Guid tag{0x01020304, 0x0506, 0x0708, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    double depth = 0.5;
};

} // namespace SerializerTest

SYS_DEFINE_TYPE(SerializerTest::Gauge, "SerializerTest.Gauge")
{
    t.Module("SerializerTest").Base<Tidewell::WorldRootObject>();
    t.Field("count", &Gauge::count).SerializeField();
    t.Field("at", &Gauge::at).SerializeField().FullPrecision();
    t.Field("level", &Gauge::level).SerializeField();
    t.Field("tag", &Gauge::tag).SerializeField();
    t.Field("depth", &Gauge::depth).SerializeField();
}

namespace SerializerTest {
namespace {

TEST_F(WorldSerializerTest, RefusedPacketTakesBackNumbersOfEverySizeReadIntoItsObject)
{
    const auto registry = Tidewell::Binary::TypeRegistry::Create<Gauge>();
    RootMatch<Gauge> m(registry);
    // The full form, as FullForm writes it, by this world's registry.
    auto formOf = [&](const Gauge& gauge) {
        Tidewell::Binary::Serializer writer(registry->FieldsFunc(), registry->CrcFunc(), 1 << 10);
        Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*registry->GetFieldsByType(gauge.GetType()), gauge,
                                                                 writer);
        const auto written = writer.Written();
        return Bytes(written.begin(), written.end());
    };
    ASSERT_TRUE(m.Apply(m.Resync()));
    const Bytes before = formOf(*m.ClientRoot());

    Gauge& root = *m.Root();
    root.count = -7;
    root.at = Sys::Vector3(-4.0f, 0.125f, 9.5f);
    root.level = 200;
    root.tag = Sys::Guid(0x11121314, 0x1516, 0x1718, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20);
    root.depth = -1e9;
    root.MakeDirty();
    const Bytes delta = m.Step();

    // Every field is read into the root before the trailing byte refuses the packet.
    EXPECT_FALSE(m.Apply(Cat({delta, B({{0}})})));
    EXPECT_EQ(m.in.LastResult(), Result::FailRemaining);
    const Gauge& kept = *m.ClientRoot();
    EXPECT_EQ(formOf(kept), before);
    EXPECT_EQ(kept.count, 1);
    EXPECT_EQ(kept.at.x, 1.5f);
    EXPECT_EQ(kept.at.y, -2.25f);
    EXPECT_EQ(kept.at.z, 3.0f);
    EXPECT_EQ(kept.level, 4);
    EXPECT_EQ(kept.tag, Sys::Guid(0x01020304, 0x0506, 0x0708, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10));
    EXPECT_EQ(kept.depth, 0.5);

    ASSERT_TRUE(m.Apply(delta)) << WorldSerializer::ToString(m.in.LastResult());
    EXPECT_EQ(formOf(kept), formOf(root));
    EXPECT_EQ(kept.count, -7);
    EXPECT_EQ(kept.at.z, 9.5f);
    EXPECT_EQ(kept.level, 200);
    EXPECT_EQ(kept.tag, root.tag);
    EXPECT_EQ(kept.depth, -1e9);
}

} // namespace

// A root of the numbers an update stores by its type's read plan (floats in both precisions,
// flags, unsigned words) and one it reads through the field's own function (a short).
class Dial : public Tidewell::WorldRootObject {
    SYS_OBJECT(Dial)

public:
    explicit Dial(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Dial(Tidewell::IWorld& world) : WorldRootObject(world) {}

    float half = 0.75f;
    float exact = 1.0f / 3.0f;
    bool on = true;
    std::uint32_t mask = 0xA5A5A5A5u;
    std::int16_t tilt = -300;
    std::uint8_t notch = 9;
};

} // namespace SerializerTest

SYS_DEFINE_TYPE(SerializerTest::Dial, "SerializerTest.Dial")
{
    t.Module("SerializerTest").Base<Tidewell::WorldRootObject>();
    t.Field("half", &Dial::half).SerializeField();
    t.Field("exact", &Dial::exact).SerializeField().FullPrecision();
    t.Field("on", &Dial::on).SerializeField();
    t.Field("mask", &Dial::mask).SerializeField();
    t.Field("tilt", &Dial::tilt).SerializeField();
    t.Field("notch", &Dial::notch).SerializeField();
}

namespace SerializerTest {
namespace {

// Each changed field alone, and all of them, are read into the root and taken back when the
// packet is refused: by ApplyChanges (the update's record holds the root), and by ApplyUpdates
// of a kept update (nothing else in the scratch does).
TEST_F(WorldSerializerTest, RefusedUpdateTakesBackEveryPlannedNumberItStored)
{
    struct Values {
        float half;
        float exact;
        bool on;
        std::uint32_t mask;
        std::int16_t tilt;
        std::uint8_t notch;
        bool operator==(const Values&) const = default;
    };
    const auto valuesOf = [](const Dial& dial) {
        return Values{dial.half, dial.exact, dial.on, dial.mask, dial.tilt, dial.notch};
    };
    const Values start{0.75f, 1.0f / 3.0f, true, 0xA5A5A5A5u, -300, 9};
    const Values changed{-2.5f, 1e-7f, false, 0x5A5A5A5Au, 12345, 250};
    struct Case {
        const char* name;
        std::function<void(Dial&)> change;
    };
    const std::vector<Case> cases = {
        {"half", [&](Dial& d) { d.half = changed.half; }},
        {"exact", [&](Dial& d) { d.exact = changed.exact; }},
        {"on", [&](Dial& d) { d.on = changed.on; }},
        {"mask", [&](Dial& d) { d.mask = changed.mask; }},
        {"tilt", [&](Dial& d) { d.tilt = changed.tilt; }},
        {"notch", [&](Dial& d) { d.notch = changed.notch; }},
        {"all", [&](Dial& d) {
             d.half = changed.half;
             d.exact = changed.exact;
             d.on = changed.on;
             d.mask = changed.mask;
             d.tilt = changed.tilt;
             d.notch = changed.notch;
         }},
    };
    const auto registry = Tidewell::Binary::TypeRegistry::Create<Dial>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootMatch<Dial> m(registry);
        ASSERT_TRUE(m.Apply(m.Resync()));
        const Dial& kept = *m.ClientRoot();
        ASSERT_EQ(valuesOf(kept), start);

        Dial& root = *m.Root();
        c.change(root);
        const Values expected = valuesOf(root);
        root.MakeDirty();
        const Bytes delta = m.Step();
        // One update, of the root: the step's header, one byte of kinds, the id, then the update.
        ASSERT_GT(delta.size(), 12u);
        ASSERT_EQ(Bytes(delta.begin() + 8, delta.begin() + 12), U32(1));

        const Bytes trailing = Cat({delta, B({{0}})});
        EXPECT_FALSE(m.Apply(trailing));
        EXPECT_EQ(m.in.LastResult(), Result::FailRemaining);
        EXPECT_EQ(valuesOf(kept), start);

        // The same update kept for later, with one byte too many, then as it came.
        const auto size = static_cast<std::int32_t>(delta.size()) - 12;
        m.unapplied.Set(1, Tidewell::Binary::UnappliedUpdate{2, trailing, 12, size + 1, nullptr});
        EXPECT_FALSE(m.in.ApplyUpdates(&m.clientChanges, m.unapplied, Tidewell::EApplyFlag::None));
        EXPECT_EQ(m.in.LastResult(), Result::FailRemaining);
        EXPECT_EQ(valuesOf(kept), start);
        EXPECT_EQ(m.unapplied.Count(), 1);
        m.unapplied.Set(1, Tidewell::Binary::UnappliedUpdate{2, trailing, 12, size, nullptr});
        m.clientChanges.Clear();
        ASSERT_TRUE(m.in.ApplyUpdates(&m.clientChanges, m.unapplied, Tidewell::EApplyFlag::None))
            << WorldSerializer::ToString(m.in.LastResult());
        EXPECT_EQ(valuesOf(kept), expected);
        EXPECT_EQ(m.unapplied.Count(), 0);
    }
}

} // namespace
} // namespace SerializerTest

namespace SerializerTest {

// A base of no type of the type system before the world object part: a pointer to the class and
// one to its object part lie apart.
struct Tagged {
    virtual ~Tagged() = default;
    virtual std::int32_t Tag() const { return 5; }
    std::int64_t mark = 0;
};

class Beacon : public Tagged, public Tidewell::WorldRootObject {
    SYS_OBJECT(Beacon)

public:
    explicit Beacon(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Beacon(Tidewell::IWorld& world) : WorldRootObject(world) {}

    std::int32_t power = 1;
    std::vector<std::int32_t> pulses;
};

} // namespace SerializerTest

SYS_DEFINE_TYPE(SerializerTest::Beacon, "SerializerTest.Beacon")
{
    t.Module("SerializerTest").Base<Tidewell::WorldRootObject>();
    t.Field("power", &Beacon::power).SerializeField();
    t.Field("pulses", &Beacon::pulses).SerializeField();
}

namespace SerializerTest {
namespace {

// An update's number and list go to the root's own fields, not to places counted from its object
// part, at the first update of the class and at the next, which finds the class's table remembered.
TEST_F(WorldSerializerTest, UpdatesReachTheFieldsOfAClassWhoseObjectPartIsNotItsStart)
{
    RootMatch<Beacon> m(Tidewell::Binary::TypeRegistry::Create<Beacon>());
    ASSERT_TRUE(m.Apply(m.Resync()));
    const Beacon& replica = *m.ClientRoot();
    ASSERT_NE(static_cast<const void*>(&replica), static_cast<const void*>(static_cast<const Sys::Object*>(&replica)));
    for (const std::int32_t power : {7, -3}) {
        m.Root()->power = power;
        m.Root()->pulses = {power, 2 * power};
        m.Root()->MakeDirty();
        ASSERT_TRUE(m.Apply(m.Step()));
        EXPECT_EQ(replica.power, power);
        EXPECT_EQ(replica.pulses, (std::vector<std::int32_t>{power, 2 * power}));
        EXPECT_EQ(replica.mark, 0);
        EXPECT_EQ(replica.Tag(), 5);
    }
}

} // namespace
} // namespace SerializerTest
