#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "BinaryTestSupport.h"
#include "Platform/Tidewell/Binary/HalfFloat.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"
#include "Support/LogCapture.h"

using namespace BinaryTest;
using Tidewell::Binary::Deserializer;
using Tidewell::Binary::SerializableByteSpan;
using Tidewell::Binary::Serializer;
namespace HalfFloat = Tidewell::Binary::HalfFloat;

namespace {

struct ScalarCase {
    const char* name;
    std::function<void(Serializer&)> write;
    Bytes expected;
};

Bytes WriteWith(const std::function<void(Serializer&)>& write)
{
    Fixture f;
    Serializer w = f.Writer();
    write(w);
    return Written(w);
}

// A writer's room holds no set value until written: a check that a failed write left a byte alone
// first gives every byte a known one.
void FillRoom(Serializer& w, std::uint8_t value)
{
    w.Reset();
    for (std::size_t i = 0; i < w.Data().size(); ++i)
        w.Write(value);
    w.Reset();
}

} // namespace

TEST(BinaryScalars, LittleEndianFixedWidthLayouts)
{
    const ScalarCase cases[] = {
        {"true", [](Serializer& w) { w.Write(true); }, B({{0x01}})},
        {"false", [](Serializer& w) { w.Write(false); }, B({{0x00}})},
        {"byte", [](Serializer& w) { w.Write(std::uint8_t{0xAB}); }, B({{0xAB}})},
        {"char keeps the low 8 bits", [](Serializer& w) { w.Write(u'\u0141'); }, B({{0x41}})},
        {"int16", [](Serializer& w) { w.Write(std::int16_t{-2}); }, B({{0xFE, 0xFF}})},
        {"uint16", [](Serializer& w) { w.Write(std::uint16_t{0x1234}); }, B({{0x34, 0x12}})},
        {"int32", [](Serializer& w) { w.Write(std::int32_t{0x01020304}); }, B({{0x04, 0x03, 0x02, 0x01}})},
        {"int32 -1", [](Serializer& w) { w.Write(std::int32_t{-1}); }, B({{0xFF, 0xFF, 0xFF, 0xFF}})},
        {"uint32", [](Serializer& w) { w.Write(std::uint32_t{0xDEADBEEF}); }, B({{0xEF, 0xBE, 0xAD, 0xDE}})},
        {"int64", [](Serializer& w) { w.Write(std::int64_t{0x0102030405060708}); },
         B({{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}})},
        {"uint64", [](Serializer& w) { w.Write(std::uint64_t{0xFFFFFFFFFFFFFFFEull}); },
         B({{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
        {"double", [](Serializer& w) { w.Write(1.0); }, B({{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}})},
        {"float, full", [](Serializer& w) { w.WriteAsSingle(1.0f); }, B({{0x00, 0x00, 0x80, 0x3F}})},
        {"float, half", [](Serializer& w) { w.WriteAsHalf(1.0f); }, B({{0x00, 0x3C}})},
        {"vector2, half", [](Serializer& w) { w.WriteAsHalf(Sys::Vector2(1.0f, -2.0f)); }, B({{0x00, 0x3C}, {0x00, 0xC0}})},
        {"vector3, half", [](Serializer& w) { w.WriteAsHalf(Sys::Vector3(1.0f, 2.0f, 0.5f)); },
         B({{0x00, 0x3C}, {0x00, 0x40}, {0x00, 0x38}})},
        {"vector4, full", [](Serializer& w) { w.WriteAsSingle(Sys::Vector4(1.0f, 0.0f, 0.0f, -1.0f)); },
         B({{0, 0, 0x80, 0x3F}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0x80, 0xBF}})},
        {"quaternion, half", [](Serializer& w) { w.WriteAsHalf(Sys::Quaternion(0, 0, 0, 1)); },
         B({{0, 0}, {0, 0}, {0, 0}, {0x00, 0x3C}})},
        {"vector2int", [](Serializer& w) { w.Write(Sys::Vector2Int(1, -1)); }, B({{1, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}})},
        {"object reference", [](Serializer& w) { w.Write(static_cast<const Tidewell::WorldObject*>(nullptr)); },
         B({{0, 0, 0, 0}})},
        {"protected numbers", [](Serializer& w) {
             w.WritePInt(-2);
             w.WritePFloat(1.0f);
             w.WritePLong(1);
         },
         B({{0xFE, 0xFF, 0xFF, 0xFF}, {0, 0, 0x80, 0x3F}, {1, 0, 0, 0, 0, 0, 0, 0}})},
        {"a protected float ignores half precision", [](Serializer& w) {
             const Platform::Logic::PFloat share(1.0f);
             w.WriteProtected(&Sys::TypeOf<Platform::Logic::PFloat>(), &share, false);
         },
         B({{0, 0, 0x80, 0x3F}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WriteWith(c.write), c.expected) << c.name;
}

TEST(BinaryScalars, ReadBackWithTheReadersRules)
{
    Fixture f;
    Deserializer r = f.Reader();
    const Bytes data = B({{0x02}, {0x41}, {0xFE, 0xFF}, {0x00, 0x3C}, {0x01, 0x3C}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}});
    r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
    bool flag = false;
    char16_t letter = 0;
    std::int16_t small = 0;
    float one = 0, above = 0;
    double d = 0;
    ASSERT_TRUE(r.Read(flag));
    ASSERT_TRUE(r.Read(letter));
    ASSERT_TRUE(r.Read(small));
    ASSERT_TRUE(r.ReadAsHalf(one));
    ASSERT_TRUE(r.ReadAsHalf(above));
    ASSERT_TRUE(r.Read(d));
    EXPECT_TRUE(flag);           // any nonzero byte
    EXPECT_EQ(letter, u'\u0041'); // U+0141 was written as 0x41
    EXPECT_EQ(small, -2);
    EXPECT_EQ(one, 1.0f);
    EXPECT_EQ(above, 1.0009765625f);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(BinaryScalars, ProtectedNumbersTravelAsTheirPlainValues)
{
    Fixture f;
    const Platform::Logic::PInt gold(-7);
    const Platform::Logic::PFloat share(0.1f);
    const Platform::Logic::PLong stamp(std::int64_t{1} << 40);
    Serializer w = f.Writer();
    w.WriteProtected(&Sys::TypeOf<Platform::Logic::PInt>(), &gold, false);
    w.WriteProtected(&Sys::TypeOf<Platform::Logic::PFloat>(), &share, false);
    w.WriteProtected(&Sys::TypeOf<Platform::Logic::PLong>(), &stamp, false);
    EXPECT_EQ(w.Length(), 16);
    EXPECT_THROW(w.WriteProtected(&Sys::TypeOf<std::int32_t>(), &gold, false), Sys::Exception);

    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    Sys::Box a, b, c;
    ASSERT_TRUE(r.ReadProtected(a, Sys::TypeOf<Platform::Logic::PInt>(), false));
    ASSERT_TRUE(r.ReadProtected(b, Sys::TypeOf<Platform::Logic::PFloat>(), false));
    ASSERT_TRUE(r.ReadProtected(c, Sys::TypeOf<Platform::Logic::PLong>(), false));
    EXPECT_EQ(a.Get<Platform::Logic::PInt>().Value(), -7);
    EXPECT_EQ(b.Get<Platform::Logic::PFloat>().Value(), 0.1f); // binary32, whatever the precision
    EXPECT_EQ(c.Get<Platform::Logic::PLong>().Value(), std::int64_t{1} << 40);
    try {
        r.ReadProtected(a, Sys::TypeOf<std::int32_t>(), false);
        FAIL() << "a plain integer was read as a protected number";
    } catch (const Sys::Exception& e) {
        EXPECT_STREQ(e.what(), "Wrong type (type=System.Int32)");
    }
}

TEST(BinaryScalars, ShortDataFailsAndLeavesThePosition)
{
    Fixture f;
    Deserializer r = f.Reader();
    const Bytes data = B({{1, 2, 3}});
    r.Fill(data, 0, 3);
    std::int32_t i = 7;
    EXPECT_FALSE(r.Read(i));
    EXPECT_EQ(r.Position(), 0);
    std::uint8_t b = 0;
    EXPECT_TRUE(r.Read(b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(r.Shift(3));
    EXPECT_EQ(r.Position(), 1);
    EXPECT_TRUE(r.Shift(1));
    char16_t c = 0;
    EXPECT_TRUE(r.Read(c)); // exactly one byte left
    EXPECT_EQ(c, 3);
    EXPECT_FALSE(r.Read(c));

    // Reading in place from the middle of the caller's array.
    const Bytes framed = B({{0xAA}, {0x05, 0, 0, 0}, {0xBB}});
    r.Fill(framed, 1, 4);
    std::int32_t five = 0;
    EXPECT_TRUE(r.Read(five));
    EXPECT_EQ(five, 5);
    EXPECT_EQ(r.Remaining(), 0);
}

TEST(BinaryScalars, FillFromAStreamKeepsWhatCame)
{
    Fixture f;
    Deserializer r = f.Reader();
    const Bytes bytes = B({{9, 0, 0, 0}, {1, 2}});
    Sys::MemoryStream stream(bytes);
    EXPECT_FALSE(r.Fill(stream, 10));
    EXPECT_EQ(r.Remaining(), 6);
    std::int32_t nine = 0;
    EXPECT_TRUE(r.Read(nine));
    EXPECT_EQ(nine, 9);

    r.FillContent(bytes, 4, 2);
    std::uint16_t both = 0;
    EXPECT_TRUE(r.Read(both));
    EXPECT_EQ(both, 0x0201);
}

TEST(BinaryScalars, WriterBufferIsFixedUntilEnsured)
{
    Fixture f;
    Serializer w = f.Writer(true, 4);
    w.Write(std::int32_t{0x11223344});
    EXPECT_THROW(w.Write(std::uint8_t{1}), Sys::IndexOutOfRangeException);
    EXPECT_EQ(w.Length(), 4);
    w.EnsureCapacity(2); // not above the length: nothing changes
    EXPECT_EQ(w.Data().size(), 4u);
    w.EnsureCapacity(6);
    EXPECT_EQ(w.Data().size(), 6u);
    w.Write(std::uint16_t{0x5566});
    EXPECT_EQ(Written(w), B({{0x44, 0x33, 0x22, 0x11}, {0x66, 0x55}}));
    w.Reset();
    EXPECT_EQ(w.Length(), 0);
    EXPECT_EQ(w.Data()[0], 0x44); // the old bytes stay
    w.Shift(2);
    w.Write(std::uint8_t{0x77});
    w.Rewind(0);
    w.Write(std::uint8_t{0x88});
    EXPECT_EQ(w.Data()[0], 0x88);
    EXPECT_EQ(w.Data()[2], 0x77);
}

// A copy of a writer has a buffer of its own, of the same size; a move takes the buffer and the
// position along and leaves a writer at 0 without room, whose writes fail rather than store anywhere.
TEST(BinaryScalars, CopiedAndMovedWritersKeepTheirRoom)
{
    Fixture f;
    Serializer w = f.Writer(true, 4);
    w.EnsureCapacity(6);
    w.Write(std::uint16_t{0x1122});
    Serializer copy = w;
    copy.Write(std::int32_t{0x33445566});
    EXPECT_THROW(copy.Write(std::uint8_t{1}), Sys::IndexOutOfRangeException);
    EXPECT_EQ(Written(copy), B({{0x22, 0x11}, {0x66, 0x55, 0x44, 0x33}}));
    EXPECT_EQ(Written(w), B({{0x22, 0x11}}));

    Serializer moved = std::move(w);
    moved.Write(std::int32_t{0x778899AA});
    EXPECT_THROW(moved.Write(std::uint8_t{1}), Sys::IndexOutOfRangeException);
    EXPECT_EQ(Written(moved), B({{0x22, 0x11}, {0xAA, 0x99, 0x88, 0x77}}));
    // The writer moved from is at 0 as well: no kind of write may land past its empty buffer.
    EXPECT_EQ(w.Length(), 0);
    const std::uint8_t run[12]{};
    EXPECT_THROW(w.Write(std::uint8_t{1}), Sys::IndexOutOfRangeException);
    EXPECT_THROW(w.Write(std::uint32_t{1}), Sys::IndexOutOfRangeException);
    EXPECT_THROW(w.Write(true), Sys::IndexOutOfRangeException);
    EXPECT_THROW(w.WriteStorageWords<std::uint64_t>(run, sizeof(run)), Sys::IndexOutOfRangeException);
    EXPECT_EQ(w.Length(), 0);

    // Assigned over, each side as above.
    Serializer target = f.Writer(true, 1);
    target = copy;
    target.Rewind(4);
    target.Write(std::uint16_t{0xBBCC});
    EXPECT_THROW(target.Write(std::uint8_t{1}), Sys::IndexOutOfRangeException);
    target = std::move(moved);
    EXPECT_EQ(target.Data().size(), 6u);
    EXPECT_EQ(moved.Length(), 0);
    EXPECT_THROW(moved.Write(std::uint16_t{1}), Sys::IndexOutOfRangeException);
}

// Each integer width is its little-endian bytes; one byte short of room it fails with nothing
// written and the position where it was.
TEST(BinaryScalars, IntegersAtTheBufferEnd)
{
    Fixture f;
    const auto check = [&](auto value, const Bytes& form) {
        const auto size = static_cast<std::uint32_t>(form.size());
        Serializer w = f.Writer(true, size + 1);
        w.Shift(1);
        w.Write(value);
        EXPECT_EQ(Bytes(w.Data().begin() + 1, w.Data().end()), form) << form.size();
        Serializer shortOne = f.Writer(true, size);
        shortOne.Shift(1);
        EXPECT_THROW(shortOne.Write(value), Sys::IndexOutOfRangeException) << form.size();
        EXPECT_EQ(shortOne.Length(), 1);
    };
    check(std::uint8_t{0xA1}, B({{0xA1}}));
    check(std::int16_t{-2}, B({{0xFE, 0xFF}}));
    check(std::uint16_t{0x1234}, B({{0x34, 0x12}}));
    check(std::int32_t{-0x12345678}, B({{0x88, 0xA9, 0xCB, 0xED}}));
    check(std::uint32_t{0x89ABCDEF}, B({{0xEF, 0xCD, 0xAB, 0x89}}));
    check(std::int64_t{-1}, B({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
    check(std::uint64_t{0x0102030405060708}, B({{8, 7, 6, 5, 4, 3, 2, 1}}));
    check(true, B({{1}}));
    check(char16_t{0x1FF}, B({{0xFF}}));
}

// A run of bytes copied from storage, of every length the copy treats apart (one byte, two or
// three, up to a word, up to two, up to four vectors, longer), through the copy of any size and
// through the copies of a known size class, and an asset reference: the same bytes; one byte short
// of room it fails with nothing written and the position where it was.
TEST(BinaryScalars, StorageBytesAndAssetsAtTheBufferEnd)
{
    Fixture f;
    struct Copy {
        const char* name;
        std::uint32_t smallest;
        std::uint32_t largest;
        void (*write)(Serializer& w, const Bytes& run);
    };
    const Copy copies[] = {
        {"any size", 1, 70, [](Serializer& w, const Bytes& run) { w.WriteStorageBytes(run.data(), run.size()); }},
        {"4 to 8", 4, 8,
         [](Serializer& w, const Bytes& run) { w.WriteStorageWords<std::uint32_t>(run.data(), run.size()); }},
        {"9 to 16", 9, 16,
         [](Serializer& w, const Bytes& run) { w.WriteStorageWords<std::uint64_t>(run.data(), run.size()); }},
    };
    for (const Copy& copy : copies) {
        for (std::uint32_t size = copy.smallest; size <= copy.largest; ++size) {
            Bytes run;
            for (std::uint32_t i = 0; i < size; ++i)
                run.push_back(static_cast<std::uint8_t>(0xA0 + i));
            Serializer w = f.Writer(true, size + 1);
            w.Shift(1);
            copy.write(w, run);
            EXPECT_EQ(Bytes(w.Data().begin() + 1, w.Data().end()), run) << copy.name << " " << size;
            Serializer shortOne = f.Writer(true, size);
            FillRoom(shortOne, 0x5A);
            shortOne.Shift(1);
            EXPECT_THROW(copy.write(shortOne, run), Sys::IndexOutOfRangeException) << copy.name << " " << size;
            EXPECT_EQ(shortOne.Length(), 1) << copy.name << " " << size;
            EXPECT_EQ(shortOne.Data()[size - 1], 0x5A) << copy.name << " " << size;
        }
    }
    // An asset reference likewise: its 16 bytes, or nothing at all.
    const auto card = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    Serializer w = f.Writer(true, 17);
    w.Shift(1);
    w.Write(card.get());
    EXPECT_EQ(Bytes(w.Data().begin() + 1, w.Data().end()),
              B({{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}}));
    Serializer shortOne = f.Writer(true, 16);
    FillRoom(shortOne, 0x5A);
    shortOne.Shift(1);
    EXPECT_THROW(shortOne.Write(card.get()), Sys::IndexOutOfRangeException);
    EXPECT_EQ(shortOne.Length(), 1);
    EXPECT_EQ(shortOne.Data()[15], 0x5A);
}

// A container starts with its count and its elements' descriptors (a dictionary's keys' and
// values'), a code alone or a code and a type id: at every room short of them the write fails
// where its parts stop fitting (the count, each code, each id, whole or not at all). A record's
// descriptor and presence byte likewise.
TEST(BinaryContainers, CountsAndDescriptorsAtTheBufferEnd)
{
    Fixture f;
    const std::vector<std::int32_t> noInts;
    const std::vector<Point> noPoints;
    const Sys::Array<std::shared_ptr<Unit>> noUnits;
    const Sys::Dictionary<std::shared_ptr<Unit>, std::int32_t> noScores;
    const struct {
        const char* name;
        const void* container;
        const Sys::TypeInfo& type;
        std::vector<const Sys::TypeInfo*> described;
    } cases[] = {
        {"ints", &noInts, Sys::TypeOf<std::vector<std::int32_t>>(), {&Sys::TypeOf<std::int32_t>()}},
        {"points", &noPoints, Sys::TypeOf<std::vector<Point>>(), {&Sys::TypeOf<Point>()}},
        {"units", &noUnits, Sys::TypeOf<Sys::Array<std::shared_ptr<Unit>>>(), {&Sys::TypeOf<Unit>()}},
        {"scores", &noScores, Sys::TypeOf<Sys::Dictionary<std::shared_ptr<Unit>, std::int32_t>>(),
         {&Sys::TypeOf<Unit>(), &Sys::TypeOf<std::int32_t>()}},
    };
    const auto write = [](Serializer& w, const Sys::TypeInfo& type, const void* container) {
        if (type.Container()->Kind() == Sys::ContainerKind::Dictionary)
            w.WriteDictionary(container, type, false);
        else if (type.IsArray())
            w.WriteArray(container, type, false);
        else
            w.WriteList(container, type, false);
    };
    int withIds = 0;
    for (const auto& c : cases) {
        // The parts' ends: the count's, then each descriptor's as written on its own.
        Bytes expected(4, 0);
        std::vector<std::size_t> ends{4};
        for (const Sys::TypeInfo* type : c.described) {
            Serializer part = f.Writer();
            part.WriteElementType(type);
            expected.insert(expected.end(), part.Written().begin(), part.Written().end());
            ends.push_back(ends.back() + 1);
            if (expected.size() > ends.back())
                ends.push_back(expected.size());
        }
        withIds += ends.size() > 1 + c.described.size() ? 1 : 0;
        for (std::size_t room = 0; room <= expected.size() + 1; ++room) {
            Serializer w = f.Writer(true, static_cast<std::uint32_t>(room));
            if (room >= expected.size()) {
                write(w, c.type, c.container);
                EXPECT_EQ(Written(w), expected) << c.name << " " << room;
                continue;
            }
            EXPECT_THROW(write(w, c.type, c.container), Sys::IndexOutOfRangeException) << c.name << " " << room;
            std::size_t kept = 0;
            for (const std::size_t end : ends)
                kept = end <= room ? end : kept;
            EXPECT_EQ(static_cast<std::size_t>(w.Length()), kept) << c.name << " " << room;
            EXPECT_EQ(Written(w), Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(kept)))
                << c.name << " " << room;
        }
    }
    EXPECT_GE(withIds, 2) << "descriptors with a type id";

    // A record value likewise starts with its descriptor and then its presence byte.
    const Point point{7, 0.5f, 0};
    Serializer roomy = f.Writer();
    roomy.WriteSerializable(&Sys::TypeOf<Point>(), &point, true);
    const Bytes whole(roomy.Written().begin(), roomy.Written().end());
    Serializer descriptor = f.Writer();
    descriptor.WriteElementType(&Sys::TypeOf<Point>());
    ASSERT_EQ(descriptor.Length(), 5);
    const std::size_t ends[] = {1, 5, 6};
    for (std::size_t room = 0; room < whole.size(); ++room) {
        Serializer w = f.Writer(true, static_cast<std::uint32_t>(room));
        EXPECT_THROW(w.WriteSerializable(&Sys::TypeOf<Point>(), &point, true), Sys::IndexOutOfRangeException) << room;
        std::size_t kept = 0;
        for (const std::size_t end : ends)
            kept = end <= room ? end : kept;
        if (room < 6) {
            EXPECT_EQ(Written(w), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept))) << room;
        }
    }
    Serializer exact = f.Writer(true, static_cast<std::uint32_t>(whole.size()));
    exact.WriteSerializable(&Sys::TypeOf<Point>(), &point, true);
    EXPECT_EQ(Written(exact), whole);
}

// An absent record is the descriptor of no type and, where absent values are carried, the absent
// value's byte: with room for both they are those bytes; short of room the write fails after the
// parts that fit.
TEST(BinaryContainers, AbsentRecordsAtTheBufferEnd)
{
    Fixture f;
    for (const bool support : {true, false}) {
        Serializer none = f.Writer(support);
        none.WriteElementType(nullptr);
        Bytes expected = Written(none);
        ASSERT_EQ(expected.size(), 1u);
        if (support)
            expected.push_back(0x00);
        // Twice, as a holder's every write writes it: the second one at every room after the first.
        Bytes twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        for (std::size_t room = 0; room <= twice.size(); ++room) {
            Serializer w = f.Writer(support, static_cast<std::uint32_t>(room));
            const std::string name = std::string(support ? "" : "no presence bytes ") + "room " + std::to_string(room);
            const auto write = [&]() {
                w.WriteSerializable(nullptr, nullptr, true);
                w.WriteSerializable(nullptr, nullptr, false);
            };
            if (room < twice.size()) {
                EXPECT_THROW(write(), Sys::IndexOutOfRangeException) << name;
                EXPECT_EQ(Written(w), Bytes(twice.begin(), twice.begin() + static_cast<std::ptrdiff_t>(room))) << name;
                continue;
            }
            write();
            EXPECT_EQ(Written(w), twice) << name;
        }
    }
}

// The elements of a list or array of references (ids, assets' 16 bytes) and of side by side
// integers: the same bytes whether or not they all fit; short of room the write fails after the
// last whole element that fits.
TEST(BinaryContainers, ElementsAtTheBufferEnd)
{
    Fixture f;
    const auto near = f.Object<Unit>(3);
    const auto far = f.Object<Unit>(0x01020304);
    const std::vector<std::shared_ptr<Unit>> units{near, nullptr, far};
    const std::vector<std::weak_ptr<Unit>> weakUnits{near, std::weak_ptr<Unit>(), far};
    const auto card = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    const std::vector<std::shared_ptr<Card>> cards{card, nullptr, card};
    const std::vector<EColor> colors{EColor::Blue, EColor::Green, EColor::Red};
    const Sys::Array<std::int32_t> ints{-1, 2, 0x7F000000};
    const std::vector<ESmall> smalls{ESmall::Big, ESmall::Zero};
    const struct {
        const char* name;
        const void* container;
        const Sys::TypeInfo& type;
        std::size_t elementSize;
    } cases[] = {
        {"units", &units, Sys::TypeOf<std::vector<std::shared_ptr<Unit>>>(), 4},
        {"weak units", &weakUnits, Sys::TypeOf<std::vector<std::weak_ptr<Unit>>>(), 4},
        {"cards", &cards, Sys::TypeOf<std::vector<std::shared_ptr<Card>>>(), 16},
        {"colors", &colors, Sys::TypeOf<std::vector<EColor>>(), 4},
        {"ints", &ints, Sys::TypeOf<Sys::Array<std::int32_t>>(), 4},
        {"smalls", &smalls, Sys::TypeOf<std::vector<ESmall>>(), 1},
    };
    const auto write = [](Serializer& w, const Sys::TypeInfo& type, const void* container) {
        if (type.IsArray())
            w.WriteArray(container, type, false);
        else
            w.WriteList(container, type, false);
    };
    for (const auto& c : cases) {
        Serializer roomy = f.Writer();
        write(roomy, c.type, c.container);
        const Bytes whole(roomy.Written().begin(), roomy.Written().end());
        const std::size_t count = static_cast<std::size_t>(c.type.Container()->Count(c.container));
        ASSERT_GE(whole.size(), count * c.elementSize) << c.name;
        const std::size_t header = whole.size() - count * c.elementSize;
        for (std::size_t room = header; room <= whole.size(); ++room) {
            Serializer w = f.Writer(true, static_cast<std::uint32_t>(room));
            if (room == whole.size()) {
                write(w, c.type, c.container);
                EXPECT_EQ(Written(w), whole) << c.name;
                continue;
            }
            EXPECT_THROW(write(w, c.type, c.container), Sys::IndexOutOfRangeException) << c.name << " " << room;
            const std::size_t kept = header + (room - header) / c.elementSize * c.elementSize;
            EXPECT_EQ(Written(w), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept)))
                << c.name << " " << room;
        }
    }
    // The ids and the asset's bytes themselves.
    Serializer w = f.Writer();
    w.WriteList(&units, Sys::TypeOf<std::vector<std::shared_ptr<Unit>>>(), false);
    const Bytes ids(w.Written().end() - 12, w.Written().end());
    EXPECT_EQ(ids, B({{3, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1}}));
}

// A text is its 16-bit length and its bytes; at the buffer's end it fails where its parts stop
// fitting (the length may be stored, the bytes never in part).
TEST(BinaryScalars, TextsAtTheBufferEnd)
{
    Fixture f;
    const struct {
        std::string_view text;
        std::uint32_t capacity;
        bool fits;
        std::int32_t length; // after the write or the failure
    } cases[] = {
        {"abc", 5, true, 5}, {"abc", 4, false, 2}, {"abc", 1, false, 0},
        {"", 2, true, 2},    {"", 1, false, 0},    {std::string_view("a\0b", 3), 6, true, 5},
    };
    for (const auto& c : cases) {
        Serializer w = f.Writer(true, c.capacity);
        if (c.fits) {
            w.Write(c.text);
            Bytes expected{static_cast<std::uint8_t>(c.text.size()), 0};
            for (const char ch : c.text)
                expected.push_back(static_cast<std::uint8_t>(ch));
            EXPECT_EQ(Written(w), expected) << c.text << " " << c.capacity;
        } else {
            EXPECT_THROW(w.Write(c.text), Sys::IndexOutOfRangeException) << c.text << " " << c.capacity;
        }
        EXPECT_EQ(w.Length(), c.length) << c.text << " " << c.capacity;
    }
    // A long text's length takes both bytes.
    Serializer w = f.Writer(true, 400);
    w.Write(std::string(300, 'x'));
    EXPECT_EQ(w.Length(), 302);
    EXPECT_EQ(w.Data()[0], 300 & 0xFF);
    EXPECT_EQ(w.Data()[1], 300 >> 8);
}

// Short texts are copied in overlapping bytes or words, each length range its own way: every
// length up to past the longest such range, from an odd position, gives the text's own bytes and
// leaves the byte after them alone.
TEST(BinaryScalars, TextsOfEveryShortLength)
{
    Fixture f;
    std::string source;
    for (int i = 0; i < 40; ++i)
        source.push_back(static_cast<char>('A' + i));
    for (std::size_t size = 0; size <= source.size(); ++size) {
        const std::string text = source.substr(0, size);
        for (const bool inPlace : {true, false}) {
            Serializer w = f.Writer(true, 64);
            FillRoom(w, 0xEE);
            w.Write(std::uint8_t{0x11});
            if (inPlace)
                w.WriteText(text);
            else
                w.Write(std::string_view(text));
            Bytes expected{0x11, static_cast<std::uint8_t>(size), 0};
            for (const char ch : text)
                expected.push_back(static_cast<std::uint8_t>(ch));
            EXPECT_EQ(Written(w), expected) << size << " " << inPlace;
            EXPECT_EQ(w.Data()[expected.size()], 0xEE) << size << " " << inPlace;
        }
    }
}

// The table-driven conversion truncates the mantissa; the nearest half is not what it gives.
TEST(BinaryHalfFloat, TruncatesAndSaturates)
{
    const struct {
        float value;
        std::uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},
        {1.0007f, 0x3C00}, // 0x3C01 is nearer
        {0.1f, 0x2E66},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65535.0f, 0x7BFF}, // up to 65,536: the largest half
        {65536.0f, 0x7C00}, // infinity from here on
        {1e30f, 0x7C00},
        {-65536.0f, 0xFC00},
        {std::ldexp(1.0f, -14), 0x0400},  // the smallest normal half
        {std::ldexp(1.0f, -24), 0x0001},  // the smallest subnormal half
        {std::ldexp(1.5f, -25), 0x0000},  // below it: zero
        {-std::ldexp(1.0f, -26), 0x8000}, // of the same sign
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HalfFloat::FromSingle(c.value), c.half) << c.value;

    // Half to float is exact: every half that is a number survives the round trip.
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
        const auto half = static_cast<std::uint16_t>(h);
        const float value = HalfFloat::ToSingle(half);
        if (std::isnan(value))
            continue;
        ASSERT_EQ(HalfFloat::FromSingle(value), half) << h;
    }
    EXPECT_EQ(HalfFloat::ToSingle(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfFloat::ToSingle(0x7BFF), 65504.0f);
}

TEST(BinaryStrings, LengthPrefixedUtf8)
{
    EXPECT_EQ(WriteWith([](Serializer& w) { w.Write(""); }), B({{0x00, 0x00}}));
    EXPECT_EQ(WriteWith([](Serializer& w) { w.Write("h\xC3\xA9"); }), B({{0x03, 0x00}, {0x68, 0xC3, 0xA9}}));

    Fixture f;
    Deserializer r = f.Reader();
    const Bytes data = B({{0xFF, 0xFF}, {0x02, 0x00, 0x61}});
    r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
    std::string text = "x";
    EXPECT_TRUE(r.Read(text)); // a null string reads as the empty one
    EXPECT_EQ(text, "");
    EXPECT_FALSE(r.Read(text)); // two bytes announced, one there
}

TEST(BinaryStrings, LongestStringRoundTripsAndLongerOnesFail)
{
    Fixture f;
    Serializer w = f.Writer();
    const std::string longest(Serializer::MaxStringBytes, 'a');
    w.Write(longest);
    EXPECT_EQ(w.Length(), 2 + 65534);
    EXPECT_EQ(w.Data()[0], 0xFE);
    EXPECT_EQ(w.Data()[1], 0xFF);
    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    std::string back;
    ASSERT_TRUE(r.Read(back));
    EXPECT_EQ(back, longest);

    // 65,535 bytes would be written as the null marker: refused before anything is written.
    w.Reset();
    EXPECT_THROW(w.Write(std::string(65535, 'a')), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(w.Length(), 0);
}

TEST(BinaryGuid, MixedEndianLayout)
{
    const Sys::Guid guid = Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    const Bytes expected = B({{0x33, 0x22, 0x11, 0x00}, {0x55, 0x44}, {0x77, 0x66}, {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}});
    EXPECT_EQ(WriteWith([&](Serializer& w) { w.Write(guid); }), expected);

    Fixture f;
    Deserializer r = f.Reader();
    r.Fill(expected, 0, 16);
    Sys::Guid back;
    ASSERT_TRUE(r.Read(back));
    EXPECT_EQ(back, guid);
}

TEST(BinaryDateTime, LocalValuesTravelAsTheirUtcInstant)
{
    // A fixed zone three hours east of UTC, without daylight saving.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "XYZ-3", 1);
    Sys::LocalTimeZone::Refresh();

    const Sys::DateTime local(2024, 1, 1, 12, 0, 0, Sys::DateTimeKind::Local);
    const Sys::DateTime utc(2024, 1, 1, 9, 0, 0, Sys::DateTimeKind::Utc);
    Fixture f;
    Serializer w = f.Writer();
    w.Write(local);
    w.Write(utc);
    const std::vector<Sys::DateTime> list{local};
    w.WriteList(&list, Sys::TypeOf<std::vector<Sys::DateTime>>(), true);
    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    Sys::DateTime a, b;
    ASSERT_TRUE(r.Read(a));
    ASSERT_TRUE(r.Read(b));
    EXPECT_EQ(a.Ticks(), utc.Ticks());
    EXPECT_EQ(a.Kind(), Sys::DateTimeKind::Utc);
    EXPECT_EQ(b.Ticks(), utc.Ticks());
    std::vector<Sys::DateTime> listBack;
    ASSERT_TRUE(r.ReadList(&listBack, Sys::TypeOf<std::vector<Sys::DateTime>>(), true));
    ASSERT_EQ(listBack.size(), 1u);
    EXPECT_EQ(listBack[0].Ticks(), utc.Ticks());
    EXPECT_EQ(listBack[0].Kind(), Sys::DateTimeKind::Utc);

    // Ticks outside the calendar's range are an error of the value, not a short read.
    const Bytes bad = B({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}});
    r.Fill(bad, 0, 8);
    EXPECT_THROW(r.Read(a), Sys::ArgumentOutOfRangeException);

    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    Sys::LocalTimeZone::Refresh();
}

TEST(BinaryReferences, ObjectsAndAssetsResolveOrReadAsNone)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    auto unit = f.Object<Unit>(7);
    const Sys::Guid guid = Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    auto card = f.Asset(guid);
    auto destroyed = Sys::MakeShared<Card>();
    destroyed->SetGuid(Sys::Guid::Parse("ffffffff-4455-6677-8899-aabbccddeeff"));
    destroyed->Destroy();

    Serializer w = f.Writer();
    w.Write(unit.get());
    w.Write(std::uint32_t{0});
    w.Write(std::uint32_t{99});
    w.Write(card.get());
    w.Write(destroyed.get());
    w.Write(static_cast<const Platform::Logic::Resources::Resource*>(nullptr));
    w.Write(Sys::Guid::Parse("99999999-4455-6677-8899-aabbccddeeff"));
    EXPECT_EQ(Bytes(w.Data().begin(), w.Data().begin() + 4), B({{7, 0, 0, 0}}));
    const auto guidBytes = guid.ToByteArray();
    EXPECT_EQ(Bytes(w.Data().begin() + 12, w.Data().begin() + 28), Bytes(guidBytes.begin(), guidBytes.end()));
    EXPECT_EQ(Bytes(w.Data().begin() + 28, w.Data().begin() + 60), Bytes(32, 0)); // destroyed and none

    log.Clear();
    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    std::shared_ptr<Tidewell::WorldObject> a, b, c;
    ASSERT_TRUE(r.Read(a, "_target", Sys::TypeOf<Unit>()));
    ASSERT_TRUE(r.Read(b, "_target", Sys::TypeOf<Unit>()));
    EXPECT_TRUE(log.Lines().empty()); // id 0 is no object, quietly
    ASSERT_TRUE(r.Read(c, "_target", Sys::TypeOf<Unit>()));
    EXPECT_EQ(a, unit);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].content, "Object not found (id=99 name='_target' type='Unit')");

    log.Clear();
    std::shared_ptr<Platform::Logic::Resources::Resource> x, y, z, missing;
    ASSERT_TRUE(r.Read(x, Sys::TypeOf<Card>()));
    ASSERT_TRUE(r.Read(y, Sys::TypeOf<Card>()));
    ASSERT_TRUE(r.Read(z, Sys::TypeOf<Card>()));
    EXPECT_TRUE(log.Lines().empty()); // the all-zero GUID asks nobody
    ASSERT_TRUE(r.Read(missing, Sys::TypeOf<Card>()));
    EXPECT_EQ(x, card);
    EXPECT_EQ(y, nullptr);
    EXPECT_EQ(missing, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(log.Lines()[0].content, "Resource not found (guid='99999999-4455-6677-8899-aabbccddeeff')");

    // Only the all-zero GUID is none: one set byte anywhere, the tail's last included, is asked for.
    Serializer single = f.Writer();
    std::vector<Sys::Guid> singles;
    for (std::size_t at = 0; at < 16; ++at) {
        std::array<std::uint8_t, 16> bytes{};
        bytes[at] = 0x80;
        singles.emplace_back(bytes);
        single.Write(singles.back());
    }
    log.Clear();
    Deserializer singleReader = f.Reader();
    singleReader.Fill(single.Data(), 0, single.Length());
    for (const Sys::Guid& one : singles) {
        std::shared_ptr<Platform::Logic::Resources::Resource> read = card;
        ASSERT_TRUE(singleReader.Read(read, Sys::TypeOf<Card>()));
        EXPECT_EQ(read, nullptr) << one.ToString();
    }
    ASSERT_EQ(log.Lines().size(), singles.size());
    EXPECT_EQ(log.Lines().back().content, "Resource not found (guid='" + singles.back().ToString() + "')");

    // Without a resolver the reader gives none and says nothing.
    log.Clear();
    Deserializer bare(f.registry->FieldsFunc(), f.registry->TypesFunc(), nullptr, nullptr);
    bare.Fill(w.Data(), 0, w.Length());
    ASSERT_TRUE(bare.Read(a, "", Sys::TypeOf<Unit>()));
    EXPECT_EQ(a, nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(BinaryByteSpan, LengthPrefixedCopy)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    auto buffer = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{9, 1, 2, 3, 9});
    const SerializableByteSpan span(buffer, 1, 3);
    Serializer w = f.Writer();
    w.Write(span);
    EXPECT_EQ(Written(w), B({{0x03, 0x00}, {1, 2, 3}}));

    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    SerializableByteSpan back;
    ASSERT_TRUE(r.ReadSerializableByteSpan(back));
    EXPECT_EQ(back, span);
    EXPECT_EQ(back.Offset(), 0);
    EXPECT_EQ(back.Memory()->size(), 3u);
    EXPECT_FALSE(r.ReadSerializableByteSpan(back));
    EXPECT_EQ(back.Length(), 0);

    // The longest span fits; one byte more is logged and refused instead of a wrapped length.
    w.Reset();
    w.Write(SerializableByteSpan::CopyOf(std::vector<std::uint8_t>(65535, 1)));
    EXPECT_EQ(w.Length(), 2 + 65535);
    w.Reset();
    log.Clear();
    EXPECT_THROW(w.Write(SerializableByteSpan::CopyOf(std::vector<std::uint8_t>(65536, 1))), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(w.Length(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(log.Lines()[0].content, "Too large span (length=65536 limit=65535)");
}
