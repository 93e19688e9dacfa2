#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/WorldObjectSnapshot.h"
#include "Platform/Tidewell/Binary/WorldSnapshots.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Serialization/FastBitConverter.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "WorldSerializerTestSupport.h"

namespace SnapshotTestTypes {

// A record of eleven numbers: a table longer than Piece's, whose field ends received are checked
// in more than two groups of four, the last group overlapping the one before it.
class Row : public Sys::Object {
    SYS_OBJECT(Row)

public:
    Row() = default;
    explicit Row(Sys::Blank b) : Object(b) {}
    std::int32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0;
};

// A record of more fields than a snapshot's first block has room for the ends of.
class Wide : public Sys::Object {
    SYS_OBJECT(Wide)

public:
    Wide() = default;
    explicit Wide(Sys::Blank b) : Object(b) {}
    std::uint8_t F0 = 0, F1 = 0, F2 = 0, F3 = 0, F4 = 0, F5 = 0, F6 = 0, F7 = 0, F8 = 0, F9 = 0;
    std::uint8_t F10 = 0, F11 = 0, F12 = 0, F13 = 0, F14 = 0, F15 = 0, F16 = 0, F17 = 0, F18 = 0, F19 = 0;
};

} // namespace SnapshotTestTypes

SYS_DEFINE_TYPE(SnapshotTestTypes::Wide, "SnapshotTestTypes.Wide")
{
    t.Module("SnapshotTestTypes");
    t.Field("F0", &Wide::F0);
    t.Field("F1", &Wide::F1);
    t.Field("F2", &Wide::F2);
    t.Field("F3", &Wide::F3);
    t.Field("F4", &Wide::F4);
    t.Field("F5", &Wide::F5);
    t.Field("F6", &Wide::F6);
    t.Field("F7", &Wide::F7);
    t.Field("F8", &Wide::F8);
    t.Field("F9", &Wide::F9);
    t.Field("F10", &Wide::F10);
    t.Field("F11", &Wide::F11);
    t.Field("F12", &Wide::F12);
    t.Field("F13", &Wide::F13);
    t.Field("F14", &Wide::F14);
    t.Field("F15", &Wide::F15);
    t.Field("F16", &Wide::F16);
    t.Field("F17", &Wide::F17);
    t.Field("F18", &Wide::F18);
    t.Field("F19", &Wide::F19);
}

SYS_DEFINE_TYPE(SnapshotTestTypes::Row, "SnapshotTestTypes.Row")
{
    t.Module("SnapshotTestTypes");
    t.Field("A", &Row::A);
    t.Field("B", &Row::B);
    t.Field("C", &Row::C);
    t.Field("D", &Row::D);
    t.Field("E", &Row::E);
    t.Field("F", &Row::F);
    t.Field("G", &Row::G);
    t.Field("H", &Row::H);
    t.Field("I", &Row::I);
    t.Field("J", &Row::J);
    t.Field("K", &Row::K);
}

namespace SerializerTest {
namespace {

using Tidewell::Binary::Serializer;
using Tidewell::Binary::WorldObjectSnapshot;
using Tidewell::Binary::WorldSnapshots;
constexpr std::uint32_t All = WorldObjectSnapshot::AllChannels;

// Field indices of Piece's table.
constexpr int Speed = 1, Exact = 2, Name = 3, Marks = 4;

class SnapshotTest : public ::testing::Test {
protected:
    const Tidewell::Binary::FieldsInfo* info = Registry()->GetFieldsByType(Sys::TypeOf<Piece>());
    Serializer writer{Registry()->FieldsFunc(), Registry()->CrcFunc(), 4096};
    Serializer out{Registry()->FieldsFunc(), Registry()->CrcFunc(), 4096};
    std::shared_ptr<Piece> piece = Tidewell::MakeObject<Piece>(Sys::Blank{});
    WorldObjectSnapshot snapshot;

    void SetUp() override
    {
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->Fields()[Exact].Channel, 2u);
        snapshot.Set(2, info, 0);
        piece->hp = 7;
        piece->name = "ab";
        piece->marks = {1, 2};
    }

    // What Write produced, and its result.
    std::pair<Bytes, std::int32_t> Written(std::uint32_t channel, std::uint32_t& mask)
    {
        out.Reset();
        const std::int32_t result = snapshot.Write(out, channel, mask);
        const auto bytes = out.Written();
        return {Bytes(bytes.begin(), bytes.end()), result};
    }
    std::pair<Bytes, std::int32_t> Written(std::uint32_t channel)
    {
        std::uint32_t mask = 0;
        return Written(channel, mask);
    }
    // The latest content is written for all channels as a diff of the name alone.
    void ExpectOnlyTheNameWritten()
    {
        std::uint32_t mask = 0;
        Bytes expected{1, Name};
        const Bytes name = FieldBytes(Name);
        expected.insert(expected.end(), name.begin(), name.end());
        EXPECT_EQ(Written(All, mask), (std::pair<Bytes, std::int32_t>{expected, 1}));
        EXPECT_EQ(mask, 1u << Name);
    }
    // The bytes of one field of the piece as it is now.
    Bytes FieldBytes(int index)
    {
        Serializer field(Registry()->FieldsFunc(), Registry()->CrcFunc(), 4096);
        const auto& meta = info->Fields()[static_cast<std::size_t>(index)];
        meta.Write(meta, info->OwnerOf(info->Type().FromObject(piece.get()), meta), field);
        const auto bytes = field.Written();
        return Bytes(bytes.begin(), bytes.end());
    }
};

TEST_F(SnapshotTest, FirstSnapshotIsWrittenWholeForAllChannelsAndAsAFullDiffForOne)
{
    snapshot.Serialize(4, *piece, writer);
    EXPECT_EQ(snapshot.StepUpdated(), 4u);
    EXPECT_TRUE(snapshot.IsDirty());

    const auto [whole, wholeResult] = Written(All);
    EXPECT_EQ(wholeResult, -1);
    EXPECT_EQ(whole, FullForm(*piece));
    EXPECT_EQ(Bytes(snapshot.ContentPrevious().begin(), snapshot.ContentPrevious().end()), FullForm(*piece));

    // Channel 2 holds one field; channel 0 the six others, all present since nothing is compared.
    std::uint32_t mask = 0;
    const auto [channel2, count2] = Written(2, mask);
    EXPECT_EQ(count2, 1);
    EXPECT_EQ(mask, 1u << Exact);
    Bytes expected{1, Exact};
    const Bytes exact = FieldBytes(Exact);
    expected.insert(expected.end(), exact.begin(), exact.end());
    EXPECT_EQ(channel2, expected);

    const auto [channel0, count0] = Written(0, mask);
    EXPECT_EQ(count0, 6);
    EXPECT_EQ(mask, 0b1111011u);
    EXPECT_EQ(channel0[0], 6);
}

TEST_F(SnapshotTest, DiffCarriesOnlyChangedFieldsOfTheAskedChannel)
{
    snapshot.Serialize(1, *piece, writer);
    snapshot.Serialize(2, *piece, writer);
    EXPECT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{{0}, 0}));

    // A longer name moves every later field; only the name differs.
    piece->name = "abcd";
    snapshot.Serialize(3, *piece, writer);
    ExpectOnlyTheNameWritten();

    piece->exact = 1.5f;
    piece->speed = 2.0f;
    piece->marks.push_back(3);
    snapshot.Serialize(4, *piece, writer);
    EXPECT_EQ(Written(2).second, 1);
    EXPECT_EQ(Written(2).first[1], Exact);
    std::uint32_t mask = 0;
    const auto [channel0, count0] = Written(0, mask);
    EXPECT_EQ(count0, 2);
    EXPECT_EQ(mask, (1u << Speed) | (1u << Marks));
    EXPECT_EQ(Written(All).second, 3);
}

// An object taken again unchanged, after the checksum of its former content (as at every step):
// an empty diff for every channel, as long as the content it repeats is kept; once that one is
// taken back with a later content, the repeat is written as a first snapshot is.
TEST_F(SnapshotTest, RepeatedContentIsAnEmptyDiffOnlyWhileTheContentItRepeatsIsKept)
{
    snapshot.Serialize(1, *piece, writer);
    snapshot.UpdateCrc();
    snapshot.Serialize(2, *piece, writer);
    EXPECT_FALSE(snapshot.IsDirty());
    for (const std::uint32_t channel : {All, 0u, 2u}) {
        std::uint32_t mask = 1;
        EXPECT_EQ(Written(channel, mask), (std::pair<Bytes, std::int32_t>{{0}, 0})) << "channel " << channel;
        EXPECT_EQ(mask, 0u);
    }

    piece->hp = 8;
    snapshot.Serialize(3, *piece, writer);
    snapshot.Revert();
    piece->hp = 7;
    EXPECT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{FullForm(*piece), -1}));
    Bytes exact{1, Exact};
    const Bytes exactBytes = FieldBytes(Exact);
    exact.insert(exact.end(), exactBytes.begin(), exactBytes.end());
    EXPECT_EQ(Written(2), (std::pair<Bytes, std::int32_t>{exact, 1}));
}

TEST_F(SnapshotTest, ReceivedContentIsStoredAsBytesAndWrittenWhole)
{
    const Bytes received = FullForm(*piece);
    snapshot.Update(9, received, 0, static_cast<std::int32_t>(received.size()));
    snapshot.Update(10, received, 0, static_cast<std::int32_t>(received.size()));
    EXPECT_EQ(snapshot.StepUpdated(), 10u);
    // No field boundaries are known for received bytes: no diff is made from them.
    EXPECT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{received, -1}));
    snapshot.UpdateCrc();
    EXPECT_EQ(snapshot.Crc(), Platform::Security::Cryptography::Crc32::Compute(received));
    EXPECT_FALSE(snapshot.IsDirty());
}

TEST_F(SnapshotTest, ContentStoredWithItsFieldEndsIsDiffedLikeATakenOne)
{
    snapshot.Serialize(1, *piece, writer);
    piece->name = "abcd";
    const Bytes after = FullForm(*piece);
    std::vector<std::int32_t> ends;
    for (int i = 0; i < info->FieldsCount(); ++i)
        ends.push_back((ends.empty() ? 0 : ends.back()) + static_cast<std::int32_t>(FieldBytes(i).size()));
    ASSERT_EQ(ends.back(), static_cast<std::int32_t>(after.size()));
    const auto length = static_cast<std::int32_t>(after.size());

    // Offsets that do not describe the bytes are refused before anything is stored.
    std::vector<std::int32_t> descending = ends;
    std::swap(descending[1], descending[2]);
    const std::vector<std::int32_t> shortEnd(ends.begin(), ends.end() - 1);
    std::vector<std::int32_t> pastEnd = ends;
    pastEnd.back() += 1;
    for (const auto& bad : {descending, shortEnd, pastEnd})
        EXPECT_THROW(snapshot.Update(2, after, 0, length, bad), Sys::ArgumentException);
    EXPECT_EQ(snapshot.StepUpdated(), 1u);

    snapshot.Update(2, after, 0, length, ends);
    EXPECT_EQ(std::vector<std::int32_t>(snapshot.FieldEndsPrevious().begin(), snapshot.FieldEndsPrevious().end()), ends);
    ExpectOnlyTheNameWritten();
    // Received bytes without offsets have none.
    snapshot.Update(3, after, 0, length);
    EXPECT_TRUE(snapshot.FieldEndsPrevious().empty());
}

// A diff received is spliced into the latest content: after each change of the piece, the fields
// it names (packed behind other bytes, as in a packet) replace theirs, and the result must be the
// piece's full form with its field ends, whatever grew, shrank or stayed.
TEST_F(SnapshotTest, SplicedDiffIsTheFullFormOfTheChangedObject)
{
    using Field = WorldObjectSnapshot::FieldBytes;
    const auto endsOfPiece = [&] {
        std::vector<std::int32_t> ends;
        for (int i = 0; i < info->FieldsCount(); ++i)
            ends.push_back((ends.empty() ? 0 : ends.back()) + static_cast<std::int32_t>(FieldBytes(i).size()));
        return ends;
    };
    const auto splice = [&](std::uint32_t step, const std::vector<int>& indices) {
        Bytes packet{0xAA, 0xBB, 0xCC};
        std::vector<Field> fields;
        for (const int index : indices) {
            const Bytes bytes = FieldBytes(index);
            const auto begin = static_cast<std::int32_t>(packet.size());
            packet.insert(packet.end(), bytes.begin(), bytes.end());
            fields.push_back(Field{index, begin, static_cast<std::int32_t>(packet.size())});
        }
        return snapshot.Splice(step, packet, fields);
    };
    ASSERT_EQ(info->FieldsCount(), 7);
    snapshot.Serialize(1, *piece, writer);
    snapshot.UpdateCrc();

    struct Change {
        const char* what;
        void (*apply)(Piece&);
        std::vector<int> fields;
        // The spliced bytes are the latest ones: the checksum stays.
        bool same = false;
    };
    const std::vector<Change> changes = {
        {"nothing", [](Piece&) {}, {}, true},
        {"the first field", [](Piece& p) { p.hp = 1234567; }, {0}},
        {"a field grown", [](Piece& p) { p.name = "a much longer name"; }, {Name}},
        {"a field shrunk and the last one grown", [](Piece& p) { p.name = ""; p.marks = {1, 2, 3, 4, 5}; },
         {Name, Marks}},
        {"fields apart, the last one shrunk", [](Piece& p) { p.speed = 2.5f; p.marks.clear(); }, {Speed, Marks}},
        {"every field", [](Piece& p) { p.hp = 3; p.speed = 1; p.exact = 0.25f; p.name = "xyz"; p.marks = {9}; },
         {0, Speed, Exact, Name, Marks, 5, 6}},
        {"a field with its own bytes", [](Piece&) {}, {Name}, true},
    };
    std::uint32_t step = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(*piece);
        ASSERT_TRUE(splice(++step, change.fields));
        const auto content = snapshot.ContentPrevious();
        EXPECT_EQ(Bytes(content.begin(), content.end()), FullForm(*piece));
        const auto ends = snapshot.FieldEndsPrevious();
        EXPECT_EQ(std::vector<std::int32_t>(ends.begin(), ends.end()), endsOfPiece());
        EXPECT_EQ(snapshot.StepUpdated(), step);
        EXPECT_EQ(snapshot.IsDirty(), !change.same);
        if (snapshot.IsDirty())
            snapshot.UpdateCrc();
        EXPECT_EQ(snapshot.Crc(), Platform::Security::Cryptography::Crc32::Compute(content));
    }
    // The diff against the content before the splice names what changed.
    piece->hp = 77;
    ASSERT_TRUE(splice(++step, {0}));
    std::uint32_t mask = 0;
    EXPECT_EQ(Written(All, mask).second, 1);
    EXPECT_EQ(mask, 1u);

    // Refused, with nothing changed: fields out of order, repeated, past the table, or bytes that
    // are not in the packet; and content whose field ends are not known.
    const Bytes before = FullForm(*piece);
    const Bytes packet{1, 2, 3, 4};
    const std::vector<std::vector<Field>> refused = {
        {{Name, 0, 1}, {Speed, 1, 2}},
        {{Name, 0, 1}, {Name, 1, 2}},
        {{info->FieldsCount(), 0, 1}},
        {{-1, 0, 1}},
        {{Name, 2, 5}},
        {{Name, 3, 2}},
        {{Name, -1, 2}},
        {{Name, 0, -1}},
        {{Name, -2, -1}},
        {{Name, -1, -2}},
        {{std::numeric_limits<std::int32_t>::min(), 0, 1}},
        {{Name, 0, std::numeric_limits<std::int32_t>::max()}},
        {{0, 0, 1}, {Name, -1, 2}},
    };
    for (const auto& fields : refused) {
        EXPECT_FALSE(snapshot.Splice(step + 1, packet, fields));
        const auto content = snapshot.ContentPrevious();
        EXPECT_EQ(Bytes(content.begin(), content.end()), before);
        EXPECT_EQ(snapshot.StepUpdated(), step);
    }
    snapshot.Update(++step, before, 0, static_cast<std::int32_t>(before.size()));
    EXPECT_FALSE(snapshot.Splice(step + 1, packet, std::vector<Field>{{Name, 0, 1}}));
    EXPECT_EQ(snapshot.StepUpdated(), step);
}

TEST_F(SnapshotTest, DiffSeesAChangeInAnyByteOfAFieldOfAnyLength)
{
    // The name's bytes are its two length bytes and its text: 2 to 22 bytes, across every way
    // the diff compares and copies a field.
    for (std::size_t length = 0; length <= 20; ++length) {
        piece->name.assign(length, 'a');
        snapshot.Serialize(1, *piece, writer);
        snapshot.Serialize(2, *piece, writer);
        EXPECT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{{0}, 0})) << "length " << length;
        for (std::size_t at = 0; at < length; ++at) {
            piece->name[at] = 'b';
            snapshot.Serialize(3, *piece, writer);
            SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << at);
            ExpectOnlyTheNameWritten();
            piece->name[at] = 'a';
            snapshot.Serialize(4, *piece, writer);
            ExpectOnlyTheNameWritten();
        }
    }
}

// Contents stored with their field ends, the second one differing from the first in one or two
// bytes anywhere, or with a boundary moved: the diff holds exactly the fields whose length or bytes
// differ, in order, for fields of any length, empty ones included.
TEST_F(SnapshotTest, DiffHoldsExactlyTheFieldsWhoseBytesOrLengthDiffer)
{
    const auto fields = static_cast<std::size_t>(info->FieldsCount());
    ASSERT_GE(fields, 4u);
    // Field lengths, the rest of the fields given the last length. The long ones put the bytes
    // left after each field at every count around the diff's sixteen- and thirty-two-byte steps;
    // the last five make contents of 7, 8, 63, 64 and 65 bytes (with seven fields), on both sides
    // of the runs the diff compares in one go.
    const std::vector<std::vector<std::int32_t>> layouts = {
        {0, 0, 0, 1},     {1, 2, 3, 4},     {8, 8, 8, 8},     {0, 16, 0, 5}, {3, 0, 13, 0},
        {7, 9, 0, 31},    {16, 31, 32, 33}, {47, 0, 1, 64},   {1, 1, 1, 1},  {2, 1, 1, 1},
        {15, 16, 16, 4},  {16, 16, 16, 4},  {17, 16, 16, 4},
    };
    const auto endsOf = [&](const std::vector<std::int32_t>& lengths) {
        std::vector<std::int32_t> ends;
        for (std::size_t i = 0; i < fields; ++i)
            ends.push_back((ends.empty() ? 0 : ends.back()) + lengths[std::min(i, lengths.size() - 1)]);
        return ends;
    };
    const auto expectedDiff = [&](const Bytes& before, const std::vector<std::int32_t>& beforeEnds, const Bytes& after,
                                  const std::vector<std::int32_t>& afterEnds) {
        Bytes diff{0};
        for (std::size_t i = 0; i < fields; ++i) {
            const std::int32_t b0 = i == 0 ? 0 : beforeEnds[i - 1], a0 = i == 0 ? 0 : afterEnds[i - 1];
            const Bytes was(before.begin() + b0, before.begin() + beforeEnds[i]);
            const Bytes is(after.begin() + a0, after.begin() + afterEnds[i]);
            if (was == is)
                continue;
            ++diff[0];
            diff.push_back(static_cast<std::uint8_t>(i));
            diff.insert(diff.end(), is.begin(), is.end());
        }
        return diff;
    };
    // With the checksum taken between the two contents, as the store's walk takes it at each
    // step, and without: a content stored as the very bytes of the one before is known as such
    // only in the first case, and its diff must still hold every field whose ends moved.
    const auto check = [&](const Bytes& before, const std::vector<std::int32_t>& beforeEnds, const Bytes& after,
                           const std::vector<std::int32_t>& afterEnds) {
        const Bytes expected = expectedDiff(before, beforeEnds, after, afterEnds);
        for (const bool counted : {false, true}) {
            snapshot.Set(2, info, 0);
            snapshot.Update(1, before, 0, static_cast<std::int32_t>(before.size()), beforeEnds);
            if (counted)
                snapshot.UpdateCrc();
            snapshot.Update(2, after, 0, static_cast<std::int32_t>(after.size()), afterEnds);
            EXPECT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{expected, expected[0]})) << "counted " << counted;
        }
    };
    for (const auto& lengths : layouts) {
        const std::vector<std::int32_t> ends = endsOf(lengths);
        Bytes base(static_cast<std::size_t>(ends.back()));
        for (std::size_t i = 0; i < base.size(); ++i)
            base[i] = static_cast<std::uint8_t>(i * 5 + 3);
        SCOPED_TRACE(testing::Message() << "content of " << base.size() << " bytes");
        check(base, ends, base, ends);
        for (std::size_t at = 0; at < base.size(); ++at) {
            SCOPED_TRACE(testing::Message() << "byte " << at);
            Bytes changed = base;
            changed[at] ^= 0x80;
            check(base, ends, changed, ends);
            // A second change further on, in the same field or a later one.
            changed[(at * 7 + 5) % base.size()] ^= 0x01;
            check(base, ends, changed, ends);
        }
        // The same bytes with a boundary moved between two fields.
        for (std::size_t i = 0; i + 1 < fields; ++i) {
            if (ends[i] == (i == 0 ? 0 : ends[i - 1]))
                continue;
            std::vector<std::int32_t> moved = ends;
            --moved[i];
            SCOPED_TRACE(testing::Message() << "end of field " << i << " moved");
            check(base, ends, base, moved);
        }
        // A field grown by a byte, which moves every later one: alone, or with a byte changed in
        // each later field that has one.
        for (std::size_t i = 0; i < fields; ++i) {
            Bytes grown = base;
            grown.insert(grown.begin() + ends[i], 0x5A);
            std::vector<std::int32_t> grownEnds = ends;
            for (std::size_t j = i; j < fields; ++j)
                ++grownEnds[j];
            SCOPED_TRACE(testing::Message() << "field " << i << " grown");
            check(base, ends, grown, grownEnds);
            for (std::size_t j = i + 1; j < fields; ++j) {
                if (grownEnds[j] > grownEnds[j - 1])
                    grown[static_cast<std::size_t>(grownEnds[j] - 1)] ^= 0x01;
            }
            check(base, ends, grown, grownEnds);
        }
    }
}

TEST_F(SnapshotTest, DiffIntoAShortBufferIsTheSameDiffOrFailsAtTheBufferEnd)
{
    snapshot.Serialize(1, *piece, writer);
    piece->hp = 8;
    piece->name = "a longer name than before";
    snapshot.Serialize(2, *piece, writer);
    std::uint32_t mask = 0;
    const auto [expected, count] = Written(All, mask);
    ASSERT_EQ(count, 2);

    // Past a few bytes ahead of the diff: a buffer that holds it, but not the largest diff.
    const std::size_t offset = 3;
    const std::size_t largest = offset + 1 + static_cast<std::size_t>(info->FieldsCount()) +
                                snapshot.ContentPrevious().size();
    for (std::size_t capacity = offset; capacity <= largest + 1; ++capacity) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity);
        Serializer tight(Registry()->FieldsFunc(), Registry()->CrcFunc(), static_cast<std::uint32_t>(capacity));
        tight.Shift(static_cast<std::int32_t>(offset));
        std::uint32_t tightMask = 0;
        if (capacity < offset + expected.size()) {
            EXPECT_THROW(snapshot.Write(tight, All, tightMask), Sys::IndexOutOfRangeException);
            continue;
        }
        EXPECT_EQ(snapshot.Write(tight, All, tightMask), count);
        EXPECT_EQ(tightMask, mask);
        const auto written = tight.Written().subspan(offset);
        EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    }
}

// The full form (nothing to compare with) is copied in place when the writer has the room for it,
// else written by the checked write, which fails without moving the writer.
TEST_F(SnapshotTest, FullFormIntoAShortBufferIsTheSameBytesOrFailsAtTheBufferEnd)
{
    snapshot.Serialize(1, *piece, writer);
    const auto content = snapshot.ContentPrevious();
    const Bytes expected(content.begin(), content.end());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(Written(All), (std::pair<Bytes, std::int32_t>{expected, -1}));

    const std::size_t offset = 3;
    for (std::size_t capacity = offset; capacity <= offset + expected.size() + 1; ++capacity) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity);
        Serializer tight(Registry()->FieldsFunc(), Registry()->CrcFunc(), static_cast<std::uint32_t>(capacity));
        tight.Shift(static_cast<std::int32_t>(offset));
        std::uint32_t mask = 1;
        if (capacity < offset + expected.size()) {
            EXPECT_THROW(snapshot.Write(tight, All, mask), Sys::IndexOutOfRangeException);
            EXPECT_EQ(tight.Position(), static_cast<std::int32_t>(offset));
            continue;
        }
        EXPECT_EQ(snapshot.Write(tight, All, mask), -1);
        EXPECT_EQ(mask, 0u);
        const auto written = tight.Written().subspan(offset);
        EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    }
}

TEST_F(SnapshotTest, ChecksumIsOfTheLatestBytesWhateverChangedAndWhereverSinceTheLastOne)
{
    // Contents of 0 to 70 bytes, changed at the front, inside or at the edge of an 8-byte word,
    // or in the tail; stored again the same, shortened, lengthened, taken back; checksummed after
    // every change or only after several.
    const auto bytes = [](std::size_t n, std::size_t changedAt = SIZE_MAX, std::uint8_t to = 0xEE) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>(i * 7 + 1);
        if (changedAt < n)
            b[changedAt] = to;
        return b;
    };
    const Bytes base = bytes(70);
    const std::vector<Bytes> steps[] = {
        {base, base, base},
        {base, bytes(70, 0), bytes(70, 0, 1), base},
        {base, bytes(70, 7), bytes(70, 8), bytes(70, 15), bytes(70, 16), bytes(70, 69), bytes(70, 3)},
        {base, bytes(70, 40), bytes(70, 41), bytes(70, 40), bytes(70, 2), bytes(70, 40)},
        {base, bytes(64), bytes(71), bytes(5), bytes(0), bytes(8), bytes(9, 8)},
        {bytes(3), bytes(3, 2), bytes(3, 0), bytes(3)},
        // One byte changed at either end of the halves and quarters that short contents are
        // compared by, and back.
        {bytes(16), bytes(16, 15), bytes(16, 0), bytes(16)},
        {bytes(17), bytes(17, 16), bytes(17, 0), bytes(17, 1), bytes(17)},
        {bytes(32), bytes(32, 31), bytes(32, 15), bytes(32, 16), bytes(32)},
        {bytes(33), bytes(33, 32), bytes(33, 0), bytes(33, 16), bytes(33, 17), bytes(33)},
        {bytes(64), bytes(64, 63), bytes(64, 31), bytes(64, 32), bytes(64, 47), bytes(64)},
        {bytes(65), bytes(65, 64), bytes(65, 33), bytes(65)},
    };
    // Bit i of a pattern: take the checksum after store i; the last store is always checked.
    for (const std::uint32_t pattern : {0xFFFFFFFFu, 0x55555555u, 0xAAAAAAAAu, 0u}) {
        for (const auto& contents : steps) {
            for (const bool revertLast : {false, true}) {
                SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", " << contents.size()
                                                << " stores, first of " << contents[0].size() << " bytes"
                                                << (revertLast ? ", the last taken back" : ""));
                WorldObjectSnapshot entry;
                entry.Set(4, info, 0);
                for (std::size_t i = 0; i < contents.size(); ++i) {
                    entry.Update(static_cast<std::uint32_t>(i + 1), contents[i], 0,
                                 static_cast<std::int32_t>(contents[i].size()));
                    const bool last = i + 1 == contents.size();
                    if (last && revertLast)
                        entry.Revert();
                    if (!last && (pattern >> (i % 32) & 1u) == 0)
                        continue;
                    // As the store asks: a clean entry's checksum stands for its latest bytes.
                    if (entry.IsDirty())
                        entry.UpdateCrc();
                    const auto content = entry.ContentPrevious();
                    EXPECT_EQ(entry.Crc(),
                              content.empty() ? 0u : Platform::Security::Cryptography::Crc32::Compute(content))
                        << "after store " << i;
                }
            }
        }
    }
}

// Field ends given with received bytes are refused wherever one falls below the one before it (or
// the first below 0), at every place of the table; ends that rise, with empty fields among them, are
// taken as they are. For Piece's table and a longer one.
TEST_F(SnapshotTest, ReceivedFieldEndsAreRefusedWhereverOneFalls)
{
    const auto rows = Tidewell::Binary::TypeRegistry::Create();
    const Tidewell::Binary::FieldsInfo* const row = rows->RegisterSimpleType(Sys::TypeOf<SnapshotTestTypes::Row>());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->FieldsCount(), 11);
    for (const Tidewell::Binary::FieldsInfo* table : {info, row}) {
        SCOPED_TRACE(table->Type().Name());
        snapshot.Set(2, table, 0);
        const auto fields = static_cast<std::size_t>(table->FieldsCount());
        ASSERT_GE(fields, 6u);
        std::vector<std::int32_t> ends;
        for (std::size_t i = 0; i < fields; ++i)
            ends.push_back(static_cast<std::int32_t>(3 * i + 2));
        ends[1] = ends[0]; // an empty field
        const Bytes content(static_cast<std::size_t>(ends.back()), 0x11);
        const auto length = static_cast<std::int32_t>(content.size());
        snapshot.Update(1, content, 0, length, ends);
        EXPECT_EQ(std::vector<std::int32_t>(snapshot.FieldEndsPrevious().begin(), snapshot.FieldEndsPrevious().end()),
                  ends);
        // Every end but the last, which must be the length.
        for (std::size_t i = 0; i + 1 < fields; ++i) {
            SCOPED_TRACE(testing::Message() << "end " << i);
            std::vector<std::int32_t> falling = ends;
            falling[i] = ends[i + 1] + 1;
            EXPECT_THROW(snapshot.Update(2, content, 0, length, falling), Sys::ArgumentException);
            falling[i] = i == 0 ? -1 : ends[i - 1] - 1;
            EXPECT_THROW(snapshot.Update(2, content, 0, length, falling), Sys::ArgumentException);
        }
        EXPECT_EQ(snapshot.StepUpdated(), 1u);
    }
}

// A content of `parts` side by side, and where each of them ends in it.
std::pair<Bytes, std::vector<std::int32_t>> Joined(const std::vector<Bytes>& parts)
{
    Bytes content;
    std::vector<std::int32_t> ends;
    for (const Bytes& part : parts) {
        content.insert(content.end(), part.begin(), part.end());
        ends.push_back(static_cast<std::int32_t>(content.size()));
    }
    return {content, ends};
}

// A splice of fields that grew or shrank moves the ends of every field after them by as much, and
// keeps the bytes of the fields it leaves out: a field of any place changed in length alone, or
// with a later one, against a content whose fields all hold bytes.
TEST_F(SnapshotTest, SpliceMovesTheEndsOfTheFieldsAfterOneThatChangedLength)
{
    using Field = WorldObjectSnapshot::FieldBytes;
    const auto fields = static_cast<std::size_t>(info->FieldsCount());
    std::vector<Bytes> parts;
    for (std::size_t i = 0; i < fields; ++i)
        parts.push_back(Bytes(2 + i % 3, static_cast<std::uint8_t>(0x10 * (i + 1))));
    const auto [base, baseEnds] = Joined(parts);
    for (std::size_t i = 0; i < fields; ++i) {
        for (const int grown : {1, 6, -1}) {
            for (std::size_t j = i; j < fields; j += 3) {
                SCOPED_TRACE(testing::Message() << "field " << i << " by " << grown << ", then field " << j);
                snapshot.Set(2, info, 0);
                snapshot.Update(1, base, 0, static_cast<std::int32_t>(base.size()), baseEnds);
                std::vector<Bytes> after = parts;
                after[i].resize(static_cast<std::size_t>(static_cast<std::int32_t>(after[i].size()) + grown), 0xEE);
                if (j != i)
                    after[j].assign(after[j].size(), 0x77);
                std::vector<std::size_t> changed{i};
                if (j != i)
                    changed.push_back(j);
                Bytes packet{0xAA};
                std::vector<Field> spliced;
                for (const std::size_t k : changed) {
                    const auto begin = static_cast<std::int32_t>(packet.size());
                    packet.insert(packet.end(), after[k].begin(), after[k].end());
                    const auto end = static_cast<std::int32_t>(packet.size());
                    spliced.push_back(Field{static_cast<std::int32_t>(k), begin, end});
                }
                ASSERT_TRUE(snapshot.Splice(2, packet, spliced));
                const auto [expected, expectedEnds] = Joined(after);
                const auto content = snapshot.ContentPrevious();
                EXPECT_EQ(Bytes(content.begin(), content.end()), expected);
                const auto ends = snapshot.FieldEndsPrevious();
                EXPECT_EQ(std::vector<std::int32_t>(ends.begin(), ends.end()), expectedEnds);
            }
        }
    }
}

// Whatever is asked of an entry after splices (its content and ends, the diffs against the
// content before for every channel, a taking back, the next content and its diff) must be what an
// entry given the same contents whole answers, whether the fields spliced kept their lengths or not.
TEST_F(SnapshotTest, SplicedEntryAndItsTakingBackAnswerAsWholeContentsDo)
{
    using Field = WorldObjectSnapshot::FieldBytes;
    using Splice = std::vector<std::pair<int, Bytes>>;
    const auto fields = static_cast<std::size_t>(info->FieldsCount());
    const int last = info->FieldsCount() - 1;
    std::vector<Bytes> base;
    for (std::size_t i = 0; i < fields; ++i)
        base.push_back(Bytes(2 + i % 3, static_cast<std::uint8_t>(0x10 * (i + 1))));
    const auto give = [&](WorldObjectSnapshot& entry, std::uint32_t step, const std::vector<Bytes>& parts) {
        const auto [content, ends] = Joined(parts);
        entry.Update(step, content, 0, static_cast<std::int32_t>(content.size()), ends);
    };
    const auto written = [&](const WorldObjectSnapshot& entry, std::uint32_t channel) {
        out.Reset();
        std::uint32_t mask = 0;
        const std::int32_t result = entry.Write(out, channel, mask);
        return std::tuple{Bytes(out.Written().begin(), out.Written().end()), result, mask};
    };
    WorldObjectSnapshot whole;
    // Without the checksums taken at every step, the entries stay dirty from one splice to the next.
    bool checkedEachStep = true;
    const auto expectAsWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto content = snapshot.ContentPrevious();
        const auto expected = whole.ContentPrevious();
        EXPECT_EQ(Bytes(content.begin(), content.end()), Bytes(expected.begin(), expected.end()));
        const auto ends = snapshot.FieldEndsPrevious();
        const auto expectedEnds = whole.FieldEndsPrevious();
        EXPECT_EQ(std::vector<std::int32_t>(ends.begin(), ends.end()),
                  std::vector<std::int32_t>(expectedEnds.begin(), expectedEnds.end()));
        EXPECT_EQ(snapshot.StepUpdated(), whole.StepUpdated());
        EXPECT_EQ(snapshot.IsDirty(), whole.IsDirty());
        for (const std::uint32_t channel : {All, 0u, 2u})
            EXPECT_EQ(written(snapshot, channel), written(whole, channel)) << "channel " << channel;
        if (!checkedEachStep)
            return;
        snapshot.UpdateCrc();
        whole.UpdateCrc();
        EXPECT_EQ(snapshot.Crc(), whole.Crc());
    };

    const Bytes longer{0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7};
    struct Case {
        const char* what;
        std::vector<Splice> splices;
    };
    const std::vector<Case> cases = {
        {"one field", {{{0, Bytes(base[0].size(), 0xE1)}}}},
        {"two fields apart",
         {{{Speed, Bytes(base[Speed].size(), 0xE2)}, {Marks, Bytes(base[Marks].size(), 0xE3)}}}},
        {"the last field", {{{last, Bytes(base[static_cast<std::size_t>(last)].size(), 0xE4)}}}},
        {"every field",
         {{{0, {1, 2}}, {1, {3, 4, 5}}, {2, {6, 7, 8, 9}}, {3, {1, 1}}, {4, {2, 2, 2}}, {5, {3, 3, 3, 3}},
           {6, {4, 4}}}}},
        {"a field with its own bytes", {{{Name, base[Name]}}}},
        {"no field", {{}}},
        {"no field, twice, then a field", {{}, {}, {{Marks, Bytes(base[Marks].size(), 0xE3)}}}},
        {"no field, then a field", {{}, {{0, Bytes(base[0].size(), 0xE1)}}}},
        {"two in a row", {{{0, Bytes(base[0].size(), 0xE1)}}, {{Name, Bytes(base[Name].size(), 0xE5)}}}},
        {"a field back to its bytes of the step before", {{{0, Bytes(base[0].size(), 0xE1)}}, {{0, base[0]}}}},
        {"a size change", {{{Name, longer}}}},
        {"the same lengths, then a size change", {{{0, Bytes(base[0].size(), 0xE1)}}, {{Name, longer}, {last, {9}}}}},
        {"a size change, then the same lengths",
         {{{Name, longer}}, {{Name, Bytes(longer.size(), 0xE6)}, {last, {9, 9}}}}},
    };
    for (const Case& c : cases) {
        for (const auto& [takenAgain, checked] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
            checkedEachStep = checked;
            SCOPED_TRACE(testing::Message() << c.what << (takenAgain ? ", then a content taken" : "")
                                            << (checked ? "" : ", checksums left to the end"));
            snapshot.Set(2, info, 0);
            whole.Set(2, info, 0);
            std::vector<Bytes> parts = base;
            std::uint32_t step = 1;
            give(snapshot, step, parts);
            give(whole, step, parts);
            expectAsWhole("given");
            const auto splice = [&](const Splice& received) {
                ++step;
                Bytes packet{0xAA, 0xBB};
                std::vector<Field> spliced;
                for (const auto& [index, bytes] : received) {
                    const auto begin = static_cast<std::int32_t>(packet.size());
                    packet.insert(packet.end(), bytes.begin(), bytes.end());
                    spliced.push_back(Field{index, begin, static_cast<std::int32_t>(packet.size())});
                    parts[static_cast<std::size_t>(index)] = bytes;
                }
                ASSERT_TRUE(snapshot.Splice(step, packet, spliced));
                give(whole, step, parts);
                expectAsWhole("spliced");
            };
            for (const Splice& received : c.splices)
                splice(received);
            if (takenAgain) {
                ++step;
                give(snapshot, step, base);
                give(whole, step, base);
                expectAsWhole("taken again");
            }
            snapshot.Revert();
            whole.Revert();
            expectAsWhole("taken back");
            // The slot taken back from still holds the bytes it had: a splice must not keep them.
            parts = std::vector<Bytes>(whole.FieldEndsPrevious().size());
            {
                const auto content = whole.ContentPrevious();
                const auto ends = whole.FieldEndsPrevious();
                for (std::size_t i = 0; i < ends.size(); ++i)
                    parts[i].assign(content.begin() + (i == 0 ? 0 : ends[i - 1]), content.begin() + ends[i]);
            }
            splice({{Speed, Bytes(base[Speed].size(), 0xE7)}});
            ++step;
            parts[Exact] = Bytes(parts[Exact].size(), 0x5A);
            give(snapshot, step, parts);
            give(whole, step, parts);
            expectAsWhole("taken after the taking back");
            snapshot.UpdateCrc();
            whole.UpdateCrc();
            EXPECT_EQ(snapshot.Crc(), whole.Crc());
        }
    }
}

TEST_F(SnapshotTest, ContentsOutgrowingTheirFirstRoomAndARebindingToALargerTableKeepEveryByte)
{
    // A fresh entry's two contents start in the block that holds its field ends; one that outgrows
    // its room there moves out, and a binding to a table of more fields than the block has room
    // for makes a new block.
    const auto bytes = [](std::size_t n, std::uint8_t seed) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>(seed + i * 13);
        return b;
    };
    WorldObjectSnapshot entry;
    entry.Set(1, nullptr, 0);
    // The slots alternate: the first outgrows its room with the third content, the second's fill
    // their room at most.
    const Bytes contents[] = {bytes(10, 1), bytes(64, 2), bytes(65, 3), bytes(20, 4), bytes(30, 5), bytes(64, 6)};
    for (std::size_t i = 0; i < std::size(contents); ++i) {
        entry.Update(static_cast<std::uint32_t>(i + 1), contents[i], 0, static_cast<std::int32_t>(contents[i].size()));
        ASSERT_EQ(Bytes(entry.ContentPrevious().begin(), entry.ContentPrevious().end()), contents[i]) << i;
    }
    entry.Revert();
    EXPECT_EQ(Bytes(entry.ContentPrevious().begin(), entry.ContentPrevious().end()), contents[4]);
    entry.UpdateCrc();
    EXPECT_EQ(entry.Crc(), Platform::Security::Cryptography::Crc32::Compute(contents[4]));

    // The first slot moved out above, the second is in the block, which the new binding keeps; the
    // first outgrows its room again, and the diff compares the two.
    entry.Set(2, info, 0);
    EXPECT_TRUE(entry.ContentPrevious().empty());
    EXPECT_TRUE(entry.FieldEndsPrevious().empty());
    piece->name = std::string(150, 'x');
    entry.Serialize(3, *piece, writer);
    piece->name = "ab";
    entry.Serialize(4, *piece, writer);
    piece->name = "cd";
    entry.Serialize(5, *piece, writer);
    EXPECT_EQ(Bytes(entry.ContentPrevious().begin(), entry.ContentPrevious().end()), FullForm(*piece));
    out.Reset();
    std::uint32_t mask = 0;
    EXPECT_EQ(entry.Write(out, All, mask), 1);
    Bytes expected{1, Name};
    const Bytes name = FieldBytes(Name);
    expected.insert(expected.end(), name.begin(), name.end());
    EXPECT_EQ(Bytes(out.Written().begin(), out.Written().end()), expected);
    EXPECT_EQ(mask, 1u << Name);

    // A table too wide for the block of a fresh entry, both of whose contents lie in it: the new
    // block holds every field's end of both slots beside both contents. The binding that makes it
    // forgets the object bound before, as one that keeps the block does.
    const auto wides = Tidewell::Binary::TypeRegistry::Create();
    const Tidewell::Binary::FieldsInfo* const wide = wides->RegisterSimpleType(Sys::TypeOf<SnapshotTestTypes::Wide>());
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->FieldsCount(), 20);
    WorldObjectSnapshot fresh;
    fresh.Set(3, info, 0);
    fresh.BindObject(piece);
    fresh.Set(4, wide, 0);
    EXPECT_FALSE(fresh.HoldsLiveObject());
    std::vector<std::int32_t> ends(20);
    for (std::size_t i = 0; i < ends.size(); ++i)
        ends[i] = static_cast<std::int32_t>(3 * i + 3);
    const Bytes first = bytes(60, 7), second = bytes(60, 8);
    fresh.Update(1, first, 0, 60, ends);
    fresh.Update(2, second, 0, 60, ends);
    EXPECT_EQ(Bytes(fresh.ContentPrevious().begin(), fresh.ContentPrevious().end()), second);
    fresh.Revert();
    EXPECT_EQ(Bytes(fresh.ContentPrevious().begin(), fresh.ContentPrevious().end()), first);
    EXPECT_EQ(std::vector<std::int32_t>(fresh.FieldEndsPrevious().begin(), fresh.FieldEndsPrevious().end()), ends);
}

TEST_F(SnapshotTest, ChecksumOfAContentOfAnyLengthIsTheLibrarysCrc)
{
    // Short contents are checksummed without the library, in blocks of sixteen: every length up
    // to well past where that stops, each of bytes that vary, of zeros and of all ones.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    for (std::size_t n = 1; n <= 2100; ++n) {
        Bytes varied(n);
        std::generate(varied.begin(), varied.end(), next);
        for (const Bytes& content : {varied, Bytes(n, 0), Bytes(n, 0xFF)}) {
            WorldObjectSnapshot entry;
            entry.Set(4, info, 0);
            entry.Update(1, content, 0, static_cast<std::int32_t>(n));
            entry.UpdateCrc();
            ASSERT_EQ(entry.Crc(), Platform::Security::Cryptography::Crc32::Compute(content))
                << n << " bytes, the first " << int{content[0]};
        }
    }
}

// The checksum input: the count of entries, then the CRC of each listed content.
std::uint32_t Checksum(std::int32_t count, const std::vector<std::uint32_t>& crcs)
{
    std::vector<std::uint8_t> bytes(4 + 4 * crcs.size());
    Platform::Serialization::FastBitConverter::WriteBytes(bytes, 0, count);
    for (std::size_t i = 0; i < crcs.size(); ++i)
        Platform::Serialization::FastBitConverter::WriteBytes(bytes, static_cast<std::int32_t>(4 + 4 * i), crcs[i]);
    return Platform::Security::Cryptography::Crc32::Compute(bytes);
}

// The world checksum of the store as it stands, from its entries' contents: 0 for no entry, else
// the count and CRC of each entry not marked removed (0 for an empty content).
std::uint32_t WholeStoreChecksum(const WorldSnapshots& store)
{
    if (store.Count() == 0)
        return 0u;
    std::vector<std::uint32_t> crcs;
    for (const WorldObjectSnapshot* entry : store.Entries()) {
        if (entry->IsRemoved())
            continue;
        const auto content = entry->ContentPrevious();
        crcs.push_back(content.empty() ? 0u : Platform::Security::Cryptography::Crc32::Compute(content));
    }
    return Checksum(static_cast<std::int32_t>(crcs.size()), crcs);
}

TEST_F(SnapshotTest, BoundObjectIsReachedOnlyWhileTheWorldsReferenceIsThatLiveObject)
{
    const std::shared_ptr<Tidewell::WorldObject> bound = piece;
    const std::weak_ptr<Tidewell::WorldObject> same = bound;
    EXPECT_EQ(snapshot.BoundObject(same), nullptr) << "nothing bound";

    snapshot.BindObject(bound);
    std::shared_ptr<Tidewell::WorldObject> other = Tidewell::MakeObject<Piece>(Sys::Blank{});
    const std::weak_ptr<Tidewell::WorldObject> otherRef = other;
    EXPECT_EQ(snapshot.BoundObject(same), bound.get());
    EXPECT_EQ(snapshot.BoundObject(otherRef), nullptr) << "another object under the id";
    EXPECT_EQ(snapshot.BoundObject(std::weak_ptr<Tidewell::WorldObject>()), nullptr) << "an empty reference";

    // Bound to an object that is gone: its reference no longer reaches it.
    snapshot.BindObject(other);
    other.reset();
    EXPECT_EQ(snapshot.BoundObject(otherRef), nullptr);

    // An entry handed out again, or back in the pool, forgets its object.
    for (const bool unbind : {false, true}) {
        snapshot.BindObject(bound);
        if (unbind)
            snapshot.Unbind();
        else
            snapshot.Set(2, info, 0);
        EXPECT_EQ(snapshot.BoundObject(same), nullptr) << (unbind ? "unbound" : "set again");
    }
}

// The walk an entry keeps is its table's plan's, from its bound object's instance, and goes with
// the binding: a pooled entry bound to another table, or another object, must not write by the
// former table's steps or from the former object. An entry marked removed has none either, which
// is how the dirty check passes over it.
TEST_F(SnapshotTest, KeptWalkIsTheTablesPlanAndGoesWithTheBinding)
{
    WorldObjectSnapshot entry;
    entry.Set(1, nullptr, 0);
    EXPECT_FALSE(entry.KeepWalk()) << "no table";
    EXPECT_EQ(entry.Walk(), nullptr);
    const std::shared_ptr<Tidewell::WorldObject> other = Tidewell::MakeObject<Piece>(Sys::Blank{});
    for (const char* rebinding : {"set again", "bound to another object", "unbound", "marked removed"}) {
        entry.Set(2, info, 0);
        entry.BindObject(piece);
        entry.Serialize(1, *piece, writer);
        ASSERT_TRUE(entry.KeepWalk());
        const Tidewell::Binary::Detail::WritePlan& plan = *info->Plan();
        EXPECT_EQ(entry.Walk(), plan.Walk.data());
        EXPECT_EQ(entry.InstanceOffset(), plan.ObjectOffset);
        const Sys::Object& root = *piece;
        EXPECT_EQ(entry.BoundInstance(), reinterpret_cast<std::uintptr_t>(&root) + plan.ObjectOffset);
        if (rebinding[0] == 's')
            entry.Set(3, info, 0);
        else if (rebinding[0] == 'b')
            entry.BindObject(other);
        else if (rebinding[0] == 'u')
            entry.Unbind();
        else
            entry.IsRemoved(true);
        EXPECT_EQ(entry.Walk(), nullptr) << rebinding;
    }
    // The mark taken back, the walk is kept again, from the same object.
    entry.IsRemoved(false);
    ASSERT_TRUE(entry.KeepWalk());
    const Sys::Object& root = *piece;
    EXPECT_EQ(entry.BoundInstance(), reinterpret_cast<std::uintptr_t>(&root) + info->Plan()->ObjectOffset);
}

TEST_F(SnapshotTest, StoreKeepsIdOrderAndComputesTheWorldChecksum)
{
    Tidewell::ObjectMap objects;
    WorldSnapshots store(objects);
    EXPECT_EQ(store.Crc(), 0u);

    std::vector<std::uint32_t> crcs;
    for (std::uint32_t id : {7u, 3u, 5u}) {
        piece->hp = static_cast<std::int32_t>(id);
        store.Add(id, info).Serialize(1, *piece, writer);
    }
    std::vector<std::uint32_t> order;
    for (const WorldObjectSnapshot& entry : store.Active())
        order.push_back(entry.Id());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 5, 7}));
    auto crcOf = [&](std::uint32_t id) {
        const auto content = store.GetSnapshot(id)->ContentPrevious();
        return Platform::Security::Cryptography::Crc32::Compute(content);
    };
    const std::uint32_t full = Checksum(3, {crcOf(3), crcOf(5), crcOf(7)});
    EXPECT_EQ(store.Crc(), full);

    // Cached until reset; a changed entry changes it.
    piece->hp = 50;
    store.GetSnapshot(5)->Serialize(2, *piece, writer);
    EXPECT_EQ(store.Crc(), full);
    store.ResetCrc();
    EXPECT_EQ(store.Crc(), Checksum(3, {crcOf(3), crcOf(5), crcOf(7)}));
    EXPECT_NE(store.Crc(), full);

    // A removed-marked entry is kept but no longer counts: the checksum is already the one of the
    // store without it, which a replica has as soon as it applies the destruction.
    store.MarkAsRemoved(5);
    store.ResetCrc();
    const std::uint32_t without5 = Checksum(2, {crcOf(3), crcOf(7)});
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Crc(), without5);
    // The active walk leaves it out; the walk over every entry still meets it, flagged.
    order.clear();
    for (const WorldObjectSnapshot& entry : store.Active())
        order.push_back(entry.Id());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 7}));
    std::vector<std::pair<std::uint32_t, bool>> entries;
    for (const WorldObjectSnapshot* entry : store.Entries())
        entries.emplace_back(entry->Id(), entry->IsRemoved());
    EXPECT_EQ(entries, (std::vector<std::pair<std::uint32_t, bool>>{{3, false}, {5, true}, {7, false}}));
    EXPECT_TRUE(store.Remove(5));
    store.ResetCrc();
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Crc(), without5);
    // An id without an entry says so and changes nothing.
    EXPECT_FALSE(store.Remove(5));
    EXPECT_EQ(store.Count(), 2);

    // An id with an entry is refused and nothing changes.
    EXPECT_THROW(store.Add(3, info), Sys::ArgumentException);
    EXPECT_EQ(store.Count(), 2);

    // A reused pool entry starts without the checksum of its former object.
    store.Remove(7);
    store.Add(9, info);
    store.ResetCrc();
    EXPECT_EQ(store.Crc(), Checksum(2, {crcOf(3), 0}));

    store.Reset();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.GetSnapshot(3), nullptr);
    EXPECT_EQ(store.Crc(), 0u);
}

// The checksum after a step is taken from the one before and the entries that changed, where the
// store can tell their places: it must be the one of the whole store as it stands, whatever changed
// where, in stores whose length is within and past what such an update covers.
TEST_F(SnapshotTest, ChecksumAfterChangesIsTheOneOfTheWholeStore)
{
    std::uint32_t random = 12345;
    const auto next = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    // Sizes and steps: a store past a thousand entries takes fewer steps, each checked by a walk.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> stores{
        {1u, 100u}, {5u, 100u}, {40u, 100u}, {1020u, 100u}, {3000u, 16u}};
    for (const auto& [size, steps] : stores) {
        SCOPED_TRACE(size);
        Tidewell::ObjectMap objects;
        WorldSnapshots store(objects);
        std::uint32_t nextId = 1;
        std::vector<std::uint32_t> removed;
        for (; nextId <= size; ++nextId) {
            piece->hp = static_cast<std::int32_t>(nextId);
            store.Add(nextId, info).Serialize(1, *piece, writer);
        }
        ASSERT_EQ(store.Crc(), WholeStoreChecksum(store));
        for (std::uint32_t step = 2; step < steps; ++step) {
            SCOPED_TRACE(step);
            // Any entry, or the newest (what a step destroys is mostly what it or the one before made).
            const auto any = [&](bool newest = false) -> WorldObjectSnapshot& {
                const auto entries = store.Entries();
                return *entries[newest ? entries.size() - 1 : next(static_cast<std::uint32_t>(entries.size()))];
            };
            // Mostly contents changed (some to what they were, some taken back); now and then more
            // entries change than a step usually does.
            const std::uint32_t changes = store.Count() == 0 ? 0 : step % 13 == 0 ? 200 : 1 + next(6);
            for (std::uint32_t i = 0; i < changes; ++i) {
                WorldObjectSnapshot& entry = any();
                piece->hp = static_cast<std::int32_t>(next(4));
                entry.Serialize(step, *piece, writer);
                if (next(8) == 0)
                    entry.Revert();
                if (next(6) == 0)
                    entry.UpdateCrc();
            }
            const auto add = [&](std::uint32_t id) {
                piece->hp = static_cast<std::int32_t>(id);
                WorldObjectSnapshot& entry = store.Add(id, info);
                if (next(4) != 0)
                    entry.Serialize(step, *piece, writer);
            };
            const auto remove = [&](WorldObjectSnapshot& entry) {
                removed.push_back(entry.Id());
                store.Remove(entry.Id());
            };
            // A few changes of the store itself, in any order.
            for (std::uint32_t ops = next(5); ops > 0; --ops) {
                switch (store.Count() == 0 ? 3 : next(9)) {
                case 0: any().IsRemoved(true); break;
                case 1: any(true).IsRemoved(true); break;
                case 2: any().IsRemoved(false); break;
                // New objects, after every other one.
                case 3:
                case 7:
                case 8: add(nextId++); break;
                // An id below others.
                case 4:
                    if (!removed.empty()) {
                        add(removed.back());
                        removed.pop_back();
                    }
                    break;
                case 5: remove(any()); break;
                case 6: remove(any(true)); break;
                default: break;
                }
            }
            // Cached until reset, however the entries changed.
            store.ResetCrc();
            ASSERT_EQ(store.Crc(), WholeStoreChecksum(store));
        }
    }
}

// The same for steps written out: each string is a step, each letter a change of the store, the
// checksum taken after each step. A: a new entry with a content; a: one without (its CRC is 0,
// where the input may still hold a former entry's); c: the oldest entry's content changed; m and
// r: the newest entry marked removed, or freed; u: the oldest unmarked.
TEST_F(SnapshotTest, ChecksumAfterStepsThatAddAndDropEntriesIsTheOneOfTheWholeStore)
{
    const std::vector<std::vector<std::string>> cases{
        {"AAAA", "r", "aAm"},  {"AAAA", "r", "aAr"},  {"AAA", "c", "Am"},   {"AAAA", "m", "r", "c"},
        {"AAA", "mc", "u"},    {"AAA", "AAr", "ca"},  {"AAA", "rr", "aaA"}, {"A", "r", "a", "A"},
        {"AAA", "am", "cAA"},  {"AAAA", "mrm", "u"},
    };
    for (const std::vector<std::string>& steps : cases) {
        SCOPED_TRACE(::testing::PrintToString(steps));
        Tidewell::ObjectMap objects;
        WorldSnapshots store(objects);
        std::uint32_t nextId = 1;
        std::uint32_t step = 1;
        for (const std::string& changes : steps) {
            for (const char change : changes) {
                piece->hp = static_cast<std::int32_t>(nextId * 10 + step);
                WorldObjectSnapshot* const newest = store.Count() > 0 ? store.Entries().back() : nullptr;
                WorldObjectSnapshot* const oldest = store.Count() > 0 ? store.Entries().front() : nullptr;
                switch (change) {
                case 'A': store.Add(nextId++, info).Serialize(step, *piece, writer); break;
                case 'a': store.Add(nextId++, info); break;
                case 'c': oldest->Serialize(step, *piece, writer); break;
                case 'm': newest->IsRemoved(true); break;
                case 'r': store.Remove(newest->Id()); break;
                case 'u': oldest->IsRemoved(false); break;
                default: FAIL() << change;
                }
            }
            store.ResetCrc();
            EXPECT_EQ(store.Crc(), WholeStoreChecksum(store)) << changes;
            ++step;
        }
    }
}

// A flipped word carried past any number of words, within each of the tables of powers and across
// them, is what the whole list's checksum moves by (the CRC of equal lengths differs by the register
// of the difference alone).
TEST(WorldObjectSnapshotChecksum, ShiftedFlipIsTheChangeOfTheWholeChecksum)
{
    if (!WorldObjectSnapshot::CanShiftFlip(0))
        GTEST_SKIP() << "no carry-less multiply here";
    constexpr std::size_t K = 1024;
    const std::vector<std::size_t> counts{0, 1, 1023, K, K + 1, 3000, K * K - 1, K * K, K * K + K + 7, 3 * K * K + 5};
    std::vector<std::uint8_t> words;
    for (const std::size_t after : counts) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(WorldObjectSnapshot::CanShiftFlip(after));
        words.assign(4 * (after + 1), 0);
        const std::uint32_t zeros = Platform::Security::Cryptography::Crc32::Compute(words);
        const std::uint32_t flipped = 0x9E3779B9u;
        for (int i = 0; i < 4; ++i)
            words[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(flipped >> (8 * i));
        EXPECT_EQ(WorldObjectSnapshot::ShiftedFlip(flipped, after),
                  Platform::Security::Cryptography::Crc32::Compute(words) ^ zeros);
    }
}

TEST_F(SnapshotTest, StoreFindsAndRefusesIdsAlikeOnBothSidesOfItsDirectTable)
{
    Tidewell::ObjectMap objects;
    WorldSnapshots store(objects);
    constexpr std::uint32_t Near = WorldSnapshots::NearIds;
    // Added out of order, so that the table grows past ids it has not met yet, and with ids the
    // table never holds.
    const std::vector<std::uint32_t> ids{Near, 3, Near - 1, 4294967295u, 0, Near + 1, 200};
    for (const std::uint32_t id : ids) {
        ASSERT_EQ(store.GetSnapshot(id), nullptr) << id;
        WorldObjectSnapshot& entry = store.Add(id, info);
        EXPECT_EQ(store.GetSnapshot(id), &entry) << id;
    }
    std::vector<std::uint32_t> order;
    for (const WorldObjectSnapshot& entry : store.Active())
        order.push_back(entry.Id());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 3, 200, Near - 1, Near, Near + 1, 4294967295u}));
    // Ids without an entry, below the largest one met, past it, and past the table.
    for (const std::uint32_t id : {1u, 199u, 201u, Near - 2, Near + 2})
        EXPECT_EQ(store.GetSnapshot(id), nullptr) << id;

    // The refusal of a duplicate is the map's, with its key, and leaves the store as it was.
    for (const std::uint32_t id : {3u, Near - 1, Near, 4294967295u}) {
        try {
            store.Add(id, info);
            ADD_FAILURE() << id << " added twice";
        } catch (const Sys::ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find("Key: " + std::to_string(id)), std::string::npos) << error.what();
        }
        EXPECT_NE(store.GetSnapshot(id), nullptr) << id;
    }
    EXPECT_EQ(store.Count(), static_cast<std::int32_t>(ids.size()));

    for (const std::uint32_t id : {Near - 1, Near}) {
        EXPECT_TRUE(store.Remove(id)) << id;
        EXPECT_EQ(store.GetSnapshot(id), nullptr) << id;
        EXPECT_FALSE(store.Remove(id)) << id;
    }
    EXPECT_FALSE(store.Remove(Near + 2));
    EXPECT_EQ(store.Count(), static_cast<std::int32_t>(ids.size()) - 2);
    // A removed id can be added again.
    const WorldObjectSnapshot* again = &store.Add(Near - 1, info);
    EXPECT_EQ(store.GetSnapshot(Near - 1), again);

    store.Reset();
    for (const std::uint32_t id : ids)
        EXPECT_EQ(store.GetSnapshot(id), nullptr) << id;
    for (const std::uint32_t id : {3u, Near + 1}) {
        const WorldObjectSnapshot* entry = &store.Add(id, info);
        EXPECT_EQ(store.GetSnapshot(id), entry) << id;
    }
}

TEST_F(SnapshotTest, RemovingABatchLeavesTheStoreAsRemovingItsIdsOneAfterTheOther)
{
    constexpr std::uint32_t Near = WorldSnapshots::NearIds;
    // Near and far ids, added out of order; each entry with a content of its own so that the
    // checksum tells the entries apart, and one of them marked removed, as a Sync leaves it.
    const std::vector<std::uint32_t> ids{7, 3, 12, Near + 1, 9, 4294967295u, 5, Near - 1, 20};
    const auto fill = [&](WorldSnapshots& store) {
        for (const std::uint32_t id : ids) {
            piece->hp = static_cast<std::int32_t>(id % 1000);
            store.Add(id, info).Serialize(1, *piece, writer);
        }
        store.MarkAsRemoved(12);
    };
    const auto state = [](const WorldSnapshots& store) {
        std::vector<std::pair<std::uint32_t, bool>> entries;
        for (const WorldObjectSnapshot* entry : store.Entries())
            entries.emplace_back(entry->Id(), entry->IsRemoved());
        return entries;
    };
    const std::vector<std::vector<std::uint32_t>> batches{
        {},
        {9},
        {3},
        {20},
        // Unsorted, from both ends and the middle.
        {20, 3, 9},
        // Named twice, or without an entry (below, among and past the ids, and past the table).
        {5, 5, 1, 8, 21, Near + 2},
        {1, 8},
        // Far ids with near ones.
        {Near + 1, 7, 4294967295u, Near - 1},
        {12, 9},
        {4294967295u, 20, 12, 9, 7, 5, 3, Near + 1, Near - 1},
    };
    for (const std::vector<std::uint32_t>& batch : batches) {
        SCOPED_TRACE(::testing::PrintToString(batch));
        Tidewell::ObjectMap objects;
        WorldSnapshots together(objects);
        WorldSnapshots apart(objects);
        fill(together);
        fill(apart);
        std::size_t removed = 0;
        for (const std::uint32_t id : batch)
            removed += apart.Remove(id) ? 1 : 0;
        EXPECT_EQ(together.RemoveAll(batch), removed);
        EXPECT_EQ(state(together), state(apart));
        together.ResetCrc();
        apart.ResetCrc();
        EXPECT_EQ(together.Crc(), apart.Crc());
        for (const std::uint32_t id : batch)
            EXPECT_EQ(together.GetSnapshot(id), nullptr) << id;
        // The freed entries go back to the pool in the same order: new objects get the same slots,
        // and they start unflagged, in their places.
        for (const std::uint32_t id : {4u, 30u, Near + 5}) {
            EXPECT_EQ(together.Add(id, info).Index(), apart.Add(id, info).Index()) << id;
            EXPECT_FALSE(together.GetSnapshot(id)->IsFreed()) << id;
        }
        EXPECT_EQ(state(together), state(apart));
        EXPECT_TRUE(std::is_sorted(together.Entries().begin(), together.Entries().end(),
                                   [](const auto* a, const auto* b) { return a->Id() < b->Id(); }));
        // A second batch after the first still finds what is left.
        const std::vector<std::uint32_t> rest{30, 3, 9};
        removed = 0;
        for (const std::uint32_t id : rest)
            removed += apart.Remove(id) ? 1 : 0;
        EXPECT_EQ(together.RemoveAll(rest), removed);
        EXPECT_EQ(state(together), state(apart));
    }
}

// The store's entries are made as its pool's slots are first taken: through growth past the
// pool's first capacity every entry stays where it was made, a freed entry is the next one taken
// (the last freed first), and a new slot is taken only when none is free.
TEST_F(SnapshotTest, EntriesKeepTheirPlacesAndFreedOnesAreTakenAgainAcrossThePoolsGrowth)
{
    Tidewell::ObjectMap objects;
    WorldSnapshots store(objects);
    constexpr auto Made = static_cast<std::uint32_t>(WorldSnapshots::MinCapacity) + 40;
    std::vector<const WorldObjectSnapshot*> places;
    for (std::uint32_t id = 1; id <= Made; ++id) {
        WorldObjectSnapshot& entry = store.Add(id, info);
        EXPECT_EQ(entry.Index(), static_cast<std::int32_t>(id - 1)) << id;
        places.push_back(&entry);
    }
    const auto expectKept = [&](std::uint32_t id) {
        EXPECT_EQ(store.GetSnapshot(id), places[id - 1]) << id;
        EXPECT_EQ(places[id - 1]->Id(), id);
    };
    for (std::uint32_t id = 1; id <= Made; ++id)
        expectKept(id);

    // Freed one by one and as a batch, then taken again by new ids, the last freed first; the one
    // after them takes the first slot never used.
    const std::vector<std::uint32_t> batch{50, 20, Made - 6};
    EXPECT_TRUE(store.Remove(10));
    EXPECT_EQ(store.RemoveAll(batch), batch.size());
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> takes{
        {1000, Made - 6}, {1001, 20}, {1002, 50}, {1003, 10}};
    for (const auto& [id, freed] : takes) {
        const WorldObjectSnapshot& entry = store.Add(id, info);
        EXPECT_EQ(&entry, places[freed - 1]) << id;
        EXPECT_EQ(entry.Index(), static_cast<std::int32_t>(freed - 1)) << id;
        EXPECT_FALSE(entry.IsFreed()) << id;
    }
    const WorldObjectSnapshot& fresh = store.Add(1004, info);
    EXPECT_EQ(fresh.Index(), static_cast<std::int32_t>(Made));
    EXPECT_EQ(std::find(places.begin(), places.end(), &fresh), places.end());
    for (std::uint32_t id = 1; id <= Made; ++id) {
        if (id != 10 && id != 20 && id != 50 && id != Made - 6)
            expectKept(id);
    }

    // A reset store takes the entries it made again before any new one.
    places.push_back(&fresh);
    store.Reset();
    for (std::uint32_t id = 1; id <= Made + 1; ++id) {
        const WorldObjectSnapshot* entry = &store.Add(id, info);
        EXPECT_NE(std::find(places.begin(), places.end(), entry), places.end()) << id;
    }
    EXPECT_EQ(store.Add(Made + 2, info).Index(), static_cast<std::int32_t>(Made + 1));
}

} // namespace
} // namespace SerializerTest
