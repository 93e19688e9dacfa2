#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

#include "BinaryTestSupport.h"
#include "Platform/Tidewell/Binary/Detail/WritePlan.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Support/LogCapture.h"

using namespace BinaryTest;
using Tidewell::Binary::Deserializer;
using Tidewell::Binary::Serializer;
using Tidewell::Binary::TypeInfoCode;
using Sys::TypeOf;

namespace {

// The type ids of the expected layouts, little-endian.
const std::initializer_list<int> kEColor = {0xb2, 0x8e, 0x44, 0xc6};  // "BinaryTest.EColor"
const std::initializer_list<int> kPoint = {0xc6, 0xaf, 0x07, 0xb9};   // "BinaryTest.Point"
const std::initializer_list<int> kUnit = {0x5b, 0xdc, 0x6f, 0xa5};    // "BinaryTest.Unit"
const std::initializer_list<int> kPInt = {0x4d, 0xc9, 0xcb, 0xa9};    // "Platform.Logic.PInt"
const std::initializer_list<int> kNothing = {0xc4, 0x0c, 0xbc, 0x2c}; // "BinaryTest.Nothing"
const std::initializer_list<int> kInt32 = {0x2f, 0x27, 0xfc, 0xab};   // "System.Int32"

template <class C>
Bytes WriteList(Fixture& f, const C& list, bool precision = true, bool support = true)
{
    Serializer w = f.Writer(support);
    w.WriteList(&list, TypeOf<C>(), precision);
    return Written(w);
}

template <class C>
bool ReadInto(Fixture& f, const Bytes& data, C& into, bool precision = true, bool support = true)
{
    Deserializer r = f.Reader(support);
    r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
    const Sys::TypeInfo& type = TypeOf<C>();
    switch (type.Container()->Kind()) {
    case Sys::ContainerKind::List: return r.ReadList(&into, type, precision);
    case Sys::ContainerKind::Array: return r.ReadArray(&into, type, precision);
    case Sys::ContainerKind::Dictionary: return r.ReadDictionary(&into, type, precision);
    default: return r.ReadHashSet(&into, type, precision);
    }
}

// Every list and array type of `inner`'s nested up to `depth` levels deep, each level a list of
// two or an array of one, handed to `visit` with a value; the inner types come before the outer.
template <int Depth, class T, class F>
void EachNesting(const T& inner, F& visit)
{
    const std::vector<T> list{inner, inner};
    const Sys::Array<T> array{inner};
    visit(list);
    visit(array);
    if constexpr (Depth > 1) {
        EachNesting<Depth - 1>(list, visit);
        EachNesting<Depth - 1>(array, visit);
    }
}

template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<Sys::Array<T>> : std::true_type {};

// A write at every room from a byte short of `expected` to `extra` bytes past it: short, it fails;
// else it stores exactly `expected`.
template <class Write>
void ExpectEveryRoom(Fixture& f, bool support, const Bytes& expected, std::size_t extra, const Write& write,
                     const std::string& name)
{
    for (std::size_t room = expected.size() - 1; room <= expected.size() + extra; ++room) {
        Serializer w = f.Writer(support, static_cast<std::uint32_t>(room));
        if (room < expected.size()) {
            EXPECT_THROW(write(w), Sys::IndexOutOfRangeException) << name << " room " << room;
            continue;
        }
        write(w);
        EXPECT_EQ(Written(w), expected) << name << " room " << room;
    }
}

// A dictionary of texts to values of any type as its general write puts it: its count, its key and
// value types, then each key, and each value as a value of any type alone is written.
template <class Named>
Bytes BoxedEntries(Fixture& f, const Named& named, bool support = true)
{
    Serializer one = f.Writer(support);
    one.Write(named.Count());
    one.WriteElementType(&TypeOf<std::string>());
    one.WriteElementType(&TypeOf<Sys::Box>());
    for (const auto& [key, value] : named) {
        one.Write(std::string_view(key));
        one.WriteBoxed(TypeInfoCode::Object, value, true);
    }
    return Written(one);
}

// The records of an asset and 8 or 12 bytes of numbers, and a class derived from each.
void RegisterTickets(Fixture& f)
{
    f.registry->RegisterSimpleType(TypeOf<Ticket8>());
    f.registry->RegisterSimpleType(TypeOf<Ticket8Plus>());
    f.registry->RegisterSimpleType(TypeOf<Ticket12>());
    f.registry->RegisterSimpleType(TypeOf<Ticket12Plus>());
}

} // namespace

TEST(BinaryLists, CountDescriptorThenElements)
{
    Fixture f;
    EXPECT_EQ(WriteList(f, std::vector<std::int32_t>{1, 2}), B({{2, 0, 0, 0}, {0x09}, {1, 0, 0, 0}, {2, 0, 0, 0}}));
    // An empty list still names its element type.
    EXPECT_EQ(WriteList(f, std::vector<std::int32_t>{}), B({{0, 0, 0, 0}, {0x09}}));
    EXPECT_EQ(WriteList(f, std::vector<float>{1.0f}, false), B({{1, 0, 0, 0}, {0x0D}, {0x00, 0x3C}}));
    EXPECT_EQ(WriteList(f, std::vector<std::string>{"a", ""}), B({{2, 0, 0, 0}, {0x12}, {1, 0, 0x61}, {0, 0}}));
    EXPECT_EQ(WriteList(f, std::vector<bool>{true, false}), B({{2, 0, 0, 0}, {0x03}, {1}, {0}}));
    // An enumeration over 32-bit integers: code 41 and the enumeration's id.
    EXPECT_EQ(WriteList(f, std::vector<EColor>{EColor::Blue}), B({{1, 0, 0, 0}, {0x29}, kEColor, {2, 0, 0, 0}}));
    // A list of lists names the inner list's element type.
    EXPECT_EQ(WriteList(f, std::vector<std::vector<std::int32_t>>{{5}}),
              B({{1, 0, 0, 0}, {0x81}, kInt32, {1, 0, 0, 0}, {0x09}, {5, 0, 0, 0}}));
}

TEST(BinaryLists, IntegerListsAreTheirElementsWrittenOneByOne)
{
    Fixture f;
    auto check = [&](const auto& list) {
        using C = std::decay_t<decltype(list)>;
        Serializer one = f.Writer();
        one.Write(static_cast<std::int32_t>(list.size()));
        one.WriteElementType(&TypeOf<typename C::value_type>());
        for (const auto& element : list)
            one.Write(element);
        const Bytes expected = Written(one);
        EXPECT_EQ(WriteList(f, list), expected) << TypeOf<C>().FullName();
        // A buffer that ends inside the elements fails there, as an element written alone does.
        Serializer tight = f.Writer(true, static_cast<std::uint32_t>(expected.size() - 1));
        EXPECT_THROW(tight.WriteList(&list, TypeOf<C>(), true), Sys::IndexOutOfRangeException) << TypeOf<C>().FullName();
    };
    check(std::vector<std::uint8_t>{1, 0xFE});
    check(std::vector<std::int16_t>{-2, 0x1234});
    check(std::vector<std::uint16_t>{0xFFFE, 7});
    check(std::vector<std::int32_t>{-1, 0x01020304});
    check(std::vector<std::uint32_t>{0x80000000u});
    check(std::vector<std::int64_t>{-3, 0x0102030405060708});
    check(std::vector<std::uint64_t>{0xFFFFFFFFFFFFFFFFull, 9});
}

TEST(BinaryLists, OneWriterWritesEachContainerTypeAlikeEveryTime)
{
    // A writer remembers how it writes each container type: the same type again, in the other
    // precision, and list types that share an element kind write as they did the first time.
    Fixture f;
    Serializer w = f.Writer();
    const std::vector<float> floats{1.0f, -2.5f};
    const std::vector<EColor> colors{EColor::Blue, EColor::Green};
    const std::vector<std::int32_t> ints{7};
    Sys::Dictionary<std::int32_t, std::string> map;
    map.Add(3, "c");
    const Sys::Array<std::int32_t> array{4, 5};
    Bytes expected;
    auto write = [&](const auto& list, bool precision) {
        using C = std::decay_t<decltype(list)>;
        w.WriteList(&list, TypeOf<C>(), precision);
        const Bytes alone = WriteList(f, list, precision);
        expected.insert(expected.end(), alone.begin(), alone.end());
    };
    for (int round = 0; round < 2; ++round) {
        write(floats, true);
        write(floats, false);
        write(colors, true);
        write(ints, true);
        write(std::vector<std::int32_t>{}, true);
        write(std::vector<bool>{false, true, true}, true);
        w.WriteDictionary(&map, TypeOf<Sys::Dictionary<std::int32_t, std::string>>(), true);
        const Bytes mapBytes = B({{1, 0, 0, 0}, {0x09}, {0x12}, {3, 0, 0, 0}, {1, 0, 0x63}});
        expected.insert(expected.end(), mapBytes.begin(), mapBytes.end());
        w.WriteArray(&array, TypeOf<Sys::Array<std::int32_t>>(), true);
        const Bytes arrayBytes = B({{2, 0, 0, 0}, {0x09}, {4, 0, 0, 0}, {5, 0, 0, 0}});
        expected.insert(expected.end(), arrayBytes.begin(), arrayBytes.end());
    }
    EXPECT_EQ(Written(w), expected);
    EXPECT_EQ(WriteList(f, floats, true), B({{2, 0, 0, 0}, {0x0D}, {0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x20, 0xC0}}));
    // A type the writer knows as a list is still no array or dictionary.
    EXPECT_THROW(w.WriteArray(&ints, TypeOf<std::vector<std::int32_t>>(), true), Sys::InvalidCastException);
    EXPECT_THROW(w.WriteDictionary(&ints, TypeOf<std::vector<std::int32_t>>(), true), Sys::InvalidCastException);
}

// A writer's copies and the writers moved or assigned from it, before and after it has met any
// type, write containers and records as a fresh writer does; one moved from has no room for any.
TEST(BinaryLists, CopiedAndMovedWritersWriteContainersAlike)
{
    Fixture f;
    const std::vector<std::int32_t> ints{7, 8};
    Sys::Dictionary<std::int32_t, std::string> map;
    map.Add(3, "c");
    using Map = Sys::Dictionary<std::int32_t, std::string>;
    // A scalar in a box is written from its own type's descriptor.
    Sys::Dictionary<std::string, Sys::Box> named;
    named.Add("n", Sys::Box::From(std::int32_t{5}));
    using Named = Sys::Dictionary<std::string, Sys::Box>;
    // The record first: its descriptor is the first type a writer that has met none looks up.
    const auto writeAll = [&](Serializer& w) {
        w.WriteSerializable(Sys::Box::From(Point{1, 2.0f}), true);
        w.WriteList(&ints, TypeOf<std::vector<std::int32_t>>(), true);
        w.WriteDictionary(&map, TypeOf<Map>(), true);
        w.WriteDictionary(&named, TypeOf<Named>(), true);
    };
    const Bytes expected = [&] {
        Serializer fresh = f.Writer();
        writeAll(fresh);
        return Written(fresh);
    }();
    const auto writes = [&](Serializer& w) {
        w.Reset();
        writeAll(w);
        return Written(w);
    };
    for (const bool met : {false, true}) {
        Serializer w = f.Writer();
        if (met) {
            EXPECT_EQ(writes(w), expected);
        }
        Serializer copy = w;
        EXPECT_EQ(writes(copy), expected) << met;
        Serializer assigned = f.Writer();
        assigned = copy;
        EXPECT_EQ(writes(assigned), expected) << met;
        Serializer moved = std::move(w);
        EXPECT_EQ(writes(moved), expected) << met;
        EXPECT_THROW(w.WriteList(&ints, TypeOf<std::vector<std::int32_t>>(), true), Sys::IndexOutOfRangeException);
        EXPECT_THROW(w.WriteSerializable(Sys::Box::From(Point{}), true), Sys::IndexOutOfRangeException);
        Serializer target = f.Writer();
        EXPECT_EQ(writes(target), expected) << met;
        target = std::move(moved);
        EXPECT_EQ(writes(target), expected) << met;
        EXPECT_THROW(moved.WriteDictionary(&map, TypeOf<Map>(), true), Sys::IndexOutOfRangeException);
        // The writer moved from meets containers again once it has room.
        moved = copy;
        EXPECT_EQ(writes(moved), expected) << met;
    }
}

// A writer that meets a great many container types (enough for some sets of its table to get
// more than their ways), each again after all the others and its inner types between its
// elements: whichever of them come to share a place in the table, every one is written as a
// fresh writer writes it.
TEST(BinaryLists, ManyContainerTypesSharingTheWritersTableWriteAlike)
{
    Fixture f;
    Serializer w = f.Writer();
    Bytes expected;
    int types = 0;
    auto visit = [&](const auto& value) {
        using C = std::decay_t<decltype(value)>;
        const auto write = [&](Serializer& to) {
            if constexpr (IsArray<C>::value)
                to.WriteArray(&value, TypeOf<C>(), true);
            else
                to.WriteList(&value, TypeOf<C>(), true);
        };
        write(w);
        Serializer fresh = f.Writer();
        write(fresh);
        const Bytes alone = Written(fresh);
        expected.insert(expected.end(), alone.begin(), alone.end());
        ++types;
    };
    for (int round = 0; round < 2; ++round) {
        EachNesting<3>(std::int32_t{-7}, visit);
        EachNesting<3>(std::uint32_t{7}, visit);
        EachNesting<3>(std::int16_t{-2}, visit);
        EachNesting<3>(std::uint16_t{2}, visit);
        EachNesting<3>(std::int64_t{-9}, visit);
        EachNesting<3>(std::uint64_t{9}, visit);
        EachNesting<3>(std::uint8_t{0xAB}, visit);
        EachNesting<3>(1.5f, visit);
        EachNesting<3>(-0.25, visit);
        EachNesting<3>(std::string("ab"), visit);
        EachNesting<3>(EColor::Green, visit);
        EachNesting<3>(true, visit);
    }
    ASSERT_EQ(types, 2 * 12 * 14);
    EXPECT_EQ(Written(w), expected);
}

// Containers of containers: the inner container's type, written between two elements of the
// outer one, may take the place the writer remembers the outer type in; the outer elements after
// it are still written in the outer element's form. Every write equals a fresh writer's.
TEST(BinaryLists, NestedContainersKeepTheirOwnElementForm)
{
    Fixture f;
    const std::vector<std::vector<std::int32_t>> rows{{1, 2}, {}, {3}};
    const std::vector<std::vector<EColor>> colorRows{{EColor::Blue}, {EColor::Red, EColor::Green}};
    const std::vector<std::vector<std::string>> labelRows{{"a"}, {"b", ""}};
    const Sys::Array<std::vector<std::int32_t>> arrayRows{std::vector<std::int32_t>{7}, std::vector<std::int32_t>{8, 9}};
    Sys::Dictionary<std::string, std::vector<Sys::Array<double>>> curves;
    curves.Add("x", {Sys::Array<double>{0.5}, Sys::Array<double>{}});
    curves.Add("y", {Sys::Array<double>{1.5, 2.5}});
    Sys::Dictionary<std::int32_t, std::vector<float>> weights;
    weights.Add(1, {1.0f});
    weights.Add(2, {2.0f, 3.0f});
    std::vector<Bytes> alone;
    Serializer w = f.Writer();
    const auto each = [&](auto&& write) {
        write(rows);
        write(colorRows);
        write(labelRows);
        write(arrayRows);
        write(curves);
        write(weights);
    };
    const auto into = [](Serializer& writer, const auto& value) {
        using C = std::decay_t<decltype(value)>;
        const Sys::TypeInfo& type = TypeOf<C>();
        if (type.Container()->Kind() == Sys::ContainerKind::Array)
            writer.WriteArray(&value, type, true);
        else if (type.Container()->Kind() == Sys::ContainerKind::Dictionary)
            writer.WriteDictionary(&value, type, true);
        else
            writer.WriteList(&value, type, true);
    };
    each([&](const auto& value) {
        Serializer fresh = f.Writer();
        into(fresh, value);
        alone.push_back(Written(fresh));
    });
    for (int round = 0; round < 3; ++round) {
        std::size_t i = 0;
        each([&](const auto& value) {
            w.Reset();
            into(w, value);
            EXPECT_EQ(Written(w), alone[i]) << round << " " << i;
            ++i;
        });
    }
}

TEST(BinaryLists, RoundTripsAndReaderFailures)
{
    Fixture f;
    std::vector<EColor> colors;
    ASSERT_TRUE(ReadInto(f, B({{2, 0, 0, 0}, {0x29}, kEColor, {2, 0, 0, 0}, {1, 0, 0, 0}}), colors));
    EXPECT_EQ(colors, (std::vector<EColor>{EColor::Blue, EColor::Green}));

    // An id the reader's registry does not know fails the read.
    Fixture other;
    other.registry = Tidewell::Binary::TypeRegistry::Create();
    std::vector<EColor> unknown;
    EXPECT_FALSE(ReadInto(other, B({{1, 0, 0, 0}, {0x29}, kEColor, {2, 0, 0, 0}}), unknown));

    // No list at all leaves the destination as it was.
    std::vector<std::int32_t> kept{7};
    EXPECT_TRUE(ReadInto(f, B({{0xFF, 0xFF, 0xFF, 0xFF}}), kept));
    EXPECT_EQ(kept, (std::vector<std::int32_t>{7}));

    // The data must describe the destination's element type, and hold the elements it counts.
    std::vector<std::int32_t> ints;
    EXPECT_THROW(ReadInto(f, B({{1, 0, 0, 0}, {0x0A}, {1, 0, 0, 0}}), ints), Sys::InvalidDataException);
    EXPECT_FALSE(ReadInto(f, B({{2, 0, 0, 0}, {0x09}, {1, 0, 0, 0}}), ints));
    EXPECT_FALSE(ReadInto(f, B({{0xFF, 0xFF, 0xFF, 0x7F}, {0x09}}), ints));

    std::vector<std::vector<std::int32_t>> nested;
    ASSERT_TRUE(ReadInto(f, WriteList(f, std::vector<std::vector<std::int32_t>>{{5, 6}, {}}), nested));
    EXPECT_EQ(nested, (std::vector<std::vector<std::int32_t>>{{5, 6}, {}}));

    std::vector<bool> flags;
    ASSERT_TRUE(ReadInto(f, WriteList(f, std::vector<bool>{true, false, true}), flags));
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));

    // The appending read keeps what the list held.
    std::vector<std::int32_t> more{1};
    const Bytes two = WriteList(f, std::vector<std::int32_t>{2, 3});
    Deserializer r = f.Reader();
    r.Fill(two, 0, static_cast<std::int32_t>(two.size()));
    ASSERT_TRUE(r.ReadListAppend(&more, TypeOf<std::vector<std::int32_t>>(), true));
    EXPECT_EQ(more, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(BinaryLists, PolymorphicElementsCarryTheirOwnDescriptor)
{
    Fixture f;
    f.registry->RegisterComplexType(TypeOf<Hero>());
    auto unit = f.Object<Unit>(3);
    std::vector<Sys::Box> values{Sys::Box::From(std::int32_t{5}), Sys::Box::From(std::string("a")), Sys::Box(),
                                Sys::Box::From(Point{1, 2.0f}), Sys::Box::From(unit), Sys::Box::From(EColor::Green)};
    const Bytes expected = B({{6, 0, 0, 0},
                              {0x01},
                              {0x09, 5, 0, 0, 0},
                              {0x12, 1, 0, 0x61},
                              {0x00, 0x00},
                              {0x02}, kPoint, {0x02, 1, 0, 0, 0, 0x00, 0x40},
                              {0x21}, kUnit, {3, 0, 0, 0},
                              {0x29}, kEColor, {1, 0, 0, 0}});
    EXPECT_EQ(WriteList(f, values, false), expected);

    std::vector<Sys::Box> back;
    ASSERT_TRUE(ReadInto(f, expected, back, false));
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[0].Get<std::int32_t>(), 5);
    EXPECT_EQ(back[1].Get<std::string>(), "a");
    EXPECT_TRUE(back[2].IsNull());
    EXPECT_EQ(back[3].Get<Point>().X, 1);
    EXPECT_EQ(back[3].Get<Point>().Y, 2.0f);
    EXPECT_EQ(back[4].GetShared<Unit>(), unit);
    EXPECT_EQ(back[5].Get<EColor>(), EColor::Green);

    // Without default reference values an empty value is nothing at all.
    EXPECT_EQ(WriteList(f, std::vector<Sys::Box>{Sys::Box()}, false, false), B({{1, 0, 0, 0}, {0x01}, {0x00}}));
}

// Values declared as any object are entries as read, each with its own descriptor, in the
// order written; a repeated key is damaged data here too.
TEST(BinaryDictionaries, PolymorphicValuesAreTheirEntriesAsRead)
{
    Fixture f;
    auto unit = f.Object<Unit>(3);
    using Named = Sys::Dictionary<std::string, Sys::Box>;
    Named named;
    named.Add("count", Sys::Box::From(std::int32_t{5}));
    named.Add("", Sys::Box::From(std::string("text")));
    named.Add("none", Sys::Box());
    named.Add("point", Sys::Box::From(Point{1, 2.0f}));
    named.Add("unit", Sys::Box::From(unit));
    Serializer w = f.Writer();
    w.WriteDictionary(&named, TypeOf<Named>(), true);
    const Bytes written = Written(w);
    // Each value is written as a value of any type alone is, after its key.
    EXPECT_EQ(written, BoxedEntries(f, named));

    Named back;
    ASSERT_TRUE(ReadInto(f, written, back));
    std::vector<std::string> keys;
    for (const auto& [key, value] : back)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "", "none", "point", "unit"}));
    EXPECT_EQ(back["count"].Get<std::int32_t>(), 5);
    EXPECT_EQ(back[""].Get<std::string>(), "text");
    EXPECT_TRUE(back["none"].IsNull());
    EXPECT_EQ(back["point"].Get<Point>().Y, 2.0f);
    EXPECT_EQ(back["unit"].GetShared<Unit>(), unit);

    // String "a" to the number 1, then again to 2: the first alone reads, both do not.
    Named once;
    ASSERT_TRUE(ReadInto(f, B({{1, 0, 0, 0}, {0x12}, {0x01}, {1, 0, 0x61}, {0x09, 1, 0, 0, 0}}), once));
    EXPECT_EQ(once["a"].Get<std::int32_t>(), 1);
    const Bytes twice = B({{2, 0, 0, 0}, {0x12}, {0x01}, {1, 0, 0x61}, {0x09, 1, 0, 0, 0}, {1, 0, 0x61}, {0x09, 2, 0, 0, 0}});
    Named repeated;
    EXPECT_FALSE(ReadInto(f, twice, repeated));
}

// The entry parts a dictionary stores by short forms are the bytes of their general writes, and
// short of room for them the write fails: boxed texts, integers and flags as a value of any type
// alone is written; keys that are records of an asset then numbers as their presence byte (where
// the writer carries one) and their fields.
TEST(BinaryDictionaries, ShortFormsOfEntryPartsAreTheirGeneralWrites)
{
    Fixture f;
    using Named = Sys::Dictionary<std::string, Sys::Box>;
    Named named;
    named.Add("count", Sys::Box::From(std::int32_t{-5}));
    named.Add("mask", Sys::Box::From(std::uint32_t{7}));
    named.Add("on", Sys::Box::From(true));
    named.Add("", Sys::Box::From(std::string()));
    named.Add("word", Sys::Box::From(std::string("text")));
    // Past the lengths copied in words, the last entry at the buffer's end.
    named.Add("long", Sys::Box::From(std::string(40, 'x')));
    for (const bool support : {true, false})
        ExpectEveryRoom(f, support, BoxedEntries(f, named, support), 4,
                        [&](Serializer& w) { w.WriteDictionary(&named, TypeOf<Named>(), true); }, "boxed");

    f.registry->RegisterSimpleType(TypeOf<Ticket8>());
    const std::uint8_t presence = f.registry->GetFieldsByType(TypeOf<Ticket8>())->Presence();
    using Entries = Sys::Dictionary<std::shared_ptr<Ticket8>, std::int32_t>;
    const auto card = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    const std::initializer_list<int> guid = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                             0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const auto entry = [](std::shared_ptr<Card> item, std::int32_t a, std::int32_t b) {
        auto made = Sys::MakeShared<Ticket8>();
        made->Item = std::move(item);
        made->A = a;
        made->B = b;
        return made;
    };
    Entries entries;
    entries.Add(entry(card, 1, -2), 10);
    entries.Add(entry(nullptr, 3, 4), 20);
    for (const bool support : {true, false}) {
        // The count and descriptors as an empty dictionary's, then each key's record and its value.
        Serializer header = f.Writer(support);
        const Entries none;
        header.WriteDictionary(&none, TypeOf<Entries>(), true);
        Bytes expected = Written(header);
        expected[0] = 2;
        const auto add = [&](std::initializer_list<std::initializer_list<int>> groups) {
            const Bytes part = B(groups);
            expected.insert(expected.end(), part.begin(), part.end());
        };
        if (support)
            add({{presence}});
        add({guid, {1, 0, 0, 0}, {0xfe, 0xff, 0xff, 0xff}, {10, 0, 0, 0}});
        if (support)
            add({{presence}});
        add({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}, {20, 0, 0, 0}});
        ExpectEveryRoom(f, support, expected, 4,
                        [&](Serializer& w) { w.WriteDictionary(&entries, TypeOf<Entries>(), true); }, "records");
    }
}

// A record of an asset then numbers held by a strong reference in a dictionary is stored in the
// entry walk itself: its bytes are those of the same records held by weak references, which take
// the general way, with a live asset, a destroyed one and none among them, for 8 and 12 bytes of
// numbers, every room for them and either presence. An instance of a derived class is refused
// either way, not stored as the table's.
TEST(BinaryDictionaries, RecordsHeldStronglyAreTheirWeaklyHeldBytes)
{
    Fixture f;
    RegisterTickets(f);
    const auto live = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    const auto gone = f.Asset(Sys::Guid::Parse("01010101-0202-0303-0405-060708090a0b"));
    gone->Destroy();
    const auto check = [&]<class T, class Plus>() {
        std::vector<std::shared_ptr<T>> held;
        for (const auto& item : {live, std::shared_ptr<Card>(), gone}) {
            auto t = Sys::MakeShared<T>();
            t->Item = item;
            t->A = static_cast<std::int32_t>(held.size()) + 1;
            t->B = -t->A;
            if constexpr (requires { t->C; })
                t->C = 0x01020304 * t->A;
            held.push_back(t);
        }
        Sys::Dictionary<std::int32_t, std::shared_ptr<T>> strong;
        Sys::Dictionary<std::int32_t, std::weak_ptr<T>> weak;
        for (std::size_t i = 0; i < held.size(); ++i) {
            strong.Add(static_cast<std::int32_t>(i) * 10, held[i]);
            weak.Add(static_cast<std::int32_t>(i) * 10, held[i]);
        }
        for (const bool support : {true, false}) {
            Serializer apart = f.Writer(support);
            apart.WriteDictionary(&weak, TypeOf<Sys::Dictionary<std::int32_t, std::weak_ptr<T>>>(), true);
            ExpectEveryRoom(f, support, Written(apart), 4,
                            [&](Serializer& w) {
                                w.WriteDictionary(&strong, TypeOf<Sys::Dictionary<std::int32_t, std::shared_ptr<T>>>(),
                                                  true);
                            },
                            "strong");
        }
        auto derived = Sys::MakeShared<Plus>();
        derived->Item = live;
        derived->A = 7;
        derived->D = 0x0506;
        strong.Add(-1, derived);
        weak.Add(-1, derived);
        for (const bool support : {true, false}) {
            Serializer w = f.Writer(support);
            EXPECT_ANY_THROW(w.WriteDictionary(&weak, TypeOf<Sys::Dictionary<std::int32_t, std::weak_ptr<T>>>(), true));
            w.Reset();
            EXPECT_ANY_THROW(
                w.WriteDictionary(&strong, TypeOf<Sys::Dictionary<std::int32_t, std::shared_ptr<T>>>(), true));
        }
    };
    check.operator()<Ticket8, Ticket8Plus>();
    check.operator()<Ticket12, Ticket12Plus>();
}

TEST(BinaryLists, ValuesWithoutAFormFailAtWriteTime)
{
    Fixture f;
    // A signed byte has no form on either side.
    EXPECT_THROW(WriteList(f, std::vector<Sys::Box>{Sys::Box::From(std::int8_t{1})}), Sys::NotSupportedException);
    std::vector<Sys::Box> back;
    EXPECT_FALSE(ReadInto(f, B({{1, 0, 0, 0}, {0x01}, {0x05, 0x01}}), back));
    // A generic type other than a list would need a descriptor the reader cannot follow.
    Sys::Dictionary<std::int32_t, std::string> map;
    EXPECT_THROW(WriteList(f, std::vector<Sys::Box>{Sys::Box::From(map)}), Sys::NotSupportedException);
    // A single instance that is neither a world object nor a protected number.
    EXPECT_THROW(WriteList(f, std::vector<Plain>{Plain{}}), Sys::Exception);
    // Without default reference values an absent element of a known serializable type has no form:
    // the reader would take the next bytes for its fields.
    f.registry->RegisterSimpleType(TypeOf<Note>());
    EXPECT_THROW(WriteList(f, std::vector<std::shared_ptr<Note>>{nullptr}, true, false), Sys::InvalidOperationException);
    EXPECT_EQ(WriteList(f, std::vector<std::shared_ptr<Note>>{nullptr}), B({{1, 0, 0, 0}, {0x02, 0x1c, 0x2a, 0x69, 0xb6}, {0x00}}));
    // A cycle of serializable objects fails instead of exhausting the stack.
    f.registry->RegisterSimpleType(TypeOf<Chain>());
    auto a = Sys::MakeShared<Chain>();
    a->Next = Sys::MakeShared<Chain>();
    a->Next->Next = a;
    EXPECT_THROW(WriteList(f, std::vector<std::shared_ptr<Chain>>{a}), Sys::InvalidOperationException);
    // The failed write leaves no levels behind: the same writer then writes the broken chain as a
    // fresh one does.
    Serializer w = f.Writer();
    const std::vector<std::shared_ptr<Chain>> chain{a};
    EXPECT_THROW(w.WriteList(&chain, TypeOf<decltype(chain)>(), true), Sys::InvalidOperationException);
    a->Next->Next = nullptr;
    w.Reset();
    w.WriteList(&chain, TypeOf<decltype(chain)>(), true);
    EXPECT_EQ(Written(w), WriteList(f, chain));
}

TEST(BinaryArrays, ObjectsAndProtectedNumbersByValue)
{
    Fixture f;
    auto unit = f.Object<Unit>(7);
    Sys::Array<std::shared_ptr<Unit>> units{unit, nullptr};
    Serializer w = f.Writer();
    w.WriteArray(&units, TypeOf<Sys::Array<std::shared_ptr<Unit>>>(), true);
    const Bytes unitBytes = B({{2, 0, 0, 0}, {0x21}, kUnit, {7, 0, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(Written(w), unitBytes);

    Sys::Array<Platform::Logic::PInt> golds{Platform::Logic::PInt(5)};
    w.Reset();
    w.WriteArray(&golds, TypeOf<Sys::Array<Platform::Logic::PInt>>(), true);
    const Bytes goldBytes = B({{1, 0, 0, 0}, {0x21}, kPInt, {5, 0, 0, 0}});
    EXPECT_EQ(Written(w), goldBytes);

    Sys::Array<std::shared_ptr<Unit>> unitsBack;
    ASSERT_TRUE(ReadInto(f, unitBytes, unitsBack));
    ASSERT_EQ(unitsBack.Length(), 2u);
    EXPECT_EQ(unitsBack[0], unit);
    EXPECT_EQ(unitsBack[1], nullptr);
    Sys::Array<Platform::Logic::PInt> goldsBack;
    ASSERT_TRUE(ReadInto(f, goldBytes, goldsBack));
    EXPECT_EQ(goldsBack[0].Value(), 5);

    // Lists inside an array take the field's precision.
    Sys::Array<std::vector<float>> curves{std::vector<float>{1.0f}};
    w.Reset();
    w.WriteArray(&curves, TypeOf<decltype(curves)>(), false);
    EXPECT_EQ(Written(w), B({{1, 0, 0, 0}, {0x81}, {0x84, 0x07, 0xe4, 0x24}, {1, 0, 0, 0}, {0x0D}, {0x00, 0x3C}}));

    // Arrays of any other single-instance type have no form, on writing and on reading.
    Sys::Array<Plain> plains{Plain{}};
    EXPECT_THROW(w.WriteArray(&plains, TypeOf<Sys::Array<Plain>>(), true), Sys::NotImplementedException);
    // Again once the writer remembers the type, and still before anything is written.
    const std::int32_t before = w.Position();
    EXPECT_THROW(w.WriteArray(&plains, TypeOf<Sys::Array<Plain>>(), true), Sys::NotImplementedException);
    EXPECT_EQ(w.Position(), before);
    f.registry->RegisterBuiltinType(TypeOf<Plain>());
    const std::initializer_list<int> kPlain = {0x2d, 0x3e, 0x82, 0x17};
    Sys::Array<Plain> plainsBack;
    EXPECT_THROW(ReadInto(f, B({{1, 0, 0, 0}, {0x21}, kPlain, {0, 0, 0, 0}}), plainsBack), Sys::NotImplementedException);
}

// A container's count and descriptors go in as one copy of 16 bytes where those fit, else one by
// one: at every room from the bytes' own size to past the copy's, a list, an array and a
// dictionary, empty or not, with descriptors of a code alone and with a type id, are the bytes a
// roomy writer writes; with a byte less they fail.
TEST(BinaryContainers, HeadersNearTheBuffersEndAreWrittenAlike)
{
    Fixture f;
    Sys::Dictionary<EColor, EColor> colors;
    colors.Add(EColor::Blue, EColor::Green);
    Sys::Dictionary<std::int32_t, std::string> names;
    names.Add(1, "a");
    auto check = [&](const auto& value, const Bytes& header) {
        using C = std::decay_t<decltype(value)>;
        const auto write = [&](Serializer& to) {
            const Sys::TypeInfo& type = TypeOf<C>();
            switch (type.Container()->Kind()) {
            case Sys::ContainerKind::Array: to.WriteArray(&value, type, true); break;
            case Sys::ContainerKind::Dictionary: to.WriteDictionary(&value, type, true); break;
            default: to.WriteList(&value, type, true); break;
            }
        };
        Serializer roomy = f.Writer();
        write(roomy);
        const Bytes expected = Written(roomy);
        ASSERT_GE(expected.size(), header.size()) << TypeOf<C>().FullName();
        EXPECT_TRUE(std::equal(header.begin(), header.end(), expected.begin())) << TypeOf<C>().FullName();
        for (std::size_t room = expected.size(); room <= expected.size() + 17; ++room) {
            Serializer w = f.Writer(true, static_cast<std::uint32_t>(room));
            write(w);
            EXPECT_EQ(Written(w), expected) << TypeOf<C>().FullName() << " room " << room;
        }
        // The header alone fits, the elements do not; nor does the header, one byte short of it.
        for (const std::size_t room : {expected.size() - 1, header.size() - 1}) {
            Serializer tight = f.Writer(true, static_cast<std::uint32_t>(room));
            EXPECT_THROW(write(tight), Sys::IndexOutOfRangeException) << TypeOf<C>().FullName() << " room " << room;
        }
    };
    check(std::vector<std::int32_t>{}, B({{0, 0, 0, 0}, {0x09}}));
    check(std::vector<std::int32_t>{-2}, B({{1, 0, 0, 0}, {0x09}}));
    check(std::vector<EColor>{}, B({{0, 0, 0, 0}, {0x29}, kEColor}));
    check(std::vector<EColor>{EColor::Blue, EColor::Green}, B({{2, 0, 0, 0}, {0x29}, kEColor}));
    check(Sys::Array<std::int32_t>{}, B({{0, 0, 0, 0}, {0x09}}));
    check(Sys::Array<EColor>{EColor::Green}, B({{1, 0, 0, 0}, {0x29}, kEColor}));
    check(Sys::Dictionary<std::int32_t, std::string>{}, B({{0, 0, 0, 0}, {0x09}, {0x12}}));
    check(names, B({{1, 0, 0, 0}, {0x09}, {0x12}}));
    check(Sys::Dictionary<EColor, EColor>{}, B({{0, 0, 0, 0}, {0x29}, kEColor, {0x29}, kEColor}));
    check(colors, B({{1, 0, 0, 0}, {0x29}, kEColor, {0x29}, kEColor}));
    // Entries of numbers, ids and GUIDs alone are stored after one check of the room for all of
    // them: where they do not fit, entry by entry up to the buffer's end.
    Sys::Dictionary<std::shared_ptr<Card>, std::int32_t> uses;
    uses.Add(f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff")), 3);
    uses.Add(nullptr, -1);
    check(uses, B({{2, 0, 0, 0}}));
    Sys::Dictionary<std::shared_ptr<Unit>, std::weak_ptr<Unit>> pairs;
    pairs.Add(f.Object<Unit>(7), f.Object<Unit>(9));
    pairs.Add(nullptr, std::weak_ptr<Unit>());
    check(pairs, B({{2, 0, 0, 0}, {0x21}, kUnit, {0x21}, kUnit}));
    // References to world objects are their ids: stored at once where all of them fit, else one by
    // one up to the buffer's end. Strong and weak, in a list and in an array, one absent.
    auto unit = f.Object<Unit>(7);
    auto other = f.Object<Unit>(9);
    check(std::vector<std::shared_ptr<Unit>>{unit, nullptr, other}, B({{3, 0, 0, 0}, {0x21}, kUnit}));
    check(std::vector<std::weak_ptr<Unit>>{other, unit}, B({{2, 0, 0, 0}, {0x21}, kUnit}));
    check(Sys::Array<std::shared_ptr<Unit>>{other}, B({{1, 0, 0, 0}, {0x21}, kUnit}));
    // Assets are their GUIDs the same way, zeros for none and for a destroyed one.
    auto card = f.Asset(Sys::Guid::Parse("33112233-4455-6677-8899-aabbccddeeff"));
    auto gone = f.Asset(Sys::Guid::Parse("44112233-4455-6677-8899-aabbccddeeff"));
    gone->Destroy();
    check(std::vector<std::shared_ptr<Card>>{card, nullptr, gone}, B({{3, 0, 0, 0}}));
    check(Sys::Array<std::shared_ptr<Card>>{gone, card}, B({{2, 0, 0, 0}}));
    // Boxed scalars are their descriptor and value: the descriptor too goes in place only where it
    // fits.
    Sys::Dictionary<std::int32_t, Sys::Box> boxes;
    boxes.Add(1, Sys::Box::From(std::int32_t{5}));
    boxes.Add(2, Sys::Box::From(std::string("text")));
    const Bytes boxHeader = [&] {
        Serializer w = f.Writer();
        w.WriteDictionary(&boxes, TypeOf<decltype(boxes)>(), true);
        const Bytes all = Written(w);
        return Bytes(all.begin(), all.begin() + 6);
    }();
    check(boxes, boxHeader);
    // At every room short of the whole, a box's descriptor or value among them, the write fails.
    Serializer roomy = f.Writer();
    roomy.WriteDictionary(&boxes, TypeOf<decltype(boxes)>(), true);
    for (std::size_t room = boxHeader.size(); room < Written(roomy).size(); ++room) {
        Serializer tight = f.Writer(true, static_cast<std::uint32_t>(room));
        EXPECT_THROW(tight.WriteDictionary(&boxes, TypeOf<decltype(boxes)>(), true), Sys::IndexOutOfRangeException)
            << "room " << room;
    }
}

// What a descriptor comes to from its type alone is worked out once for every writer of the
// process; the id after its code is each writer's own, from its own function, whichever writer met
// the type first and on whatever thread: writers of different ids on threads at once, each writing
// its values a few times, write each its own ids.
TEST(BinaryContainers, EachWriterNamesTypesByItsOwnIdsWhicheverMetThemFirst)
{
    Fixture f;
    const std::vector<EColor> colors{EColor::Blue};
    Sys::Dictionary<EColor, EColor> pairs;
    pairs.Add(EColor::Blue, EColor::Green);
    const auto write = [&](std::uint32_t id) {
        Serializer w(f.registry->FieldsFunc(), [id](const Sys::TypeInfo&) { return id; }, 1 << 10);
        w.WriteList(&colors, TypeOf<std::vector<EColor>>(), true);
        w.WriteDictionary(&pairs, TypeOf<Sys::Dictionary<EColor, EColor>>(), true);
        return Written(w);
    };
    const std::array<std::uint32_t, 4> ids = {0x11223344u, 0x55667788u, 0x99aabbccu, 0xddeeff01u};
    std::array<std::vector<Bytes>, ids.size()> written;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round)
                written[i].push_back(write(ids[i]));
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::uint32_t id = ids[i];
        const std::initializer_list<int> own = {static_cast<int>(id & 0xff), static_cast<int>((id >> 8) & 0xff),
                                                static_cast<int>((id >> 16) & 0xff), static_cast<int>(id >> 24)};
        const Bytes expected = B({{1, 0, 0, 0}, {0x29}, own, {2, 0, 0, 0},
                                  {1, 0, 0, 0}, {0x29}, own, {0x29}, own, {2, 0, 0, 0}, {1, 0, 0, 0}});
        for (const Bytes& bytes : written[i])
            EXPECT_EQ(bytes, expected) << std::hex << id;
        // And again alone, now that every type is known.
        EXPECT_EQ(write(id), expected) << std::hex << id;
    }
}

TEST(BinaryDictionaries, KeyAndValueDescriptorsThenEntries)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    Sys::Dictionary<std::int32_t, std::string> map;
    map.Add(1, "a");
    map.Add(-1, "");
    Serializer w = f.Writer();
    w.WriteDictionary(&map, TypeOf<decltype(map)>(), true);
    const Bytes expected = B({{2, 0, 0, 0}, {0x09}, {0x12}, {1, 0, 0, 0}, {1, 0, 0x61}, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0}});
    EXPECT_EQ(Written(w), expected);
    Sys::Dictionary<std::int32_t, std::string> back;
    ASSERT_TRUE(ReadInto(f, expected, back));
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1], "a");
    EXPECT_EQ(back[-1], "");

    // An entry whose key is an object the reader's world does not hold is dropped and logged.
    auto known = f.Object<Unit>(4);
    using Scores = Sys::Dictionary<std::shared_ptr<Unit>, std::int32_t>;
    const Bytes scores = B({{2, 0, 0, 0}, {0x21}, kUnit, {0x09}, {4, 0, 0, 0}, {10, 0, 0, 0}, {8, 0, 0, 0}, {20, 0, 0, 0}});
    log.Clear();
    Scores read;
    ASSERT_TRUE(ReadInto(f, scores, read));
    EXPECT_EQ(read.Count(), 1);
    EXPECT_EQ(read[known], 10);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, "Object not found (id=8 name='' type='Unit')");
    EXPECT_EQ(lines[1].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[1].content, "Skipped dict item (path=Dictionary`2)");

    // Enumeration keys and number values, each entry its own (the reader reuses one value for
    // every key and every value it reads as a number).
    Sys::Dictionary<EColor, std::int32_t> counts;
    counts.Add(EColor::Blue, 7);
    counts.Add(EColor::Red, -7);
    counts.Add(EColor::Green, 0);
    Serializer cw = f.Writer();
    cw.WriteDictionary(&counts, TypeOf<decltype(counts)>(), true);
    const Bytes countsBytes = Written(cw);
    EXPECT_EQ(Bytes(countsBytes.begin(), countsBytes.begin() + 10), B({{3, 0, 0, 0}, {0x29}, kEColor, {0x09}}));
    Sys::Dictionary<EColor, std::int32_t> countsBack;
    ASSERT_TRUE(ReadInto(f, countsBytes, countsBack));
    EXPECT_EQ(countsBack.Count(), 3);
    EXPECT_EQ(countsBack[EColor::Blue], 7);
    EXPECT_EQ(countsBack[EColor::Red], -7);
    EXPECT_EQ(countsBack[EColor::Green], 0);
    // Cut inside the last value: the read fails.
    Sys::Dictionary<EColor, std::int32_t> cut;
    EXPECT_FALSE(ReadInto(f, Bytes(countsBytes.begin(), countsBytes.end() - 1), cut));

    // A repeated key is damaged data.
    Sys::Dictionary<std::int32_t, std::string> twice;
    EXPECT_FALSE(ReadInto(f, B({{2, 0, 0, 0}, {0x09}, {0x12}, {1, 0, 0, 0}, {0, 0}, {1, 0, 0, 0}, {0, 0}}), twice));
}

namespace {

// A dictionary as the generic value write puts it, entry by entry: what its own write must come to.
template <class M>
Bytes EntriesOneByOne(Fixture& f, const M& map, bool support = true, bool precision = true)
{
    const Sys::ContainerInfo& c = *TypeOf<M>().Container();
    Serializer one = f.Writer(support);
    one.Write(c.Count(&map));
    const TypeInfoCode key = one.WriteElementType(&c.KeyType());
    const TypeInfoCode value = one.WriteElementType(&c.ValueType());
    c.ForEachEntry(&map, [&](const void* k, const void* v) {
        one.WriteBoxed(key, &c.KeyType(), k, precision);
        one.WriteBoxed(value, &c.ValueType(), v, precision);
    });
    return Written(one);
}

// How a read of bytes a case damaged or repeated must end.
enum class Outcome { Read, Refused, Throws };

// Runs `read` and checks that it ends as `outcome` says; true when it read.
template <class Read>
bool EndsAs(Outcome outcome, Read&& read, const char* name)
{
    switch (outcome) {
    case Outcome::Read: {
        const bool done = read();
        EXPECT_TRUE(done) << name;
        return done;
    }
    case Outcome::Refused: EXPECT_FALSE(read()) << name; break;
    case Outcome::Throws: EXPECT_THROW(read(), Sys::InvalidDataException) << name; break;
    }
    return false;
}

} // namespace

// Scalar keys and values are written straight from their storage: the bytes of each one written
// as a value of its declared type, in both precisions, enumerations of either width included.
TEST(BinaryDictionaries, ScalarEntriesAreTheirValuesWrittenOneByOne)
{
    Fixture f;
    const auto check = [&](const auto& map) {
        using M = std::decay_t<decltype(map)>;
        const Sys::TypeInfo& type = TypeOf<M>();
        for (const bool precision : {true, false}) {
            Serializer w = f.Writer();
            w.WriteDictionary(&map, type, precision);
            EXPECT_EQ(Written(w), EntriesOneByOne(f, map, true, precision)) << type.FullName() << " " << precision;
        }
    };
    Sys::Dictionary<EColor, ESmall> colors;
    colors.Add(EColor::Blue, ESmall::Big);
    colors.Add(EColor::Red, ESmall::Zero);
    check(colors);
    Sys::Dictionary<std::int64_t, double> wide;
    wide.Add(-5, 0.25);
    wide.Add(std::int64_t{1} << 40, -1e300);
    check(wide);
    Sys::Dictionary<std::string, bool> flags;
    flags.Add("", true);
    flags.Add("x", false);
    check(flags);
    Sys::Dictionary<std::uint16_t, float> halves;
    halves.Add(65535, 1.5f);
    halves.Add(0, -0.1f);
    check(halves);
    check(Sys::Dictionary<std::int32_t, std::uint32_t>{});
    Sys::Dictionary<std::int32_t, std::uint32_t> words;
    words.Add(-1, 0xFFFFFFFFu);
    words.Add(7, 0);
    check(words);
    Sys::Dictionary<std::string, std::int32_t> named;
    named.Add("", -2);
    named.Add("a longer name", 3);
    check(named);
}

// Keys and values held as themselves that are records of a type with a table, or protected
// numbers, and references to a serializable class, are what the generic value write writes for
// each: the record's presence byte (none without default reference values) and fields, the
// number's plain value, a reference's instance (or none) as a value of its own type. A value of a
// type with neither form, and an instance of a derived class, still fail the write as the value
// write does.
TEST(BinaryDictionaries, RecordsAndProtectedNumbersAreTheirValueWrites)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Point>());
    f.registry->RegisterSimpleType(TypeOf<Note>());
    f.registry->RegisterSimpleType(TypeOf<LongNote>());
    const auto oneByOne = [&](const auto& map, bool support) { return EntriesOneByOne(f, map, support); };
    // The same for values held by reference to a Note: each its instance, or none.
    const auto notesOneByOne = [&](const auto& map, bool support) {
        using M = std::decay_t<decltype(map)>;
        const Sys::ContainerInfo& c = *TypeOf<M>().Container();
        Serializer one = f.Writer(support);
        one.Write(c.Count(&map));
        const TypeInfoCode key = one.WriteElementType(&c.KeyType());
        const TypeInfoCode value = one.WriteElementType(&c.ValueType());
        for (const auto& entry : map) {
            one.WriteBoxed(key, &c.KeyType(), &entry.Key, true);
            std::shared_ptr<Note> held;
            if constexpr (requires { entry.Value.lock(); })
                held = entry.Value.lock();
            else
                held = entry.Value;
            one.WriteBoxed(value, held ? &TypeOf<Note>() : nullptr, held.get(), true);
        }
        return Written(one);
    };
    const auto written = [&](const auto& map, bool support) {
        Serializer w = f.Writer(support);
        w.WriteDictionary(&map, TypeOf<std::decay_t<decltype(map)>>(), true);
        return Written(w);
    };
    Sys::Dictionary<std::int32_t, Point> points;
    points.Add(1, Point{4, 1.0f});
    // The record's bytes pin what both writes come to.
    EXPECT_EQ(written(points, true), B({{1, 0, 0, 0}, {0x09}, {0x02}, kPoint, {1, 0, 0, 0}, {0x02, 4, 0, 0, 0, 0x00, 0x3C}}));
    points.Add(-2, Point{7, 0.5f});
    Sys::Dictionary<std::int32_t, Platform::Logic::PInt> golds;
    golds.Add(3, Platform::Logic::PInt(5));
    golds.Add(4, Platform::Logic::PInt(-1));
    Sys::Dictionary<std::string, Platform::Logic::PFloat> shares;
    shares.Add("a", Platform::Logic::PFloat(1.5f));
    Sys::Dictionary<std::int32_t, Platform::Logic::PLong> totals;
    totals.Add(9, Platform::Logic::PLong(std::int64_t{1} << 40));
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    Sys::Dictionary<std::int32_t, std::shared_ptr<Note>> notes;
    notes.Add(1, note);
    EXPECT_EQ(written(notes, true), B({{1, 0, 0, 0}, {0x09}, {0x02, 0x1c, 0x2a, 0x69, 0xb6}, {1, 0, 0, 0},
                                      {0x02, 2, 0, 0x68, 0x69, 3, 0, 0, 0}}));
    // An absent one amid them, and the same held weakly, one of them let go of.
    notes.Add(2, nullptr);
    notes.Add(3, note);
    Sys::Dictionary<std::int32_t, std::weak_ptr<Note>> weakNotes;
    weakNotes.Add(1, note);
    weakNotes.Add(2, Sys::MakeShared<Note>());
    for (const bool support : {true, false}) {
        EXPECT_EQ(written(points, support), oneByOne(points, support)) << support;
        EXPECT_EQ(written(golds, support), oneByOne(golds, support)) << support;
        EXPECT_EQ(written(shares, support), oneByOne(shares, support)) << support;
        EXPECT_EQ(written(totals, support), oneByOne(totals, support)) << support;
    }
    EXPECT_EQ(written(notes, true), notesOneByOne(notes, true));
    EXPECT_EQ(written(weakNotes, true), notesOneByOne(weakNotes, true));
    // Without default reference values only present ones can be written.
    notes.Remove(2);
    EXPECT_EQ(written(notes, false), notesOneByOne(notes, false));
    notes.Add(4, Sys::MakeShared<LongNote>());
    Serializer derived = f.Writer();
    EXPECT_THROW(derived.WriteDictionary(&notes, TypeOf<decltype(notes)>(), true), Sys::NotSupportedException);
    Sys::Dictionary<std::int32_t, Plain> plains;
    plains.Add(1, Plain{});
    Serializer w = f.Writer();
    EXPECT_THROW(w.WriteDictionary(&plains, TypeOf<decltype(plains)>(), true), Sys::Exception);
    const Plain plain{};
    Serializer one = f.Writer();
    EXPECT_THROW(one.WriteBoxed(one.WriteElementType(&TypeOf<Plain>()), &TypeOf<Plain>(), &plain, true),
                 Sys::Exception);
}

// A dictionary's entries are written alike on either side of the size up to which the writer takes
// their addresses at once, with vacated slots among them and an entry that went in again.
TEST(BinaryDictionaries, EntriesAreWrittenAlikeAtEverySize)
{
    Fixture f;
    const auto oneByOne = [&](const auto& map) { return EntriesOneByOne(f, map); };
    for (const std::int32_t size : {1, 30, 31, 32, 79}) {
        Sys::Dictionary<std::int32_t, std::string> names;
        Sys::Dictionary<std::string, std::int64_t> sizes;
        // Two more than `size`, one of them removed for good and one removed and put back (into its
        // vacated slot): the walks pass a vacated slot.
        for (std::int32_t i = 0; i < size + 2; ++i) {
            names.Add(i * 7 - 3, std::string(static_cast<std::size_t>(i % 5), 'n'));
            sizes.Add("k" + std::to_string(i), std::int64_t{i} << 33);
        }
        names.Remove(4);
        sizes.Remove("k0");
        names.Remove(11);
        names.Add(11, "again");
        ASSERT_EQ(names.Count(), size + 1);
        ASSERT_EQ(sizes.Count(), size + 1);
        Serializer w = f.Writer();
        w.WriteDictionary(&names, TypeOf<decltype(names)>(), true);
        EXPECT_EQ(Written(w), oneByOne(names)) << size;
        Serializer v = f.Writer();
        v.WriteDictionary(&sizes, TypeOf<decltype(sizes)>(), true);
        EXPECT_EQ(Written(v), oneByOne(sizes)) << size;
    }
}

// Asset keys resolve through the reader's assets: an unknown GUID drops its entry with both logs,
// and two keys naming one asset are a repeated key; so is a repeated number key.
TEST(BinaryDictionaries, AssetAndNumberKeysResolveAndRefuseRepeats)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    auto first = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto second = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    auto unknown = Sys::MakeShared<Card>();
    unknown->SetGuid(Sys::Guid::Parse("99999999-4455-6677-8899-aabbccddeeff"));
    auto sameAsFirst = Sys::MakeShared<Card>();
    sameAsFirst->SetGuid(first->Guid());
    using Uses = Sys::Dictionary<std::shared_ptr<Card>, std::int32_t>;
    auto write = [&](const auto& map) {
        Serializer w = f.Writer();
        w.WriteDictionary(&map, TypeOf<std::decay_t<decltype(map)>>(), true);
        return Written(w);
    };

    Uses uses;
    uses.Add(second, 3);
    uses.Add(unknown, 5);
    uses.Add(first, -1);
    log.Clear();
    Uses back;
    ASSERT_TRUE(ReadInto(f, write(uses), back));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Keys().ToVector(), (std::vector<std::shared_ptr<Card>>{second, first}));
    EXPECT_EQ(back[second], 3);
    EXPECT_EQ(back[first], -1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].content, "Resource not found (guid='99999999-4455-6677-8899-aabbccddeeff')");
    EXPECT_EQ(lines[1].content, "Skipped dict item (path=Dictionary`2)");

    Uses twice;
    twice.Add(first, 1);
    twice.Add(sameAsFirst, 2);
    Uses twiceBack;
    EXPECT_FALSE(ReadInto(f, write(twice), twiceBack));

    // The same entry written twice over, by hand: the count says two.
    Sys::Dictionary<EColor, std::int32_t> one;
    one.Add(EColor::Red, 4);
    Bytes repeated = write(one);
    repeated[0] = 2;
    const Bytes entry(repeated.end() - 8, repeated.end()); // the key and value, 4 bytes each
    repeated.insert(repeated.end(), entry.begin(), entry.end());
    Sys::Dictionary<EColor, std::int32_t> repeatedBack;
    EXPECT_FALSE(ReadInto(f, repeated, repeatedBack));
    repeated[0] = 1;
    repeated.resize(repeated.size() - 8);
    ASSERT_TRUE(ReadInto(f, repeated, repeatedBack));
    EXPECT_EQ(repeatedBack[EColor::Red], 4);
}

// One reader reads a dictionary type over and over: each read's descriptors are its own bytes,
// checked as the first read's were, whatever the reader read before (an empty dictionary of the
// type, too).
TEST(BinaryDictionaries, EachReadOfATypeChecksItsOwnDescriptors)
{
    Fixture f;
    using Counts = Sys::Dictionary<EColor, std::int32_t>;
    Counts counts;
    counts.Add(EColor::Red, 4);
    counts.Add(EColor::Blue, -2);
    Serializer w = f.Writer();
    w.WriteDictionary(&counts, TypeOf<Counts>(), true);
    const Bytes good = Written(w);
    ASSERT_EQ(Bytes(good.begin() + 4, good.begin() + 10), B({{0x29}, kEColor, {0x09}}));
    const auto changed = [&](std::size_t at, std::uint8_t byte) {
        Bytes bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    const struct {
        const char* name;
        Bytes second;
        Outcome outcome;
    } cases[] = {
        {"the same bytes", good, Outcome::Read},
        {"a key type id no type has", changed(5, 0x00), Outcome::Refused},
        {"a value of another type", changed(9, 0x12), Outcome::Throws},
        {"cut inside the key descriptor", Bytes(good.begin(), good.begin() + 7), Outcome::Refused},
        {"cut inside the value descriptor", Bytes(good.begin(), good.begin() + 9), Outcome::Refused},
        {"cut after the descriptors", Bytes(good.begin(), good.begin() + 12), Outcome::Refused},
    };
    const auto entries = [](const Counts& read) {
        std::vector<std::pair<EColor, std::int32_t>> all;
        for (const auto& [key, value] : read)
            all.emplace_back(key, value);
        return all;
    };
    const Counts none;
    w.Reset();
    w.WriteDictionary(&none, TypeOf<Counts>(), true);
    const Bytes empty = Written(w);
    ASSERT_EQ(Bytes(empty.begin() + 4, empty.end()), Bytes(good.begin() + 4, good.begin() + 10));
    for (const auto& c : cases) {
        for (const Counts* before : std::initializer_list<const Counts*>{&counts, &none}) {
            Bytes data = before == &none ? empty : good;
            data.insert(data.end(), c.second.begin(), c.second.end());
            Deserializer r = f.Reader(true);
            r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
            Counts first, second;
            ASSERT_TRUE(r.ReadDictionary(&first, TypeOf<Counts>(), true)) << c.name;
            EXPECT_EQ(entries(first), entries(*before)) << c.name;
            if (EndsAs(c.outcome, [&] { return r.ReadDictionary(&second, TypeOf<Counts>(), true); }, c.name)) {
                EXPECT_EQ(entries(second), entries(counts)) << c.name;
                EXPECT_EQ(r.Remaining(), 0) << c.name;
            }
        }
    }
}

// New records read one after another, as a replica reads the objects and events it is sent: an
// empty dictionary of a record read after one whose descriptors its reader knows is checked as
// the first was, byte for byte, and comes out empty as the first did; one naming another value
// type is refused as damaged, and one cut short fails the read.
TEST(BinaryDictionaries, EachNewRecordChecksItsEmptyDictionarysDescriptors)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Spent>());
    const auto written = [&f](std::int32_t times, std::initializer_list<std::pair<EColor, std::int32_t>> counts) {
        Spent spent;
        spent.Times = times;
        for (const auto& [color, count] : counts)
            spent.ByColor.Add(color, count);
        Serializer w = f.Writer();
        w.WriteSerializable(Sys::Box::From(spent), true);
        return Written(w);
    };
    const Bytes first = written(1, {});
    const Bytes empty = written(2, {});
    // The record ends with its dictionary: the count, then the key's and the value's descriptors.
    ASSERT_EQ(Bytes(empty.end() - 10, empty.end()), B({{0, 0, 0, 0, 0x29}, kEColor, {0x09}}));
    const auto changed = [&empty](std::size_t fromEnd, std::uint8_t byte) {
        Bytes bytes = empty;
        bytes[bytes.size() - fromEnd] = byte;
        return bytes;
    };
    const struct {
        const char* name;
        Bytes second;
        Outcome outcome;
        std::vector<std::pair<EColor, std::int32_t>> entries;
    } cases[] = {
        {"empty again", empty, Outcome::Read, {}},
        {"with entries", written(2, {{EColor::Red, 4}, {EColor::Blue, -2}}), Outcome::Read,
         {{EColor::Red, 4}, {EColor::Blue, -2}}},
        {"a value of another type", changed(1, 0x12), Outcome::Throws, {}},
        {"a key type id no type has", changed(5, 0x00), Outcome::Refused, {}},
        {"cut inside the value descriptor", Bytes(empty.begin(), empty.end() - 1), Outcome::Refused, {}},
        {"cut inside the count", Bytes(empty.begin(), empty.end() - 8), Outcome::Refused, {}},
    };
    for (const auto& c : cases) {
        Bytes data = first;
        data.insert(data.end(), c.second.begin(), c.second.end());
        Deserializer r = f.Reader(true);
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        Sys::Box one, two;
        ASSERT_TRUE(r.ReadSerializable(one, &TypeOf<Spent>(), true)) << c.name;
        ASSERT_TRUE(one.Is<Spent>()) << c.name;
        EXPECT_EQ(one.Get<Spent>().ByColor.Count(), 0) << c.name;
        if (!EndsAs(c.outcome, [&] { return r.ReadSerializable(two, &TypeOf<Spent>(), true); }, c.name))
            continue;
        EXPECT_EQ(r.Remaining(), 0) << c.name;
        ASSERT_TRUE(two.Is<Spent>()) << c.name;
        EXPECT_EQ(two.Get<Spent>().Times, 2) << c.name;
        std::vector<std::pair<EColor, std::int32_t>> entries;
        for (const auto& [color, count] : two.Get<Spent>().ByColor)
            entries.emplace_back(color, count);
        EXPECT_EQ(entries, c.entries) << c.name;
    }
}

// Descriptors that differ from the last read's in any one byte, the last of the longest (a key
// and a value that both carry a type id) included, are read and checked as their own.
TEST(BinaryDictionaries, ARepeatedTypeComparesEveryByteOfItsDescriptors)
{
    Fixture f;
    using Shades = Sys::Dictionary<EColor, EColor>;
    Shades shades;
    shades.Add(EColor::Red, EColor::Blue);
    Serializer w = f.Writer();
    w.WriteDictionary(&shades, TypeOf<Shades>(), true);
    const Bytes good = Written(w);
    ASSERT_EQ(Bytes(good.begin() + 4, good.begin() + 14), B({{0x29}, kEColor, {0x29}, kEColor}));
    for (std::size_t at = 4; at < 14; ++at) {
        Bytes data = good;
        data.insert(data.end(), good.begin(), good.end());
        data[good.size() + at] ^= 0x40;
        Deserializer r = f.Reader(true);
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        Shades first, second;
        ASSERT_TRUE(r.ReadDictionary(&first, TypeOf<Shades>(), true)) << at;
        bool read = true;
        try {
            read = r.ReadDictionary(&second, TypeOf<Shades>(), true);
        } catch (const Sys::Exception&) {
            read = false;
        }
        EXPECT_FALSE(read) << "a descriptor changed at byte " << at << " was taken for the last one";
    }
}

namespace {

// Reads of a list or array type after one of the same type, each checking its element descriptor
// as its own whatever the last read named: the same bytes, elements of another type, and, for a
// descriptor that carries a type id (more than one byte), an unknown id and a cut inside it, and
// the same descriptor with no elements after it at the data's end; then the kind's own `extra`
// cases. `write` and `read` are the kind's.
enum class Reread { Read, Refused, Throws };
template <class C>
struct RereadCase {
    const char* name;
    Bytes second;
    Reread outcome;
    C read;
};

template <class C, class Write, class Read>
void CheckRereads(Fixture& f, const C& value, std::size_t descriptorSize, Write write, Read read,
                  std::vector<RereadCase<C>> cases = {})
{
    Serializer w = f.Writer();
    write(w, value);
    const Bytes good = Written(w);
    const auto changed = [&](std::size_t at, std::uint8_t byte) {
        Bytes bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    cases.push_back({"the same bytes", good, Reread::Read, value});
    // Fewer bytes left than a word: the kept descriptor is compared byte by byte.
    Bytes emptyAtEnd{0, 0, 0, 0};
    emptyAtEnd.insert(emptyAtEnd.end(), good.begin() + 4, good.begin() + 4 + static_cast<std::ptrdiff_t>(descriptorSize));
    cases.push_back({"no elements, the data ending with the same descriptor", emptyAtEnd, Reread::Read, {}});
    cases.push_back({"elements of another type", changed(4, 0x12), Reread::Throws, {}});
    if (descriptorSize > 1) {
        cases.push_back({"a type id no type has", changed(4 + descriptorSize - 1, 0x00), Reread::Refused, {}});
        cases.push_back({"cut inside the descriptor",
                         Bytes(good.begin(), good.begin() + 4 + static_cast<std::ptrdiff_t>(descriptorSize) - 1),
                         Reread::Refused, {}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = good;
        data.insert(data.end(), c.second.begin(), c.second.end());
        Deserializer r = f.Reader(true);
        r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
        C first, second;
        ASSERT_TRUE(read(r, first));
        EXPECT_EQ(first, value);
        switch (c.outcome) {
        case Reread::Read:
            ASSERT_TRUE(read(r, second));
            EXPECT_EQ(second, c.read);
            EXPECT_EQ(r.Remaining(), 0);
            break;
        case Reread::Refused: EXPECT_FALSE(read(r, second)); break;
        case Reread::Throws: EXPECT_THROW(read(r, second), Sys::InvalidDataException); break;
        }
    }
}

} // namespace

// One of a single code and one that carries a type id, and for a list also a read that names no
// element type at all.
TEST(BinaryLists, EachReadOfATypeChecksItsOwnDescriptor)
{
    Fixture f;
    const auto check = [&](const auto& list, std::size_t descriptorSize) {
        using List = std::decay_t<decltype(list)>;
        // An empty list of no element type (a count beyond the bytes left is refused first).
        CheckRereads(
            f, list, descriptorSize, [](Serializer& w, const List& l) { w.WriteList(&l, TypeOf<List>(), true); },
            [](Deserializer& r, List& l) { return r.ReadList(&l, TypeOf<List>(), true); },
            {{"no element type", B({{0, 0, 0, 0}, {0x00}}), Reread::Read, {}}});
    };
    check(std::vector<std::int32_t>{7, -1}, 1);
    check(std::vector<EColor>{EColor::Blue, EColor::Green}, 5);
}

TEST(BinaryArrays, EachReadOfATypeChecksItsOwnDescriptor)
{
    Fixture f;
    auto unit = f.Object<Unit>(7);
    const auto check = [&](const auto& array, std::size_t descriptorSize) {
        using Array = std::decay_t<decltype(array)>;
        CheckRereads(
            f, array, descriptorSize, [](Serializer& w, const Array& a) { w.WriteArray(&a, TypeOf<Array>(), true); },
            [](Deserializer& r, Array& a) { return r.ReadArray(&a, TypeOf<Array>(), true); });
    };
    check(Sys::Array<std::int32_t>{4, 5}, 1);
    check(Sys::Array<std::shared_ptr<Unit>>{unit, nullptr}, 5);
}

TEST(BinarySets, ScalarElementsOnly)
{
    Fixture f;
    Sys::HashSet<std::int32_t> ids;
    ids.Add(3);
    ids.Add(1);
    Serializer w = f.Writer();
    w.WriteHashset(&ids, TypeOf<decltype(ids)>(), true);
    const Bytes expected = B({{2, 0, 0, 0}, {0x09}, {3, 0, 0, 0}, {1, 0, 0, 0}});
    EXPECT_EQ(Written(w), expected);
    Sys::HashSet<std::int32_t> back;
    ASSERT_TRUE(ReadInto(f, expected, back));
    EXPECT_EQ(back.Count(), 2);
    EXPECT_TRUE(back.Contains(3));

    // A set of enumerations used to be written as nothing at all: now the write fails, naming it.
    Sys::HashSet<EColor> colors;
    colors.Add(EColor::Red);
    w.Reset();
    try {
        w.WriteHashset(&colors, TypeOf<decltype(colors)>(), true);
        FAIL() << "a set of enumerations was written";
    } catch (const Sys::NotSupportedException& e) {
        EXPECT_NE(std::string(e.what()).find("BinaryTest.EColor"), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.Length(), 0);
    Sys::HashSet<EColor> colorsBack;
    EXPECT_FALSE(ReadInto(f, B({{1, 0, 0, 0}, {0x29}, kEColor, {0, 0, 0, 0}}), colorsBack));
}

TEST(BinarySerializableValues, PresenceByteAndNestedFields)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Nothing>());
    f.registry->RegisterSimpleType(TypeOf<Wide>());
    for (const bool support : {true, false}) {
        Serializer w = f.Writer(support);
        w.WriteSerializable(Sys::Box(), true);
        EXPECT_EQ(Written(w), support ? B({{0x00, 0x00}}) : B({{0x00}}));
        Deserializer r = f.Reader(support);
        r.Fill(w.Data(), 0, w.Length());
        Sys::Box none = Sys::Box::From(std::int32_t{1});
        ASSERT_TRUE(r.ReadSerializable(none, &TypeOf<Point>(), true));
        EXPECT_TRUE(none.IsNull());
        EXPECT_EQ(r.Remaining(), 0);
    }

    // A type without fields, or with a multiple of 256, is still present: its presence byte is
    // nonzero although the count's low 8 bits are 0.
    Serializer w = f.Writer();
    w.WriteSerializable(Sys::Box::From(Nothing{}), true);
    EXPECT_EQ(Written(w), B({{0x02}, kNothing, {0xFF}}));
    Wide wide;
    wide.f00 = 1;
    wide.fff = 2;
    w.WriteSerializable(Sys::Box::From(wide), true);
    Deserializer r = f.Reader();
    r.Fill(w.Data(), 0, w.Length());
    Sys::Box nothing, wideBack;
    ASSERT_TRUE(r.ReadSerializable(nothing, nullptr, true));
    ASSERT_TRUE(r.ReadSerializable(wideBack, nullptr, true));
    EXPECT_TRUE(nothing.Is<Nothing>());
    ASSERT_TRUE(wideBack.Is<Wide>());
    EXPECT_EQ(wideBack.Get<Wide>().f00, 1);
    EXPECT_EQ(wideBack.Get<Wide>().fff, 2);
    EXPECT_EQ(r.Remaining(), 0);

    // A subclass travels with its own type and fields.
    auto note = Sys::MakeShared<LongNote>();
    note->Text = "hi";
    note->Level = 3;
    note->Pages = {1};
    f.registry->RegisterSimpleType(TypeOf<LongNote>());
    w.Reset();
    w.WriteSerializable(Sys::Box::From(note), true);
    r.Fill(w.Data(), 0, w.Length());
    Sys::Box noteBack;
    ASSERT_TRUE(r.ReadSerializable(noteBack, &TypeOf<Note>(), true));
    auto typed = noteBack.GetShared<LongNote>();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Text, "hi");
    EXPECT_EQ(typed->Level, 3);
    EXPECT_EQ(typed->Pages, (std::vector<std::int32_t>{1}));

    // An unregistered serializable type cannot be written.
    Fixture bare;
    bare.registry = Tidewell::Binary::TypeRegistry::Create();
    Serializer unregistered = bare.Writer();
    EXPECT_THROW(unregistered.WriteSerializable(Sys::Box::From(Point{}), true), Sys::Exception);
}

TEST(BinaryReader, CopiesReadTheirOwnBytes)
{
    Fixture f;
    auto original = std::make_unique<Deserializer>(f.Reader());
    const Bytes data = B({{5, 0, 0, 0}, {6, 0, 0, 0}});
    original->FillContent(data, 0, 8);
    std::int32_t v = 0;
    ASSERT_TRUE(original->Read(v));
    Deserializer copy(*original);
    original.reset();
    ASSERT_TRUE(copy.Read(v));
    EXPECT_EQ(v, 6);
}

TEST(BinarySerializableValues, CraftedNestingIsRefused)
{
    Fixture f;
    // Descriptors of plain Object never start a value; a chain of them must not recurse.
    Bytes data = B({{1, 0, 0, 0}, {0x01}});
    data.insert(data.end(), 100000, 0x01);
    std::vector<Sys::Box> back;
    EXPECT_FALSE(ReadInto(f, data, back));
    // Values nested deeper than any real value are refused, not followed down the stack.
    auto chain = [](int levels) {
        Bytes bytes;
        for (int i = 0; i < levels; ++i) {
            const Bytes level = B({{0x02}, {0x28, 0x44, 0xa0, 0xbf}, {0x01}}); // "BinaryTest.Chain", one field
            bytes.insert(bytes.end(), level.begin(), level.end());
        }
        bytes.push_back(0x00);
        bytes.push_back(0x00);
        return bytes;
    };
    f.registry->RegisterSimpleType(TypeOf<Chain>());
    for (const int levels : {200, 300}) {
        const Bytes nested = chain(levels);
        Deserializer r = f.Reader();
        r.Fill(nested, 0, static_cast<std::int32_t>(nested.size()));
        Sys::Box value;
        EXPECT_EQ(r.ReadSerializable(value, nullptr, true), levels < Deserializer::MaxNestingDepth) << levels;
    }
}

TEST(BinarySerializableValues, WritingCountsEveryLevelOfNesting)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Chain>());
    // Each link is a polymorphic value and a serializable value (two levels), and the end of the
    // chain one more: 127 links fit the limit of 256, 128 do not.
    ASSERT_EQ(Serializer::MaxNestingDepth, 256);
    for (const int links : {1, 127, 128}) {
        Serializer w = f.Writer();
        w.EnsureCapacity(4096);
        const auto head = ChainOf(links);
        if (links == 128) {
            EXPECT_THROW(w.WriteSerializable(Sys::Box::From(head), true), Sys::InvalidOperationException);
            continue;
        }
        w.WriteSerializable(Sys::Box::From(head), true);
        Bytes expected;
        for (int i = 0; i < links; ++i) {
            const Bytes level = B({{0x02}, {0x28, 0x44, 0xa0, 0xbf}, {0x01}});
            expected.insert(expected.end(), level.begin(), level.end());
        }
        expected.push_back(0x00); // no type
        expected.push_back(0x00); // no value
        EXPECT_EQ(Written(w), expected) << links;
    }
    // A chain that leads back to itself fails the write instead of the stack.
    auto loop = Sys::MakeShared<Chain>();
    loop->Next = loop;
    Serializer w = f.Writer();
    w.EnsureCapacity(4096);
    EXPECT_THROW(w.WriteSerializable(Sys::Box::From(loop), true), Sys::InvalidOperationException);
    loop->Next.reset();
}

// Every element of a container of references is written as the reference alone would be: the
// object's id (0 for none, for an expired weak reference and for one the writer's filter refuses)
// or the asset's GUID (zeros for none and for a destroyed asset), after the count and descriptor
// of the element type.
TEST(BinaryContainers, ReferenceElementsAreWrittenAsTheReferenceItself)
{
    Fixture f;
    auto unit = f.Object<Unit>(7);
    auto other = f.Object<Unit>(9);
    std::weak_ptr<Unit> expired;
    expired = Tidewell::MakeObject<Unit>(Sys::Blank{});
    auto card = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto destroyed = f.Asset(Sys::Guid::Parse("ffffffff-4455-6677-8899-aabbccddeeff"));
    destroyed->Destroy();
    const Platform::Logic::Resources::Resource* noAsset = nullptr;
    const Tidewell::WorldObject* noObject = nullptr;

    auto writeContainer = [](Serializer& w, const auto& container) {
        const Sys::TypeInfo& type = TypeOf<std::decay_t<decltype(container)>>();
        if (type.Container()->Kind() == Sys::ContainerKind::Array)
            w.WriteArray(&container, type, true);
        else
            w.WriteList(&container, type, true);
    };
    // The container's bytes against the count and descriptor of an empty one of its type followed
    // by what `write` writes for its references one by one; the same again from the same writer,
    // which reads the references of a type it has met in place.
    auto check = [&](const auto& container, std::uint8_t count, auto write, bool refuseOther = false) {
        Serializer w = f.Writer();
        if (refuseOther)
            w.SetReferenceFilter([&](const Tidewell::WorldObject& obj) { return &obj != other.get(); });
        writeContainer(w, std::decay_t<decltype(container)>{});
        Bytes expected = Written(w);
        expected[0] = count;
        w.Reset();
        write(w);
        const Bytes elements = Written(w);
        expected.insert(expected.end(), elements.begin(), elements.end());
        for (int round = 0; round < 2; ++round) {
            w.Reset();
            writeContainer(w, container);
            EXPECT_EQ(Written(w), expected) << TypeOf<std::decay_t<decltype(container)>>().FullName() << " " << round;
        }
    };

    check(std::vector<std::weak_ptr<Unit>>{unit, expired, std::weak_ptr<Unit>()}, 3, [&](Serializer& w) {
        w.Write(unit.get());
        w.Write(noObject);
        w.Write(noObject);
    });
    check(Sys::Array<std::shared_ptr<Unit>>{other, unit}, 2,
          [&](Serializer& w) {
              w.Write(other.get()); // refused by the filter
              w.Write(unit.get());
          },
          true);
    // The same references in the other container and the other way round as to the filter.
    const auto otherThenUnit = [&](Serializer& w) {
        w.Write(other.get());
        w.Write(unit.get());
    };
    check(Sys::Array<std::shared_ptr<Unit>>{other, unit}, 2, otherThenUnit);
    check(std::vector<std::weak_ptr<Unit>>{other, unit}, 2, otherThenUnit, true);
    check(std::vector<std::shared_ptr<Card>>{card, destroyed, nullptr}, 3, [&](Serializer& w) {
        w.Write(card.get());
        w.Write(noAsset);
        w.Write(noAsset);
    });
    check(Sys::Array<std::shared_ptr<Card>>{nullptr, card, destroyed, card}, 4, [&](Serializer& w) {
        w.Write(noAsset);
        w.Write(card.get());
        w.Write(noAsset);
        w.Write(card.get());
    });
    // Live assets alone.
    const auto cardTwice = [&](Serializer& w) {
        w.Write(card.get());
        w.Write(card.get());
    };
    check(Sys::Array<std::shared_ptr<Card>>{card, card}, 2, cardTwice);
    check(std::vector<std::shared_ptr<Card>>{card, card}, 2, cardTwice);

    // A dictionary's keys and values the same way.
    Sys::Dictionary<std::int32_t, std::shared_ptr<Card>> byRank;
    byRank.Add(1, card);
    byRank.Add(2, nullptr);
    Serializer w = f.Writer();
    w.WriteDictionary(&byRank, TypeOf<decltype(byRank)>(), true);
    Serializer one = f.Writer();
    one.Write(std::int32_t{1});
    one.Write(card.get());
    one.Write(std::int32_t{2});
    one.Write(noAsset);
    const Bytes entries = Written(one);
    const Bytes all = Written(w);
    ASSERT_GT(all.size(), entries.size());
    EXPECT_EQ(Bytes(all.end() - static_cast<std::ptrdiff_t>(entries.size()), all.end()), entries);

    // Objects under asset keys, a weak one expired and one the writer's filter refuses.
    Sys::Dictionary<std::shared_ptr<Card>, std::weak_ptr<Unit>> holders;
    holders.Add(card, other);
    holders.Add(destroyed, expired);
    holders.Add(nullptr, unit);
    Serializer hw = f.Writer();
    hw.SetReferenceFilter([&](const Tidewell::WorldObject& obj) { return &obj != other.get(); });
    hw.WriteDictionary(&holders, TypeOf<decltype(holders)>(), true);
    Serializer hone = f.Writer();
    hone.Write(card.get());
    hone.Write(noObject);
    hone.Write(noAsset);
    hone.Write(noObject);
    hone.Write(noAsset);
    hone.Write(unit.get());
    const Bytes held = Written(hone);
    const Bytes allHeld = Written(hw);
    ASSERT_GT(allHeld.size(), held.size());
    EXPECT_EQ(Bytes(allHeld.end() - static_cast<std::ptrdiff_t>(held.size()), allHeld.end()), held);
    // Without a filter the refused object is named, and the expired one is still none.
    Serializer nw = f.Writer();
    nw.WriteDictionary(&holders, TypeOf<decltype(holders)>(), true);
    Serializer none = f.Writer();
    none.Write(card.get());
    none.Write(other.get());
    none.Write(noAsset);
    none.Write(noObject);
    none.Write(noAsset);
    none.Write(unit.get());
    const Bytes named = Written(none);
    const Bytes allNamed = Written(nw);
    ASSERT_GT(allNamed.size(), named.size());
    EXPECT_EQ(Bytes(allNamed.end() - static_cast<std::ptrdiff_t>(named.size()), allNamed.end()), named);
}

// A writer that has met a list or array of references to world objects reads the next ones' ids in
// place: they must be what the references write one by one, leading and inner nones included, and
// for a class whose world object is not at its start.
TEST(BinaryContainers, IdsOfReferenceElementsAreAlikeEveryTimeAWriterMeetsTheirType)
{
    Fixture f;
    f.registry->RegisterComplexType(TypeOf<LaterUnit>());
    auto unit = f.Object<Unit>(7);
    auto other = f.Object<Unit>(9);
    auto later = f.Object<LaterUnit>(0x01020304);
    auto otherLater = f.Object<LaterUnit>(11);
    ASSERT_NE(static_cast<const void*>(static_cast<Tidewell::WorldObject*>(later.get())),
              static_cast<const void*>(later.get()));
    std::weak_ptr<Unit> expired = Tidewell::MakeObject<Unit>(Sys::Blank{});
    const Tidewell::WorldObject* noObject = nullptr;

    const std::vector<std::shared_ptr<Unit>> units{nullptr, unit, nullptr, other};
    const std::vector<std::shared_ptr<LaterUnit>> laters{later, nullptr, otherLater};
    const Sys::Array<std::shared_ptr<LaterUnit>> laterArray{nullptr, otherLater, later};
    const std::vector<std::weak_ptr<Unit>> weak{expired, other, unit};
    Serializer w = f.Writer();
    Bytes expected;
    auto write = [&](const auto& container, const std::vector<const Tidewell::WorldObject*>& objects) {
        using C = std::decay_t<decltype(container)>;
        Serializer one = f.Writer();
        if constexpr (std::is_same_v<C, Sys::Array<std::shared_ptr<LaterUnit>>>) {
            one.WriteArray(&container, TypeOf<C>(), true);
            w.WriteArray(&container, TypeOf<C>(), true);
        } else {
            one.WriteList(&container, TypeOf<C>(), true);
            w.WriteList(&container, TypeOf<C>(), true);
        }
        Bytes alone = Written(one);
        // Its count and descriptor, then the ids one by one.
        alone.resize(alone.size() - 4 * objects.size());
        one.Reset();
        for (const Tidewell::WorldObject* object : objects)
            one.Write(object);
        const Bytes ids = Written(one);
        alone.insert(alone.end(), ids.begin(), ids.end());
        expected.insert(expected.end(), alone.begin(), alone.end());
    };
    for (int round = 0; round < 3; ++round) {
        write(units, {noObject, unit.get(), noObject, other.get()});
        write(laters, {later.get(), noObject, otherLater.get()});
        write(laterArray, {noObject, otherLater.get(), later.get()});
        write(weak, {noObject, other.get(), unit.get()});
    }
    EXPECT_EQ(Written(w), expected);
}

// A writer that has met a dictionary type of ids, GUIDs and numbers alone reads its next
// references in place once each part has shown a target at its stored pointer, and by their calls
// where a part is weak or its world object is not at its class's start: every write, leading and
// inner nones, a destroyed asset and an expired target included, is its count and descriptors
// and then the parts as they write one by one.
TEST(BinaryDictionaries, ReferencePartsAreAlikeEveryTimeAWriterMeetsTheirType)
{
    Fixture f;
    f.registry->RegisterComplexType(TypeOf<LaterUnit>());
    auto unit = f.Object<Unit>(7);
    auto other = f.Object<Unit>(9);
    auto later = f.Object<LaterUnit>(0x01020304);
    ASSERT_NE(static_cast<const void*>(static_cast<Tidewell::WorldObject*>(later.get())),
              static_cast<const void*>(later.get()));
    auto card = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto gone = f.Asset(Sys::Guid::Parse("44112233-4455-6677-8899-aabbccddeeff"));
    gone->Destroy();
    std::weak_ptr<Unit> expired = Tidewell::MakeObject<Unit>(Sys::Blank{});

    using ByNumber = Sys::Dictionary<std::int32_t, std::shared_ptr<Unit>>;
    ByNumber noTargets;
    noTargets.Add(1, nullptr);
    noTargets.Add(2, nullptr);
    ByNumber targets;
    targets.Add(1, nullptr);
    targets.Add(2, unit);
    targets.Add(3, other);
    Sys::Dictionary<std::shared_ptr<LaterUnit>, std::int32_t> laters;
    laters.Add(nullptr, -1);
    laters.Add(later, 5);
    Sys::Dictionary<std::shared_ptr<Card>, std::shared_ptr<Unit>> cards;
    cards.Add(nullptr, other);
    cards.Add(card, unit);
    cards.Add(gone, nullptr);
    Sys::Dictionary<std::shared_ptr<Unit>, std::weak_ptr<Unit>> weak;
    weak.Add(unit, expired);
    weak.Add(other, unit);
    Sys::Dictionary<std::shared_ptr<Unit>, std::shared_ptr<LaterUnit>> mixed;
    mixed.Add(unit, later);
    mixed.Add(other, nullptr);

    const auto partBytes = [&](const auto& part) {
        using P = std::decay_t<decltype(part)>;
        Serializer one = f.Writer();
        if constexpr (std::is_same_v<P, std::shared_ptr<Card>>) {
            const std::vector<P> list{part};
            one.WriteList(&list, TypeOf<std::vector<P>>(), true);
            const Bytes bytes = Written(one);
            return Bytes(bytes.end() - 16, bytes.end());
        } else {
            if constexpr (std::is_same_v<P, std::int32_t>)
                one.Write(part);
            else if constexpr (std::is_same_v<P, std::weak_ptr<Unit>>)
                one.Write(static_cast<const Tidewell::WorldObject*>(part.lock().get()));
            else
                one.Write(static_cast<const Tidewell::WorldObject*>(part.get()));
            return Written(one);
        }
    };
    Serializer w = f.Writer();
    Bytes expected;
    const auto write = [&](const auto& dictionary) {
        using D = std::decay_t<decltype(dictionary)>;
        w.WriteDictionary(&dictionary, TypeOf<D>(), true);
        Serializer header = f.Writer();
        const D none;
        header.WriteDictionary(&none, TypeOf<D>(), true);
        Bytes alone = Written(header);
        alone[0] = static_cast<std::uint8_t>(dictionary.Count());
        for (const auto& [key, value] : dictionary) {
            for (const Bytes& part : {partBytes(key), partBytes(value)})
                alone.insert(alone.end(), part.begin(), part.end());
        }
        expected.insert(expected.end(), alone.begin(), alone.end());
    };
    write(noTargets);
    for (int round = 0; round < 3; ++round) {
        write(targets);
        write(noTargets);
        write(laters);
        write(cards);
        write(weak);
        write(mixed);
    }
    EXPECT_EQ(Written(w), expected);
}

// An element of a serializable type is its presence byte and fields, whether it is held by value
// or by reference; a reference to a subclass has no form as such an element.
TEST(BinaryContainers, SerializableElementsOfTheDeclaredTypeOnly)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Note>());
    f.registry->RegisterSimpleType(TypeOf<LongNote>());
    f.registry->RegisterSimpleType(TypeOf<Point>());
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    const std::initializer_list<int> kNote = {0x1c, 0x2a, 0x69, 0xb6}; // "BinaryTest.Note"
    EXPECT_EQ(WriteList(f, std::vector<std::shared_ptr<Note>>{note, nullptr, note}),
              B({{3, 0, 0, 0}, {0x02}, kNote, {0x02, 2, 0, 0x68, 0x69, 3, 0, 0, 0}, {0x00},
                 {0x02, 2, 0, 0x68, 0x69, 3, 0, 0, 0}}));
    // Each element is written from its own instance.
    auto other = Sys::MakeShared<Note>();
    other->Text = "yo";
    other->Level = 5;
    EXPECT_EQ(WriteList(f, std::vector<std::shared_ptr<Note>>{note, other}),
              B({{2, 0, 0, 0}, {0x02}, kNote, {0x02, 2, 0, 0x68, 0x69, 3, 0, 0, 0},
                 {0x02, 2, 0, 0x79, 0x6f, 5, 0, 0, 0}}));
    EXPECT_EQ(WriteList(f, std::vector<Point>{Point{4, 1.0f}}, false),
              B({{1, 0, 0, 0}, {0x02}, kPoint, {0x02, 4, 0, 0, 0, 0x00, 0x3C}}));

    auto longNote = Sys::MakeShared<LongNote>();
    EXPECT_THROW(WriteList(f, std::vector<std::shared_ptr<Note>>{note, longNote}), Sys::NotSupportedException);
}

// A run of elements of the declared class is broken by absent ones anywhere, one or several in a
// row: each element still has its own form, in order, and without default reference values a
// present element has no presence byte.
TEST(BinaryContainers, SerializableElementsAroundAbsentOnes)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Note>());
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    auto other = Sys::MakeShared<Note>();
    other->Text = "yo";
    other->Level = 5;
    const Bytes noteFields = B({{2, 0, 0x68, 0x69, 3, 0, 0, 0}});
    const Bytes otherFields = B({{2, 0, 0x79, 0x6f, 5, 0, 0, 0}});
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Note>> list;
        bool support;
    };
    const Case cases[] = {
        {"absent first", {nullptr, note, other}, true},
        {"absent last", {note, other, nullptr}, true},
        {"absent in a row", {note, nullptr, nullptr, other}, true},
        {"only absent", {nullptr, nullptr}, true},
        {"no presence bytes", {note, other, note}, false},
    };
    for (const Case& c : cases) {
        Bytes expected = B({{static_cast<int>(c.list.size()), 0, 0, 0}, {0x02, 0x1c, 0x2a, 0x69, 0xb6}});
        for (const auto& element : c.list) {
            if (!element) {
                expected.push_back(0x00);
                continue;
            }
            if (c.support)
                expected.push_back(0x02);
            const Bytes& fields = element == note ? noteFields : otherFields;
            expected.insert(expected.end(), fields.begin(), fields.end());
        }
        EXPECT_EQ(WriteList(f, c.list, true, c.support), expected) << c.name;
        // An array's elements lie side by side as well.
        Sys::Array<std::shared_ptr<Note>> array(c.list.size());
        std::copy(c.list.begin(), c.list.end(), array.begin());
        Serializer w = f.Writer(c.support);
        w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<Note>>>(), true);
        EXPECT_EQ(Written(w), expected) << c.name;
    }
}

// Read back, each present element of a list or array of records held by reference is a new
// instance of exactly the declared class with the fields written (one written twice is read as
// two), and each absent one is empty; a byte short of the end the read fails.
TEST(BinaryContainers, SerializableElementsReadBackAsNewInstances)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Note>());
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    auto other = Sys::MakeShared<Note>();
    other->Text = "yo";
    other->Level = -5;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Note>> list;
        bool support;
    };
    const Case cases[] = {
        {"absent first", {nullptr, note, other}, true},
        {"the same record twice", {note, note}, true},
        {"absent in a row", {note, nullptr, nullptr, other}, true},
        {"only absent", {nullptr, nullptr}, true},
        {"no presence bytes", {note, other, note}, false},
    };
    const auto check = [](const auto& read, const std::vector<std::shared_ptr<Note>>& written, const char* name) {
        ASSERT_EQ(read.size(), written.size()) << name;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!written[i]) {
                EXPECT_EQ(read[i], nullptr) << name << " " << i;
                continue;
            }
            ASSERT_NE(read[i], nullptr) << name << " " << i;
            EXPECT_NE(read[i], written[i]) << name << " " << i;
            EXPECT_EQ(&read[i]->GetType(), &TypeOf<Note>()) << name << " " << i;
            EXPECT_EQ(read[i]->Text, written[i]->Text) << name << " " << i;
            EXPECT_EQ(read[i]->Level, written[i]->Level) << name << " " << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_TRUE(!read[j] || read[j] != read[i]) << name << " " << i;
        }
    };
    for (const Case& c : cases) {
        const Bytes bytes = WriteList(f, c.list, true, c.support);
        std::vector<std::shared_ptr<Note>> list{other};
        ASSERT_TRUE(ReadInto(f, bytes, list, true, c.support)) << c.name;
        check(list, c.list, c.name);
        Sys::Array<std::shared_ptr<Note>> array;
        ASSERT_TRUE(ReadInto(f, bytes, array, true, c.support)) << c.name;
        check(std::vector<std::shared_ptr<Note>>(array.begin(), array.end()), c.list, c.name);
        const Bytes cut(bytes.begin(), bytes.end() - 1);
        std::vector<std::shared_ptr<Note>> shorter;
        EXPECT_FALSE(ReadInto(f, cut, shorter, true, c.support)) << c.name;
    }
}

// Records whose every field has a fixed size are stored with one room check for the run: at every
// room around the bytes' own size, with and without presence bytes, with a reference filter, with
// a run broken by an absent element and with no asset or owner, the bytes are those laid out field
// by field; a byte short of them the write fails.
TEST(BinaryContainers, RecordsOfFixedFieldsAtEveryRoom)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Stamp>());
    const auto card = f.Asset(Sys::Guid(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff));
    const Bytes guid = B({{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}});
    const auto owner = f.Object<Unit>(7);
    const auto holder = f.Object<Unit>(9);
    auto full = Sys::MakeShared<Stamp>();
    full->Item = card;
    full->Owner = owner;
    full->Holder = holder;
    full->Count = 0x01020304;
    full->Level = -2;
    auto bare = Sys::MakeShared<Stamp>();
    bare->Count = 5;
    bare->Holder = owner;
    struct Case {
        const char* name;
        bool support;
        bool filter;
    };
    const Case cases[] = {{"presence bytes", true, false}, {"no presence bytes", false, false}, {"filtered", true, true}};
    for (const Case& c : cases) {
        // Without presence bytes there is no form for an absent element.
        const std::vector<std::shared_ptr<Stamp>> stamps =
            c.support ? std::vector<std::shared_ptr<Stamp>>{full, bare, nullptr, full}
                      : std::vector<std::shared_ptr<Stamp>>{full, bare, full};
        Sys::Array<std::shared_ptr<Stamp>> array(stamps.size());
        std::copy(stamps.begin(), stamps.end(), array.begin());
        const auto fields = [&](const Stamp& s) {
            Bytes out;
            if (c.support)
                out.push_back(0x05);
            const Bytes item = s.Item ? guid : Bytes(16, 0);
            out.insert(out.end(), item.begin(), item.end());
            const auto id = [&](const Tidewell::WorldObject* o) {
                return o && !(c.filter && o == owner.get()) ? static_cast<int>(o->Id()) : 0;
            };
            const Bytes ids = B({{id(s.Owner.get()), 0, 0, 0}, {id(s.Holder.lock().get()), 0, 0, 0}});
            out.insert(out.end(), ids.begin(), ids.end());
            const auto count = static_cast<std::uint32_t>(s.Count);
            const auto level = static_cast<std::uint16_t>(s.Level);
            const Bytes numbers = B({{int(count & 0xFF), int(count >> 8 & 0xFF), int(count >> 16 & 0xFF), int(count >> 24)},
                                     {level & 0xFF, level >> 8}});
            out.insert(out.end(), numbers.begin(), numbers.end());
            return out;
        };
        const auto write = [&](Serializer& w, bool asArray) {
            if (c.filter)
                w.SetReferenceFilter([&](const Tidewell::WorldObject& obj) { return &obj != owner.get(); });
            if (asArray)
                w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<Stamp>>>(), true);
            else
                w.WriteList(&stamps, TypeOf<std::vector<std::shared_ptr<Stamp>>>(), true);
        };
        for (const bool asArray : {false, true}) {
            Serializer roomy = f.Writer(c.support);
            write(roomy, asArray);
            Bytes expected = Written(roomy);
            ASSERT_GE(expected.size(), 9u) << c.name;
            expected.resize(9);
            for (const auto& s : stamps) {
                const Bytes element = s ? fields(*s) : Bytes{0x00};
                expected.insert(expected.end(), element.begin(), element.end());
            }
            EXPECT_EQ(Written(roomy), expected) << c.name << (asArray ? " array" : " list");
            ExpectEveryRoom(
                f, c.support, expected, 2 * fields(*full).size(), [&](Serializer& w) { write(w, asArray); },
                std::string(c.name) + (asArray ? " array" : " list"));
        }
    }
}

// Records held by value whose every field has a fixed size are stored with one room check for the
// run as well: the first write (which makes the table's plan) and the ones after it, at every room
// around the bytes' own size, of a list and of an array, with and without presence bytes, are the
// bytes laid out field by field; a byte short of them the write fails.
TEST(BinaryContainers, RecordValuesOfFixedFieldsAtEveryRoom)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Twin1>());
    const std::vector<Twin1> twins{Twin1{0x01020304}, Twin1{-1}, Twin1{7}};
    Sys::Array<Twin1> array(twins.size());
    std::copy(twins.begin(), twins.end(), array.begin());
    for (const bool support : {true, false}) {
        for (const bool asArray : {false, true}) {
            const auto write = [&](Serializer& w) {
                if (asArray)
                    w.WriteArray(&array, TypeOf<Sys::Array<Twin1>>(), true);
                else
                    w.WriteList(&twins, TypeOf<std::vector<Twin1>>(), true);
            };
            const std::string name = std::string(asArray ? "array" : "list") + (support ? "" : " no presence bytes");
            Serializer roomy = f.Writer(support);
            write(roomy);
            Bytes expected = Written(roomy);
            ASSERT_GE(expected.size(), 9u) << name;
            expected.resize(9);
            for (const Twin1& t : twins) {
                if (support)
                    expected.push_back(0x01);
                const auto a = static_cast<std::uint32_t>(t.A);
                const Bytes bytes = B({{int(a & 0xFF), int(a >> 8 & 0xFF), int(a >> 16 & 0xFF), int(a >> 24)}});
                expected.insert(expected.end(), bytes.begin(), bytes.end());
            }
            EXPECT_EQ(Written(roomy), expected) << name;
            ExpectEveryRoom(f, support, expected, 8, write, name);
        }
    }
}

// A writer that stores the records of a fixed plan from the container's own write learns them from
// the first element with an instance: writes one after the other by one writer (the first with an
// absent first element, then runs broken anywhere or not at all, lists and arrays of one type)
// have the bytes the records' field by field writes have, which a reference filter asks for.
TEST(BinaryContainers, RecordsOfFixedFieldsOfOneWriterAfterAnother)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Stamp>());
    const auto owner = f.Object<Unit>(7);
    auto full = Sys::MakeShared<Stamp>();
    full->Item = f.Asset(Sys::Guid(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff));
    full->Owner = owner;
    full->Holder = owner;
    full->Count = 0x01020304;
    full->Level = -2;
    auto bare = Sys::MakeShared<Stamp>();
    bare->Count = 5;
    const std::vector<std::shared_ptr<Stamp>> writes[] = {
        {nullptr, full}, {full, bare, full}, {bare, nullptr, full}, {full, full, nullptr}, {bare}, {nullptr, nullptr},
    };
    for (const bool support : {true, false}) {
        for (const bool asArray : {false, true}) {
            Serializer planned = f.Writer(support);
            Serializer asked = f.Writer(support);
            asked.SetReferenceFilter([](const Tidewell::WorldObject&) { return true; });
            for (std::size_t i = 0; i < std::size(writes); ++i) {
                std::vector<std::shared_ptr<Stamp>> stamps = writes[i];
                // Without presence bytes there is no form for an absent element.
                if (!support)
                    std::erase(stamps, nullptr);
                Sys::Array<std::shared_ptr<Stamp>> array(stamps.size());
                std::copy(stamps.begin(), stamps.end(), array.begin());
                const auto write = [&](Serializer& w) {
                    w.Reset();
                    if (asArray)
                        w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<Stamp>>>(), true);
                    else
                        w.WriteList(&stamps, TypeOf<std::vector<std::shared_ptr<Stamp>>>(), true);
                    return Written(w);
                };
                const Bytes expected = write(asked);
                ASSERT_GE(expected.size(), 9u + stamps.size());
                EXPECT_EQ(write(planned), expected) << "write " << i << (support ? "" : " no presence bytes")
                                                    << (asArray ? " array" : " list");
            }
        }
    }
}

// Records of an asset and then 4 to 16 bytes of numbers are stored in one piece, without a step per
// field: in lists and arrays, at every room around their bytes, with a live, a destroyed and no
// asset and one whose GUID is still its text (parsed by the write), with and without presence
// bytes, of live assets alone, and of a class whose world object lies past the pointer stored, the
// bytes are those laid out field by field; held by a record, its later writes (which find the
// ticket's plan) are those of its first.
TEST(BinaryContainers, RecordsOfAnAssetAndNumbersInOnePiece)
{
    Fixture f;
    for (const Sys::TypeInfo* type : {&TypeOf<Ticket4>(), &TypeOf<Ticket8>(), &TypeOf<ShiftedTicket8>(),
                                      &TypeOf<Ticket12>(), &TypeOf<Ticket16>(), &TypeOf<Wallet>()})
        f.registry->RegisterSimpleType(*type);
    const auto live = f.Asset(Sys::Guid(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff));
    const Bytes guid = B({{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}});
    const auto gone = f.Asset(Sys::Guid(0x01010101, 0x0202, 0x0303, 4, 5, 6, 7, 8, 9, 10, 11));
    gone->Destroy();
    const auto pending = f.Asset(Sys::Guid(0x10213243, 0x5465, 0x7687, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f));
    const std::string pendingText = pending->GuidStr();
    const Bytes pendingGuid =
        B({{0x43, 0x32, 0x21, 0x10, 0x65, 0x54, 0x87, 0x76, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f}});
    const auto bytesOf = [&](const std::shared_ptr<Card>& item) {
        return item == live ? guid : item == pending ? pendingGuid : Bytes(16, 0);
    };
    const auto put = [](Bytes& out, const auto& value) {
        std::array<std::uint8_t, sizeof(value)> bytes{};
        std::memcpy(bytes.data(), &value, sizeof(value));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    const auto check = [&]<class T>(std::uint8_t presence, const auto& numbers, const auto& fill) {
        std::vector<std::shared_ptr<T>> tickets;
        std::int64_t n = 0x0102030405060708;
        for (const auto& item : {live, std::shared_ptr<Card>(), gone, live, pending}) {
            auto t = Sys::MakeShared<T>();
            t->Item = item;
            fill(*t, n);
            // Wrapping, as the fifth would overflow a signed product.
            n = static_cast<std::int64_t>(1u - 3u * static_cast<std::uint64_t>(n));
            tickets.push_back(t);
        }
        // Also those with a live asset alone, a run the container's write stores whole.
        for (const auto& [support, liveOnly] : {std::pair{true, false}, {false, false}, {true, true}}) {
            std::vector<std::shared_ptr<T>> list;
            for (const auto& t : tickets)
                if (!liveOnly || t->Item == live)
                    list.push_back(t);
            // Without presence bytes there is no form for an absent element.
            if (support && !liveOnly)
                list.insert(list.begin() + 2, nullptr);
            Sys::Array<std::shared_ptr<T>> array(list.size());
            std::copy(list.begin(), list.end(), array.begin());
            for (const bool asArray : {false, true}) {
                const std::string name = std::string(TypeOf<T>().Name()) + (asArray ? " array" : " list") +
                                         (support ? "" : " no presence bytes") + (liveOnly ? " live only" : "");
                const auto writeOnce = [&](Serializer& w) {
                    // Its text again: the GUID it parsed is forgotten.
                    pending->SetGuid(pendingText);
                    if (asArray)
                        w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<T>>>(), true);
                    else
                        w.WriteList(&list, TypeOf<std::vector<std::shared_ptr<T>>>(), true);
                };
                // Twice with one writer: the second write finds what the first learnt in the
                // container's slot, as every dirty check after a world's first does.
                const auto write = [&](Serializer& w) {
                    try {
                        writeOnce(w);
                    } catch (const Sys::IndexOutOfRangeException&) {
                    }
                    w.Reset();
                    writeOnce(w);
                };
                Serializer roomy = f.Writer(support);
                write(roomy);
                Bytes expected = Written(roomy);
                EXPECT_GE(expected.size(), 9u) << name;
                expected.resize(9);
                for (const auto& t : list) {
                    if (!t) {
                        expected.push_back(0x00);
                        continue;
                    }
                    if (support)
                        expected.push_back(presence);
                    const Bytes item = bytesOf(t->Item);
                    expected.insert(expected.end(), item.begin(), item.end());
                    numbers(expected, *t);
                }
                EXPECT_EQ(Written(roomy), expected) << name;
                ExpectEveryRoom(f, support, expected, 40, write, name);
            }
        }
        return tickets;
    };
    const auto first = check.operator()<Ticket4>(
        0x02, [&](Bytes& out, const Ticket4& t) { put(out, t.A); },
        [](Ticket4& t, std::int64_t n) { t.A = static_cast<std::int32_t>(n); });
    const auto twoNumbers = [&]<class T>() {
        check.operator()<T>(
            0x03,
            [&](Bytes& out, const T& t) {
                put(out, t.A);
                put(out, t.B);
            },
            [](T& t, std::int64_t n) {
                t.A = static_cast<std::int32_t>(n);
                t.B = static_cast<std::int32_t>(n >> 32);
            });
    };
    twoNumbers.operator()<Ticket8>();
    twoNumbers.operator()<ShiftedTicket8>();
    check.operator()<Ticket12>(
        0x04,
        [&](Bytes& out, const Ticket12& t) {
            put(out, t.A);
            put(out, t.B);
            put(out, t.C);
        },
        [](Ticket12& t, std::int64_t n) {
            t.A = static_cast<std::int32_t>(n);
            t.B = static_cast<std::int32_t>(n >> 16);
            t.C = static_cast<std::int32_t>(n >> 32);
        });
    const auto second = check.operator()<Ticket16>(
        0x03,
        [&](Bytes& out, const Ticket16& t) {
            put(out, t.A);
            put(out, t.B);
        },
        [](Ticket16& t, std::int64_t n) {
            t.A = n;
            t.B = ~n;
        });
    for (std::size_t i = 0; i < first.size(); ++i) {
        auto wallet = Sys::MakeShared<Wallet>();
        wallet->First = first[i];
        wallet->Second = second[(i + 1) % second.size()];
        Serializer w = f.Writer();
        const auto write = [&] {
            w.Reset();
            w.WriteSerializable(&TypeOf<Wallet>(), wallet.get(), true);
            return Written(w);
        };
        pending->SetGuid(pendingText);
        const Bytes once = write();
        Bytes tail{0x03};
        const Bytes item = bytesOf(wallet->Second->Item);
        tail.insert(tail.end(), item.begin(), item.end());
        put(tail, wallet->Second->A);
        put(tail, wallet->Second->B);
        ASSERT_GE(once.size(), tail.size()) << i;
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), once.end() - static_cast<std::ptrdiff_t>(tail.size()))) << i;
        EXPECT_EQ(write(), once) << i;
        EXPECT_EQ(write(), once) << i;
    }
}

// A run of such records stops at an element it does not store: wherever an absent element, or one
// whose asset is destroyed, stands in a list or an array, the bytes are those of each element
// written alone, one after the other; an element of a derived class is refused, as it is outside a
// run, and not stored as the table's. For entries of 8 and of 12 bytes of numbers.
TEST(BinaryContainers, RecordsOfAnAssetAndNumbersAroundAnotherElement)
{
    Fixture f;
    RegisterTickets(f);
    const auto live = f.Asset(Sys::Guid(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff));
    const auto gone = f.Asset(Sys::Guid(0x01010101, 0x0202, 0x0303, 4, 5, 6, 7, 8, 9, 10, 11));
    gone->Destroy();
    const auto around = [&]<class T, class Plus>() {
        std::vector<std::shared_ptr<T>> tickets;
        for (std::int32_t i = 0; i < 3; ++i) {
            auto t = Sys::MakeShared<T>();
            t->Item = i == 1 ? nullptr : live;
            t->A = i + 1;
            t->B = -i;
            if constexpr (requires { t->C; })
                t->C = 0x01020304 * (i + 1);
            tickets.push_back(t);
        }
        auto derived = Sys::MakeShared<Plus>();
        derived->Item = live;
        derived->A = 7;
        derived->D = 0x0506;
        auto destroyed = Sys::MakeShared<T>();
        destroyed->Item = gone;
        destroyed->A = 9;
        for (const bool support : {true, false}) {
            for (const bool asArray : {false, true}) {
                // Twice with one writer, the second as the first: it finds what the first learnt in
                // the container's slot.
                const auto write = [&](const std::vector<std::shared_ptr<T>>& list) {
                    Serializer w = f.Writer(support);
                    Sys::Array<std::shared_ptr<T>> array(list.size());
                    std::copy(list.begin(), list.end(), array.begin());
                    Bytes first;
                    for (const bool again : {false, true}) {
                        w.Reset();
                        if (asArray)
                            w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<T>>>(), true);
                        else
                            w.WriteList(&list, TypeOf<std::vector<std::shared_ptr<T>>>(), true);
                        if (!again)
                            first = Written(w);
                    }
                    EXPECT_EQ(Written(w), first);
                    return first;
                };
                // Past the count and the element's descriptor.
                const auto elementBytes = [&](const std::vector<std::shared_ptr<T>>& list) {
                    const Bytes bytes = write(list);
                    EXPECT_GE(bytes.size(), 9u);
                    return Bytes(bytes.begin() + std::min<std::ptrdiff_t>(9, std::ssize(bytes)), bytes.end());
                };
                const std::string name = std::string(TypeOf<T>().Name()) + (asArray ? " array" : " list") +
                                         (support ? "" : " no presence bytes");
                for (std::size_t at = 0; at <= tickets.size(); ++at) {
                    const auto with = [&](const std::shared_ptr<T>& other) {
                        std::vector<std::shared_ptr<T>> list = tickets;
                        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), other);
                        return list;
                    };
                    EXPECT_THROW(write(with(derived)), Sys::NotSupportedException) << name << " at " << at;
                    const auto eachAlone = [&](const std::vector<std::shared_ptr<T>>& list) {
                        Bytes expected;
                        for (const auto& t : list) {
                            const Bytes alone = elementBytes({t});
                            expected.insert(expected.end(), alone.begin(), alone.end());
                        }
                        return expected;
                    };
                    const auto withDestroyed = with(destroyed);
                    EXPECT_EQ(elementBytes(withDestroyed), eachAlone(withDestroyed)) << name << " destroyed at " << at;
                    // Without presence bytes there is no form for an absent element.
                    if (!support)
                        continue;
                    const auto withAbsent = with(nullptr);
                    EXPECT_EQ(elementBytes(withAbsent), eachAlone(withAbsent)) << name << " absent at " << at;
                }
            }
        }
    };
    around.operator()<Ticket8, Ticket8Plus>();
    around.operator()<Ticket12, Ticket12Plus>();
}

namespace {

// Offers: a held entry of an asset and numbers first, then fixed fields (a run of two numbers; an
// asset and a number, each its own step; a run of 6 bytes after an entry of a single number).
class Offer : public Sys::Object {
    SYS_OBJECT(Offer)
public:
    Offer() = default;
    explicit Offer(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Ticket12> Ticket;
    std::int32_t Price = 0;
    std::int32_t Paid = 0;
};

class LookOffer : public Sys::Object {
    SYS_OBJECT(LookOffer)
public:
    LookOffer() = default;
    explicit LookOffer(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Ticket4> Ticket;
    std::shared_ptr<Card> Look;
    std::int16_t Gap = 0;
    std::int32_t Price = 0;
};

class ShortOffer : public Sys::Object {
    SYS_OBJECT(ShortOffer)
public:
    ShortOffer() = default;
    explicit ShortOffer(Sys::Blank b) : Object(b) {}
    std::shared_ptr<Ticket4> Ticket;
    std::int32_t Price = 0;
    std::int16_t Count = 0;
};

} // namespace

SYS_DEFINE_TYPE(Offer, "BinaryTest.Offer")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Ticket", &Offer::Ticket);
    t.Field("Price", &Offer::Price);
    t.Field("Paid", &Offer::Paid);
}

SYS_DEFINE_TYPE(LookOffer, "BinaryTest.LookOffer")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Ticket", &LookOffer::Ticket);
    t.Field("Look", &LookOffer::Look);
    t.Field("Gap", &LookOffer::Gap);
    t.Field("Price", &LookOffer::Price);
}

SYS_DEFINE_TYPE(ShortOffer, "BinaryTest.ShortOffer")
{
    t.Module("BinaryTest").Serializable();
    t.Field("Ticket", &ShortOffer::Ticket);
    t.Field("Price", &ShortOffer::Price);
    t.Field("Count", &ShortOffer::Count);
}

// Records of a held entry and then fixed fields, in lists and arrays one after another in one
// writer (each list's held entries of another type than the last list's), are the bytes of each
// element written alone: with a live, a destroyed, an unparsed and no asset in the entry, no entry,
// an entry of a derived class and an absent element among them; at every room up to and past their
// bytes, a writer too short for them fails.
TEST(BinaryContainers, RecordsOfAHeldEntryAndFixedFieldsAreEachWrittenAlone)
{
    Fixture f;
    for (const Sys::TypeInfo* type : {&TypeOf<Offer>(), &TypeOf<LookOffer>(), &TypeOf<ShortOffer>(),
                                      &TypeOf<Ticket4>(), &TypeOf<Ticket12>(), &TypeOf<Ticket12Plus>()})
        f.registry->RegisterSimpleType(*type);
    const auto live = f.Asset(Sys::Guid(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff));
    const auto gone = f.Asset(Sys::Guid(0x01010101, 0x0202, 0x0303, 4, 5, 6, 7, 8, 9, 10, 11));
    gone->Destroy();
    const auto pending = f.Asset(Sys::Guid(0x10213243, 0x5465, 0x7687, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f));
    const std::string pendingText = pending->GuidStr();
    std::int32_t n = 1;
    const auto offer = [&](std::shared_ptr<Ticket12> ticket, std::shared_ptr<Card> item) {
        auto made = Sys::MakeShared<Offer>();
        if (ticket) {
            ticket->Item = std::move(item);
            ticket->A = n;
            ticket->B = -n;
            ticket->C = n * 0x01020304;
        }
        made->Ticket = std::move(ticket);
        made->Price = n * 7;
        made->Paid = -n * 3;
        ++n;
        return made;
    };
    const auto look = [&](std::shared_ptr<Ticket4> ticket, std::shared_ptr<Card> item, std::shared_ptr<Card> seen) {
        auto made = Sys::MakeShared<LookOffer>();
        if (ticket) {
            ticket->Item = std::move(item);
            ticket->A = n;
        }
        made->Ticket = std::move(ticket);
        made->Look = std::move(seen);
        made->Gap = static_cast<std::int16_t>(-n);
        made->Price = n * 0x00030201;
        ++n;
        return made;
    };
    const auto shortOffer = [&](std::shared_ptr<Ticket4> ticket, std::shared_ptr<Card> item) {
        auto made = Sys::MakeShared<ShortOffer>();
        if (ticket) {
            ticket->Item = std::move(item);
            ticket->A = -n * 0x00010203;
        }
        made->Ticket = std::move(ticket);
        made->Price = n * 0x01000101;
        made->Count = static_cast<std::int16_t>(0x0102 * n);
        ++n;
        return made;
    };
    const auto ticket12 = [] { return Sys::MakeShared<Ticket12>(); };
    const auto ticket4 = [] { return Sys::MakeShared<Ticket4>(); };
    // The first element of each makes its table's plan: its entry is there.
    std::vector<std::shared_ptr<Offer>> offers = {
        offer(ticket12(), live),    offer(ticket12(), live),    offer(ticket12(), gone),
        offer(ticket12(), nullptr), offer(ticket12(), pending), offer(nullptr, nullptr),
        offer(ticket12(), live),    offer(Sys::MakeShared<Ticket12Plus>(), live), offer(ticket12(), live),
    };
    std::vector<std::shared_ptr<LookOffer>> looks = {
        look(ticket4(), live, live),  look(ticket4(), gone, nullptr), look(nullptr, nullptr, live),
        look(ticket4(), live, gone),  look(ticket4(), pending, live),
    };
    std::vector<std::shared_ptr<ShortOffer>> shorts = {
        shortOffer(ticket4(), live),    shortOffer(ticket4(), live), shortOffer(ticket4(), gone),
        shortOffer(ticket4(), nullptr), shortOffer(nullptr, nullptr), shortOffer(ticket4(), pending),
        shortOffer(ticket4(), live),
    };
    for (const bool support : {true, false}) {
        // Without presence bytes there is no form for an absent element or entry.
        const auto present = [&](auto list) {
            std::erase_if(list, [](const auto& e) { return !e->Ticket; });
            return list;
        };
        std::vector<std::shared_ptr<Offer>> offerList = support ? offers : present(offers);
        std::vector<std::shared_ptr<LookOffer>> lookList = support ? looks : present(looks);
        std::vector<std::shared_ptr<ShortOffer>> shortList = support ? shorts : present(shorts);
        // An absent element leaves the elements after it to the walk: it comes last but one.
        if (support)
            offerList.insert(offerList.end() - 1, nullptr);
        for (const bool asArray : {false, true}) {
            const std::string name = std::string(asArray ? "array" : "list") + (support ? "" : " no presence bytes");
            const auto writeOne = [&](Serializer& w, const auto& list) {
                using Element = typename std::decay_t<decltype(list)>::value_type;
                if (asArray) {
                    Sys::Array<Element> array(list.size());
                    std::copy(list.begin(), list.end(), array.begin());
                    w.WriteArray(&array, TypeOf<Sys::Array<Element>>(), true);
                } else {
                    w.WriteList(&list, TypeOf<std::vector<Element>>(), true);
                }
            };
            // Each list twice, the other's between: the second time its entries' type is the
            // writer's own already, but not the one it remembers.
            const auto write = [&](Serializer& w) {
                for (int round = 0; round < 2; ++round) {
                    writeOne(w, offerList);
                    writeOne(w, lookList);
                    writeOne(w, shortList);
                }
            };
            const auto alone = [&](const auto& list) {
                Bytes bytes;
                for (std::size_t i = 0; i <= list.size(); ++i) {
                    Serializer w = f.Writer(support);
                    // Its text again: the GUID it parsed is forgotten.
                    pending->SetGuid(pendingText);
                    writeOne(w, i == 0 ? list : std::decay_t<decltype(list)>{list[i - 1]});
                    const Bytes one = Written(w);
                    EXPECT_GE(one.size(), 9u) << name;
                    // The whole list's header, then each element past its own list's header.
                    bytes.insert(bytes.end(), one.begin() + (i == 0 ? 0 : 9), i == 0 ? one.begin() + 9 : one.end());
                }
                return bytes;
            };
            Bytes expected = alone(offerList);
            const Bytes lookBytes = alone(lookList);
            expected.insert(expected.end(), lookBytes.begin(), lookBytes.end());
            const Bytes shortBytes = alone(shortList);
            expected.insert(expected.end(), shortBytes.begin(), shortBytes.end());
            expected.insert(expected.end(), expected.begin(), expected.end());
            for (const auto* type : {&TypeOf<Offer>(), &TypeOf<LookOffer>(), &TypeOf<ShortOffer>()}) {
                const Tidewell::Binary::Detail::WritePlan* plan = f.registry->GetFieldsByType(*type)->Plan();
                ASSERT_TRUE(plan && plan->HeldThenFixedSize != 0) << type->Name();
            }
            for (std::size_t room = 1; room <= expected.size() + 40; ++room) {
                Serializer w = f.Writer(support, static_cast<std::uint32_t>(room));
                pending->SetGuid(pendingText);
                if (room < expected.size()) {
                    EXPECT_THROW(write(w), Sys::IndexOutOfRangeException) << name << " room " << room;
                    continue;
                }
                write(w);
                EXPECT_EQ(Written(w), expected) << name << " room " << room;
            }
        }
    }
}

// A fixed record's numbers that stand alone (none joined with a neighbour) are stored each by its
// own kind's size: every kind's bytes are its value's, little-endian, in the field's place, both at
// the write that makes the plan and at the ones after it, of a list and of an array.
TEST(BinaryContainers, LoneNumbersOfFixedRecordsKeepTheirOwnSizes)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Gauge>());
    const auto u7 = f.Object<Unit>(7);
    const auto u9 = f.Object<Unit>(9);
    auto full = Sys::MakeShared<Gauge>();
    full->Lit = true;
    full->A = u7;
    full->Tier = 0xA5;
    full->Pitch = -2;
    full->C = u9;
    full->Notch = 0xBEEF;
    full->Span = 0x01020304;
    full->Mask = 0xF0E0D0C0u;
    full->Ratio = 1.5f;
    full->Mass = -3;
    full->H = u7;
    full->Seal = 0x1122334455667788ull;
    full->Weight = -0.5;
    full->I = u9;
    auto blank = Sys::MakeShared<Gauge>();
    blank->B = u9;
    const auto fields = [](const Gauge& g) {
        Bytes out{0x13}; // the presence byte: 19 fields
        const auto put = [&](const auto& value) {
            std::array<std::uint8_t, sizeof(value)> bytes{};
            std::memcpy(bytes.data(), &value, sizeof(value));
            out.insert(out.end(), bytes.begin(), bytes.end());
        };
        const auto id = [&](const std::shared_ptr<Unit>& u) { put(u ? u->Id() : std::uint32_t{0}); };
        put(static_cast<std::uint8_t>(g.Lit ? 1 : 0));
        id(g.A);
        put(g.Tier);
        id(g.B);
        put(g.Pitch);
        id(g.C);
        put(g.Notch);
        id(g.D);
        put(g.Span);
        id(g.E);
        put(g.Mask);
        id(g.F);
        put(g.Ratio);
        id(g.G);
        put(g.Mass);
        id(g.H);
        put(g.Seal);
        id(g.I);
        put(g.Weight);
        return out;
    };
    const std::vector<std::shared_ptr<Gauge>> gauges{full, blank, full};
    Sys::Array<std::shared_ptr<Gauge>> array(gauges.size());
    std::copy(gauges.begin(), gauges.end(), array.begin());
    for (const bool asArray : {false, true}) {
        for (const char* write : {"first", "second"}) {
            Serializer w = f.Writer();
            if (asArray)
                w.WriteArray(&array, TypeOf<Sys::Array<std::shared_ptr<Gauge>>>(), true);
            else
                w.WriteList(&gauges, TypeOf<std::vector<std::shared_ptr<Gauge>>>(), true);
            Bytes expected = Written(w);
            ASSERT_GE(expected.size(), 9u) << write;
            expected.resize(9);
            for (const auto& g : gauges) {
                const Bytes element = fields(*g);
                expected.insert(expected.end(), element.begin(), element.end());
            }
            EXPECT_EQ(Written(w), expected) << (asArray ? "array, " : "list, ") << write << " write";
        }
    }
}

// A read against a prior (what the updated place held) gives what the read without one gives,
// with the same log lines, whatever the prior holds: the objects and assets read at the same
// indices, others, more or fewer of them, or nothing; and the prior is left as it was.
TEST(BinaryContainers, ReadsAgainstAPriorGiveWhatPlainReadsGive)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Tally>());
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    auto c = f.Asset(Sys::Guid::Parse("20112233-4455-6677-8899-aabbccddeeff"));
    auto unknown = Sys::MakeShared<Card>();
    unknown->SetGuid(Sys::Guid::Parse("99999999-4455-6677-8899-aabbccddeeff"));
    auto u7 = f.Object<Unit>(7);
    auto u9 = f.Object<Unit>(9);
    auto stray = Tidewell::MakeObject<Unit>(Sys::Blank{});
    stray->SetWorld(11, nullptr); // an id the reader cannot resolve

    Tally sent;
    sent.Total = 5;
    sent.Cards = {a, unknown, b, nullptr, c};
    sent.Units = {u7, stray, u9};
    sent.Uses.Add(b, 1);
    sent.Uses.Add(a, 2);
    sent.Uses.Add(unknown, 3);
    sent.Uses.Add(c, 4);
    sent.Scores.Add(u9, 1);
    sent.Scores.Add(stray, 2);
    sent.Scores.Add(u7, 3);
    Serializer w = f.Writer();
    w.WriteSerializable(Sys::Box::From(sent), true);
    const Bytes bytes = Written(w);

    auto tally = [](std::vector<std::shared_ptr<Card>> cards, std::vector<std::shared_ptr<Unit>> units,
                    std::vector<std::pair<std::shared_ptr<Card>, std::int32_t>> uses,
                    std::vector<std::pair<std::shared_ptr<Unit>, std::int32_t>> scores) {
        Tally t;
        t.Cards = std::move(cards);
        t.Units.assign(units.begin(), units.end());
        for (const auto& [key, value] : uses)
            t.Uses.Add(key, value);
        for (const auto& [key, value] : scores)
            t.Scores.Add(key, value);
        return t;
    };
    const std::vector<std::pair<const char*, Tally>> priors = {
        {"empty", Tally{}},
        {"what is read", tally({a, nullptr, b, nullptr, c}, {u7, nullptr, u9}, {{b, 7}, {a, 2}, {c, 4}}, {{u9, 1}, {u7, 3}})},
        {"shifted", tally({b, a, nullptr}, {u9, u7}, {{a, 1}, {b, 1}}, {{u7, 1}, {u9, 1}})},
        {"longer", tally({a, b, c, a, b, c, a}, {u7, u9, u7, u9}, {{b, 1}, {a, 1}, {c, 1}, {unknown, 1}, {nullptr, 0}},
                         {{u9, 1}, {u7, 1}, {stray, 1}, {nullptr, 1}})},
        {"others", tally({c, c, c, c, c}, {u9, u9, u7}, {{c, 1}}, {{u7, 1}})},
    };
    auto read = [&](Sys::Box& value, const Tally* prior) {
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        log.Clear();
        const bool done = prior ? r.ReadSerializable(value, TypeOf<Tally>(), true, prior)
                                : r.ReadSerializable(value, &TypeOf<Tally>(), true);
        EXPECT_EQ(r.Remaining(), 0);
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            lines.push_back(line.content);
        return std::make_pair(done, lines);
    };
    auto units = [](const Tally& t) {
        std::vector<std::shared_ptr<Unit>> locked;
        for (const auto& unit : t.Units)
            locked.push_back(unit.lock());
        return locked;
    };

    Sys::Box plain;
    const auto plainRead = read(plain, nullptr);
    ASSERT_TRUE(plainRead.first);
    ASSERT_EQ(plainRead.second.size(), 6u); // the unknown asset twice, the stray id twice, two skips
    const Tally& expected = plain.Get<Tally>();
    EXPECT_EQ(expected.Cards, (std::vector<std::shared_ptr<Card>>{a, nullptr, b, nullptr, c}));
    for (const auto& [name, prior] : priors) {
        const Tally before = prior;
        Sys::Box value;
        const auto withPrior = read(value, &prior);
        ASSERT_TRUE(withPrior.first) << name;
        EXPECT_EQ(withPrior.second, plainRead.second) << name;
        ASSERT_TRUE(value.Is<Tally>()) << name;
        const Tally& got = value.Get<Tally>();
        EXPECT_EQ(got.Total, 5) << name;
        EXPECT_EQ(got.Cards, expected.Cards) << name;
        EXPECT_EQ(units(got), units(expected)) << name;
        EXPECT_EQ(got.Uses.Keys().ToVector(), expected.Uses.Keys().ToVector()) << name;
        EXPECT_EQ(got.Uses.Values().ToVector(), expected.Uses.Values().ToVector()) << name;
        EXPECT_EQ(got.Scores.Keys().ToVector(), expected.Scores.Keys().ToVector()) << name;
        EXPECT_EQ(got.Scores.Values().ToVector(), expected.Scores.Values().ToVector()) << name;
        // The prior is only looked at.
        EXPECT_EQ(prior.Cards, before.Cards) << name;
        EXPECT_EQ(prior.Uses.Keys().ToVector(), before.Uses.Keys().ToVector()) << name;
    }

    // A record read into one of its type whose containers were emptied (the room of one read
    // before) is the same record.
    Tally emptied = priors[3].second;
    emptied.Total = 99;
    emptied.Cards.clear();
    emptied.Units.clear();
    emptied.Uses.Clear();
    emptied.Scores.Clear();
    Sys::Box into = Sys::Box::From(std::move(emptied));
    const auto intoRead = read(into, &priors[1].second);
    ASSERT_TRUE(intoRead.first);
    EXPECT_EQ(intoRead.second, plainRead.second);
    ASSERT_TRUE(into.Is<Tally>());
    EXPECT_EQ(into.Get<Tally>().Total, 5);
    EXPECT_EQ(into.Get<Tally>().Cards, expected.Cards);
    EXPECT_EQ(units(into.Get<Tally>()), units(expected));
    EXPECT_EQ(into.Get<Tally>().Uses.Keys().ToVector(), expected.Uses.Keys().ToVector());
    EXPECT_EQ(into.Get<Tally>().Scores.Values().ToVector(), expected.Scores.Values().ToVector());

    // The list and dictionary reads on their own, and a repeated key still refused against a
    // prior holding it.
    const Tally& same = priors[1].second;
    Serializer lists = f.Writer();
    lists.WriteList(&sent.Cards, TypeOf<decltype(sent.Cards)>(), true);
    lists.WriteDictionary(&sent.Uses, TypeOf<decltype(sent.Uses)>(), true);
    Deserializer r = f.Reader();
    r.Fill(lists.Data(), 0, lists.Length());
    std::vector<std::shared_ptr<Card>> cards{b};
    decltype(sent.Uses) uses;
    uses.Add(c, 1);
    ASSERT_TRUE(r.ReadList(&cards, TypeOf<decltype(cards)>(), true, &same.Cards));
    ASSERT_TRUE(r.ReadDictionary(&uses, TypeOf<decltype(uses)>(), true, &same.Uses));
    EXPECT_EQ(cards, expected.Cards);
    EXPECT_EQ(uses.Keys().ToVector(), expected.Uses.Keys().ToVector());
    EXPECT_EQ(uses.Values().ToVector(), expected.Uses.Values().ToVector());

    // A dictionary naming one asset twice is refused, whatever prior it is read against.
    const auto refused = [&f](const decltype(sent.Uses)& twice, const Tally& prior) {
        Serializer writer = f.Writer();
        writer.WriteDictionary(&twice, TypeOf<decltype(twice)>(), true);
        Deserializer again = f.Reader();
        again.Fill(writer.Data(), 0, writer.Length());
        decltype(sent.Uses) back;
        return !again.ReadDictionary(&back, TypeOf<decltype(back)>(), true, &prior.Uses);
    };
    auto sameAsA = Sys::MakeShared<Card>();
    sameAsA->SetGuid(a->Guid());
    decltype(sent.Uses) twice;
    twice.Add(a, 1);
    twice.Add(sameAsA, 2);
    for (const Tally* prior : {&same, &priors[0].second})
        EXPECT_TRUE(refused(twice, *prior));
    // The repeat the other way round: a key that is not the prior's at its index, then the
    // prior's own key at the next index naming the same asset ("shifted" holds a, b).
    auto sameAsB = Sys::MakeShared<Card>();
    sameAsB->SetGuid(b->Guid());
    decltype(sent.Uses) late;
    late.Add(sameAsB, 1);
    late.Add(b, 2);
    EXPECT_TRUE(refused(late, priors[2].second));
}

// An asset the prior holds at the index read stands for the read only when it is alive and its
// GUID is the one read, byte for byte; otherwise the read is the resolver's answer, in a list as
// in a dictionary's keys. A GUID cut short fails the read either way.
TEST(BinaryContainers, APriorAssetStandsForItsOwnGuidOnly)
{
    Fixture f;
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto withForm = [](std::array<std::uint8_t, 16> form, std::size_t flip) {
        if (flip < form.size())
            form[flip] ^= 0x01;
        auto card = Sys::MakeShared<Card>();
        card->SetGuid(Sys::Guid(form));
        return card;
    };
    const auto formOfA = a->Guid().ToByteArray();
    auto destroyedTwin = withForm(formOfA, 16);
    destroyedTwin->Destroy();
    auto empty = Sys::MakeShared<Card>();
    empty->SetGuid(Sys::Guid());
    using Cards = std::vector<std::shared_ptr<Card>>;
    using Uses = Sys::Dictionary<std::shared_ptr<Card>, std::int32_t>;
    const std::vector<std::tuple<const char*, std::shared_ptr<Card>, std::shared_ptr<Card>, std::shared_ptr<Card>>>
        cases = {
            // name, sent, held at the same index, read
            {"the same asset", a, a, a},
            {"a destroyed asset of that GUID", a, destroyedTwin, a},
            {"first byte apart", a, withForm(formOfA, 0), a},
            {"last byte apart", a, withForm(formOfA, 15), a},
            {"both empty", nullptr, empty, nullptr},
        };
    for (const auto& [name, sent, held, expected] : cases) {
        Cards list{sent};
        Uses uses;
        uses.Add(sent ? sent : a, 3);
        Serializer listWriter = f.Writer();
        listWriter.WriteList(&list, TypeOf<Cards>(), true);
        const auto listLength = static_cast<std::int32_t>(listWriter.Length());
        Serializer w = f.Writer();
        w.WriteList(&list, TypeOf<Cards>(), true);
        w.WriteDictionary(&uses, TypeOf<Uses>(), true);
        const Bytes bytes = Written(w);
        const Cards priorList{held};
        Uses priorUses;
        priorUses.Add(held, 1);
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
            Deserializer r = f.Reader();
            Cards gotList;
            // Cut: the list's GUID lacks its last byte.
            const auto length = cut ? listLength - 1 : static_cast<std::int32_t>(bytes.size());
            r.Fill(bytes, 0, length);
            const bool listRead = r.ReadList(&gotList, TypeOf<Cards>(), true, &priorList);
            if (cut) {
                EXPECT_FALSE(listRead) << name;
                continue;
            }
            ASSERT_TRUE(listRead) << name;
            EXPECT_EQ(gotList, Cards{expected}) << name;
            Uses gotUses;
            ASSERT_TRUE(r.ReadDictionary(&gotUses, TypeOf<Uses>(), true, &priorUses)) << name;
            EXPECT_EQ(gotUses.Keys().ToVector(), Cards{sent ? sent : a}) << name;
            EXPECT_EQ(r.Remaining(), 0) << name;
        }
    }
}

// Counts by asset read against a prior that holds the keys read, in their order (a record's
// counts read again at its next update), give what the plain read gives: its keys, order and
// values, each key found, and the same slots taken by later changes. So do priors holding only
// the first keys read, keys that differ at an index, more keys than are read, or a vacated slot;
// a read cut short fails alike, and the prior is only looked at.
TEST(BinaryContainers, CountsReadAgainstThePriorsOwnKeysAreWhatIsRead)
{
    Fixture f;
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    auto c = f.Asset(Sys::Guid::Parse("20112233-4455-6677-8899-aabbccddeeff"));
    auto d = f.Asset(Sys::Guid::Parse("30112233-4455-6677-8899-aabbccddeeff"));
    auto e = f.Asset(Sys::Guid::Parse("40112233-4455-6677-8899-aabbccddeeff"));
    using Uses = Sys::Dictionary<std::shared_ptr<Card>, std::int32_t>;
    using Entries = std::vector<std::pair<std::shared_ptr<Card>, std::int32_t>>;
    auto uses = [](const Entries& entries) {
        Uses u;
        for (const auto& [key, value] : entries)
            u.Add(key, value);
        return u;
    };
    Uses vacated = uses({{b, 1}, {d, 1}, {a, 1}, {c, 1}});
    vacated.Remove(d);
    const std::vector<std::tuple<const char*, Entries, Uses>> cases = {
        // name, sent, prior
        {"the prior's keys", {{b, 4}, {a, -7}, {c, 0}}, uses({{b, 1}, {a, 2}, {c, 3}})},
        {"the prior's keys, then more", {{b, 4}, {a, 5}, {d, 6}, {c, 7}}, uses({{b, 1}, {a, 2}})},
        {"one key, the prior's", {{c, 9}}, uses({{c, 9}})},
        {"the last key another", {{b, 4}, {a, 5}, {d, 6}}, uses({{b, 1}, {a, 2}, {c, 3}})},
        {"the first key another", {{a, 4}, {b, 5}}, uses({{b, 1}, {a, 2}})},
        {"fewer than the prior's", {{b, 4}}, uses({{b, 1}, {a, 2}})},
        {"a vacated slot in the prior", {{b, 4}, {a, 5}, {c, 6}}, vacated},
    };
    const auto cardsOf = [](const Uses& u) { return u.Keys().ToVector(); };
    for (const auto& [name, sent, prior] : cases) {
        const Uses written = uses(sent);
        Serializer w = f.Writer();
        w.WriteDictionary(&written, TypeOf<Uses>(), true);
        w.Write(std::int32_t{77}); // what follows the dictionary
        const Bytes bytes = Written(w);
        const auto priorKeys = cardsOf(prior);
        const auto priorValues = prior.Values().ToVector();
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
            // A cut of 1 leaves the word after the dictionary short; one of 5 leaves out that word
            // and the last value's last byte.
            const auto length = static_cast<std::int32_t>(bytes.size() - cut);
            Uses plain;
            Uses against;
            // Each read into a dictionary that held entries before (a kept record's, emptied).
            for (Uses* into : {&plain, &against}) {
                into->Add(d, 99);
                into->Clear();
            }
            Deserializer plainReader = f.Reader();
            plainReader.Fill(bytes, 0, length);
            Deserializer reader = f.Reader();
            reader.Fill(bytes, 0, length);
            // The same reader reads twice: its room for the prior's entries is used again.
            for (int round = 0; round < 2; ++round) {
                const bool plainRead = plainReader.ReadDictionary(&plain, TypeOf<Uses>(), true);
                const bool read = reader.ReadDictionary(&against, TypeOf<Uses>(), true, &prior);
                EXPECT_EQ(read, plainRead) << name << " cut " << cut;
                EXPECT_EQ(read, cut < 5) << name << " cut " << cut;
                EXPECT_EQ(cardsOf(prior), priorKeys) << name;
                EXPECT_EQ(prior.Values().ToVector(), priorValues) << name;
                if (!read)
                    break;
                EXPECT_EQ(cardsOf(against), cardsOf(plain)) << name;
                EXPECT_EQ(against.Values().ToVector(), plain.Values().ToVector()) << name;
                EXPECT_EQ(against.Values().ToVector(), written.Values().ToVector()) << name;
                for (const auto& [key, value] : sent)
                    EXPECT_EQ(against.GetValueOrDefault(key, -100), value) << name;
                EXPECT_EQ(reader.Position(), plainReader.Position()) << name;
                std::int32_t after = 0;
                EXPECT_EQ(reader.Read(after), cut == 0) << name;
                EXPECT_EQ(after, cut == 0 ? 77 : 0) << name;
                reader.Fill(bytes, 0, length);
                plainReader.Fill(bytes, 0, length);
                if (round == 0) {
                    for (Uses* into : {&plain, &against})
                        into->Clear();
                }
            }
            if (cut != 0)
                continue;
            for (Uses* into : {&plain, &against}) {
                EXPECT_FALSE(into->TryAdd(sent.back().first, 0)) << name;
                into->Remove(sent.front().first);
                into->Add(sent.front().first, 50);
                EXPECT_TRUE(into->TryAdd(e, 51)) << name;
            }
            EXPECT_EQ(cardsOf(against), cardsOf(plain)) << name;
            EXPECT_EQ(against.Values().ToVector(), plain.Values().ToVector()) << name;
        }
    }
}

// A record read again into its emptied room against the record it replaces (as a replica reads a
// record's updates): counts by asset that are the prior's keys in its order with its counts leave
// the prior in place and the read's own dictionary empty; while the reader logs its writes, the
// prior's keys with other counts go into the prior's entries, logged for the caller to put back;
// anything else is read as a plain read gives it. The same reader reads every case twice, as
// the dictionary's type is known after its first read. Data cut anywhere fails the read, and once
// its log is put back the prior is as it was.
TEST(BinaryContainers, RecordCountsByAssetReadAgainstThePriorsEntries)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Tally>());
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    auto c = f.Asset(Sys::Guid::Parse("20112233-4455-6677-8899-aabbccddeeff"));
    using Entries = std::vector<std::pair<std::shared_ptr<Card>, std::int32_t>>;
    const auto entriesOf = [](const Tally& t) {
        Entries entries;
        for (const auto& [key, value] : t.Uses)
            entries.emplace_back(key, value);
        return entries;
    };
    const auto tally = [&a](const Entries& uses) {
        Tally t;
        t.Total = 3;
        t.Cards = {a};
        for (const auto& [key, value] : uses)
            t.Uses.Add(key, value);
        return t;
    };
    constexpr std::uint64_t usesBit = std::uint64_t{1} << 3; // Total, Cards, Units, then Uses
    const Entries held = {{a, 1}, {b, 2}};
    struct Case {
        const char* name;
        Entries sent;
        bool logged;
        bool left;
    };
    const std::vector<Case> cases = {
        {"the prior's", held, false, true},
        {"the prior's, logged", held, true, true},
        {"other counts", {{a, 1}, {b, 5}}, false, false},
        {"other counts, logged", {{a, 4}, {b, 5}}, true, true},
        {"the first count other, logged", {{a, 4}, {b, 2}}, true, true},
        {"another key", {{a, 1}, {c, 2}}, true, false},
        {"another order", {{b, 2}, {a, 1}}, true, false},
        {"one more", {{a, 1}, {b, 2}, {c, 3}}, true, false},
        {"one fewer", {{a, 1}}, true, false},
        {"none", {}, true, false},
    };
    for (const Case& test : cases) {
        Tally prior = tally(held);
        Serializer w = f.Writer();
        w.WriteSerializable(Sys::Box::From(tally(test.sent)), true);
        const Bytes bytes = Written(w);
        Deserializer reader = f.Reader();
        std::vector<Deserializer::PriorWrite> log;
        if (test.logged)
            reader.KeepPriorWrites(&log);
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            for (int round = 0; round < 2; ++round) {
                Tally emptied = tally(held);
                emptied.Cards.clear();
                emptied.Uses.Clear();
                Sys::Box into = Sys::Box::From(std::move(emptied));
                reader.Fill(bytes, 0, static_cast<std::int32_t>(length));
                std::uint64_t left = 0;
                const bool read = reader.ReadSerializable(into, TypeOf<Tally>(), true, &prior, &left);
                const std::string name = std::string(test.name) + " length " + std::to_string(length);
                if (length < bytes.size()) {
                    EXPECT_FALSE(read) << name;
                    Deserializer::PutBack(log, 0);
                    EXPECT_EQ(entriesOf(prior), held) << name;
                    continue;
                }
                ASSERT_TRUE(read) << name;
                EXPECT_EQ(reader.Remaining(), 0) << name;
                EXPECT_EQ((left & usesBit) != 0, test.left) << name << " round " << round;
                const Tally& got = into.Get<Tally>();
                EXPECT_EQ(got.Total, 3) << name;
                if (test.left) {
                    EXPECT_EQ(got.Uses.Count(), 0) << name;
                    EXPECT_EQ(entriesOf(prior), test.sent) << name;
                } else {
                    EXPECT_EQ(entriesOf(got), test.sent) << name;
                    EXPECT_EQ(entriesOf(prior), held) << name;
                }
                Deserializer::PutBack(log, 0);
                EXPECT_EQ(entriesOf(prior), held) << name;
            }
        }
    }
}

// The same for a record's lists: an empty list against an empty prior, or the prior's assets in
// its order, leave the prior in place and the read's own list empty; an empty list against a
// prior that holds something, or anything against an empty prior, is read. Data cut anywhere
// fails the read.
TEST(BinaryContainers, RecordListsReadAgainstThePriorsLeaveOnlyWhatRepeats)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Tally>());
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto u7 = f.Object<Unit>(7);
    using Cards = std::vector<std::shared_ptr<Card>>;
    using Units = std::vector<std::shared_ptr<Unit>>;
    const auto tally = [](const Cards& cards, const Units& units) {
        Tally t;
        t.Total = 3;
        t.Cards = cards;
        t.Units.assign(units.begin(), units.end());
        return t;
    };
    const auto unitsOf = [](const Tally& t) {
        Units locked;
        for (const auto& unit : t.Units)
            locked.push_back(unit.lock());
        return locked;
    };
    constexpr std::uint64_t cardsBit = std::uint64_t{1} << 1, unitsBit = std::uint64_t{1} << 2;
    struct Case {
        const char* name;
        Cards sentCards, heldCards;
        Units sentUnits, heldUnits;
        bool cardsLeft, unitsLeft;
    };
    const std::vector<Case> cases = {
        {"both empty", {}, {}, {}, {}, true, true},
        {"the prior's assets", {a}, {a}, {}, {}, true, true},
        {"emptied", {}, {a}, {}, {u7}, false, false},
        {"filled", {a}, {}, {u7}, {}, false, false},
        {"the prior's unit", {}, {}, {u7}, {u7}, true, false},
    };
    for (const Case& test : cases) {
        const Tally prior = tally(test.heldCards, test.heldUnits);
        Serializer w = f.Writer();
        w.WriteSerializable(Sys::Box::From(tally(test.sentCards, test.sentUnits)), true);
        const Bytes bytes = Written(w);
        Deserializer reader = f.Reader();
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            // Twice: the second read finds the lists' descriptors known.
            for (int round = 0; round < 2; ++round) {
                Sys::Box into = Sys::Box::From(tally({}, {}));
                reader.Fill(bytes, 0, static_cast<std::int32_t>(length));
                std::uint64_t left = 0;
                const bool read = reader.ReadSerializable(into, TypeOf<Tally>(), true, &prior, &left);
                const std::string name = std::string(test.name) + " length " + std::to_string(length);
                if (length < bytes.size()) {
                    EXPECT_FALSE(read) << name;
                    continue;
                }
                ASSERT_TRUE(read) << name;
                EXPECT_EQ(reader.Remaining(), 0) << name;
                EXPECT_EQ((left & cardsBit) != 0, test.cardsLeft) << name << " round " << round;
                EXPECT_EQ((left & unitsBit) != 0, test.unitsLeft) << name << " round " << round;
                const Tally& got = into.Get<Tally>();
                EXPECT_EQ(got.Total, 3) << name;
                EXPECT_EQ(got.Cards, test.cardsLeft ? Cards{} : test.sentCards) << name;
                EXPECT_EQ(unitsOf(got), test.unitsLeft ? Units{} : test.sentUnits) << name;
                EXPECT_EQ(prior.Cards, test.heldCards) << name;
            }
        }
    }
}

// A prior list's assets stand for the read one by one, whichever of its entries holds none: the
// first asset held after an empty entry is found as the read at its index, and so are the rest.
TEST(BinaryContainers, APriorListWithEmptyEntriesStandsForTheAssetsItHolds)
{
    Fixture f;
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    using Cards = std::vector<std::shared_ptr<Card>>;
    const std::vector<std::tuple<const char*, Cards, Cards>> cases = {
        // name, sent, held
        {"the first entry empty", {a, a, b}, {nullptr, a, b}},
        {"a middle entry empty", {a, b, b}, {a, nullptr, b}},
        {"the last entry empty", {b, a, a}, {b, a, nullptr}},
        {"every entry empty", {a, b}, {nullptr, nullptr}},
        {"the entries swapped", {b, a}, {a, b}},
    };
    for (const auto& [name, sent, held] : cases) {
        Serializer w = f.Writer();
        w.WriteList(&sent, TypeOf<Cards>(), true);
        const Bytes bytes = Written(w);
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        Cards got;
        ASSERT_TRUE(r.ReadList(&got, TypeOf<Cards>(), true, &held)) << name;
        EXPECT_EQ(got, sent) << name;
        EXPECT_EQ(r.Remaining(), 0) << name;
    }
}

// A weak reference the prior holds stands for its asset only while that asset lives: an expired
// one leaves the read to the resolver, whose answer (a twin of the same GUID here) shows which
// way each element went.
TEST(BinaryContainers, APriorWeakAssetStandsForItsAssetOnlyWhileItLives)
{
    Fixture f;
    const Sys::Guid guid = Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    const auto resolved = f.Asset(guid);
    const auto held = Sys::MakeShared<Card>();
    held->SetGuid(guid);
    std::weak_ptr<Card> expired;
    {
        const auto gone = Sys::MakeShared<Card>();
        gone->SetGuid(guid);
        expired = gone;
    }
    using WeakCards = std::vector<std::weak_ptr<Card>>;
    const WeakCards sent{resolved, resolved, resolved};
    Serializer w = f.Writer();
    w.WriteList(&sent, TypeOf<WeakCards>(), true);
    const Bytes bytes = Written(w);
    const WeakCards prior{held, expired, held};
    Deserializer r = f.Reader();
    r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    WeakCards got;
    ASSERT_TRUE(r.ReadList(&got, TypeOf<WeakCards>(), true, &prior));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].lock(), held);
    EXPECT_EQ(got[1].lock(), resolved);
    EXPECT_EQ(got[2].lock(), held);
    EXPECT_EQ(r.Remaining(), 0);
}

// Record keys (entry records, keys by identity) read against a prior give what the plain read
// gives, keys, values, order and log lines, whatever the prior holds; a key whose fields are
// those of the prior's key at the same index is that key, every other one a record of its own.
// A read cut short fails where the plain read fails, and the same reader reads on as before.
TEST(BinaryContainers, RecordKeysReadAgainstAPriorAreWhatIsRead)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Pick>());
    using Picks = Sys::Dictionary<std::shared_ptr<Pick>, std::int32_t>;
    auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    auto unknown = Sys::MakeShared<Card>();
    unknown->SetGuid(Sys::Guid::Parse("99999999-4455-6677-8899-aabbccddeeff"));
    auto twinOfA = Sys::MakeShared<Card>();
    twinOfA->SetGuid(a->Guid());
    twinOfA->Destroy();
    auto pick = [](std::shared_ptr<Card> item, std::int32_t upgrade, float weight) {
        auto made = Sys::MakeShared<Pick>();
        made->Item = std::move(item);
        made->Upgrade = upgrade;
        made->Weight = weight;
        return made;
    };
    using Entry = std::tuple<std::shared_ptr<Card>, std::int32_t, float>;
    auto picks = [&](std::initializer_list<std::pair<Entry, std::int32_t>> entries) {
        Picks made;
        for (const auto& [entry, value] : entries)
            made.Add(std::get<0>(entry) || std::get<1>(entry) >= 0
                         ? pick(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry))
                         : nullptr,
                     value);
        return made;
    };
    // Two keys of the same fields, one naming an unknown asset, one that is none (an upgrade
    // below zero stands for no key).
    const Picks sent = picks({{{a, 1, 0.5f}, 10}, {{b, 2, 0.0f}, 20}, {{a, 1, 0.5f}, 30}, {{unknown, 3, 1.0f}, 40},
                              {{nullptr, -1, 0.0f}, 50}, {{b, 4, 2.0f}, 60}});
    Serializer w = f.Writer();
    w.WriteDictionary(&sent, TypeOf<Picks>(), false);
    const Bytes bytes = Written(w);

    struct Read {
        bool Done = false;
        std::int32_t Position = 0;
        std::vector<Entry> Keys;
        std::vector<std::int32_t> Values;
        std::vector<std::string> Lines;
        Picks Got;
    };
    auto read = [&](Deserializer& r, std::size_t length, const Picks* prior) {
        r.Fill(bytes, 0, static_cast<std::int32_t>(length));
        log.Clear();
        Read out;
        out.Done = prior ? r.ReadDictionary(&out.Got, TypeOf<Picks>(), false, prior)
                         : r.ReadDictionary(&out.Got, TypeOf<Picks>(), false);
        out.Position = r.Position();
        for (const auto& [key, value] : out.Got) {
            out.Keys.emplace_back(key->Item, key->Upgrade, key->Weight);
            out.Values.push_back(value);
        }
        for (const auto& line : log.Lines())
            out.Lines.push_back(line.content);
        return out;
    };
    Deserializer plainReader = f.Reader();
    const Read plain = read(plainReader, bytes.size(), nullptr);
    ASSERT_TRUE(plain.Done);
    ASSERT_EQ(plain.Keys.size(), 5u);
    EXPECT_EQ(plain.Keys[3], Entry(nullptr, 3, 1.0f));
    ASSERT_EQ(plain.Lines.size(), 2u); // the unknown asset, the skipped key

    // name, prior, the keys read that are the prior's own: (index read, index in the prior); the
    // key that is none still takes its index in the data.
    using Held = std::vector<std::pair<std::size_t, std::size_t>>;
    const std::vector<std::tuple<const char*, Picks, Held>> priors = {
        {"empty", Picks{}, {}},
        {"what is read",
         picks({{{a, 1, 0.5f}, 1}, {{b, 2, 0.0f}, 2}, {{a, 1, 0.5f}, 3}, {{nullptr, 3, 1.0f}, 4}, {{b, 4, 2.0f}, 5}}),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"an upgrade apart", picks({{{a, 1, 0.5f}, 1}, {{b, 7, 0.0f}, 2}, {{a, 1, 0.5f}, 3}}), {{0, 0}, {2, 2}}},
        {"a weight apart", picks({{{a, 1, 0.25f}, 1}, {{b, 2, 0.0f}, 2}}), {{1, 1}}},
        {"another asset", picks({{{b, 1, 0.5f}, 1}, {{a, 2, 0.0f}, 2}, {{nullptr, 1, 0.5f}, 3}}), {}},
        {"a destroyed twin", picks({{{twinOfA, 1, 0.5f}, 1}, {{b, 2, 0.0f}, 2}}), {{1, 1}}},
        {"shifted", picks({{{b, 2, 0.0f}, 1}, {{a, 1, 0.5f}, 2}, {{a, 1, 0.5f}, 3}}), {{2, 2}}},
        {"longer",
         picks({{{a, 1, 0.5f}, 1}, {{b, 2, 0.0f}, 2}, {{a, 1, 0.5f}, 3}, {{nullptr, 3, 1.0f}, 4}, {{b, 4, 2.0f}, 5},
                {{b, 4, 2.0f}, 6}, {{b, 9, 9.0f}, 7}}),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}}},
    };
    for (const auto& [name, prior, held] : priors) {
        std::vector<std::shared_ptr<Pick>> priorKeys;
        std::vector<Entry> before;
        for (const auto& [key, value] : prior) {
            priorKeys.push_back(key);
            before.emplace_back(key->Item, key->Upgrade, key->Weight);
        }
        Deserializer r = f.Reader();
        // Every read cut short fails as the plain read fails; the reader is the one read with.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const Read withPrior = read(r, cut, &prior);
            Deserializer plainCut = f.Reader();
            const Read expected = read(plainCut, cut, nullptr);
            ASSERT_EQ(withPrior.Done, expected.Done) << name << " cut at " << cut;
            EXPECT_EQ(withPrior.Position, expected.Position) << name << " cut at " << cut;
        }
        const Read got = read(r, bytes.size(), &prior);
        ASSERT_TRUE(got.Done) << name;
        EXPECT_EQ(got.Keys, plain.Keys) << name;
        EXPECT_EQ(got.Values, plain.Values) << name;
        EXPECT_EQ(got.Lines, plain.Lines) << name;
        std::size_t index = 0;
        for (const auto& [key, value] : got.Got) {
            const auto own = std::find_if(held.begin(), held.end(), [&](const auto& at) { return at.first == index; });
            if (own != held.end())
                EXPECT_EQ(key, priorKeys[own->second]) << name << " key " << index;
            else
                EXPECT_EQ(std::find(priorKeys.begin(), priorKeys.end(), key), priorKeys.end()) << name << " key " << index;
            ++index;
        }
        // The prior is only looked at.
        std::vector<Entry> after;
        for (const auto& [key, value] : prior)
            after.emplace_back(key->Item, key->Upgrade, key->Weight);
        EXPECT_EQ(after, before) << name;
    }
    // One reader through every prior in turn, twice: what a read leaves to the next shows in none
    // of the next's keys, nor changes the keys an earlier read gave.
    Deserializer one = f.Reader();
    std::vector<Read> reads;
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, prior, held] : priors) {
            reads.push_back(read(one, bytes.size(), &prior));
            ASSERT_TRUE(reads.back().Done) << name << " round " << round;
            EXPECT_EQ(reads.back().Keys, plain.Keys) << name << " round " << round;
            EXPECT_EQ(reads.back().Values, plain.Values) << name << " round " << round;
        }
    }
    for (const Read& earlier : reads) {
        std::vector<Entry> keys;
        for (const auto& [key, value] : earlier.Got)
            keys.emplace_back(key->Item, key->Upgrade, key->Weight);
        EXPECT_EQ(keys, plain.Keys);
    }
}

// Record keys read into an emptied dictionary against the prior whose place it takes leave the
// prior in place when the data is exactly its entries, keys and values, in its order, and it
// holds no vacated slot; any other data reads as without the prior, log lines and all, and the
// prior stays as it was. A read cut short fails where the plain read fails and leaves nothing in
// place.
TEST(BinaryContainers, RecordKeysThatAreThePriorsEntriesLeaveThePriorInPlace)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Pick>());
    using Picks = Sys::Dictionary<std::shared_ptr<Pick>, std::int32_t>;
    const auto a = f.Asset(Sys::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    const auto b = f.Asset(Sys::Guid::Parse("10112233-4455-6677-8899-aabbccddeeff"));
    // Known to the prior only: the reader's resolver logs it and reads no asset.
    const auto unknown = Sys::MakeShared<Card>();
    unknown->SetGuid(Sys::Guid::Parse("99999999-4455-6677-8899-aabbccddeeff"));
    using Entry = std::tuple<std::shared_ptr<Card>, std::int32_t, float, std::int32_t>;
    const auto picks = [](std::initializer_list<Entry> entries) {
        Picks made;
        for (const auto& [item, upgrade, weight, value] : entries) {
            auto key = Sys::MakeShared<Pick>();
            key->Item = item;
            key->Upgrade = upgrade;
            key->Weight = weight;
            made.Add(std::move(key), value);
        }
        return made;
    };
    const auto entriesOf = [](const Picks& d) {
        std::vector<Entry> out;
        for (const auto& [key, value] : d)
            out.emplace_back(key->Item, key->Upgrade, key->Weight, value);
        return out;
    };
    const Picks sent = picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}});
    Serializer w = f.Writer();
    w.WriteDictionary(&sent, TypeOf<Picks>(), false);
    const Bytes bytes = Written(w);

    Picks vacated = picks({{a, 1, 0.5f, 10}, {a, 9, 0.0f, 0}, {b, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}});
    {
        std::shared_ptr<Pick> middle;
        for (const auto& [key, value] : vacated) {
            if (key->Upgrade == 9)
                middle = key;
        }
        vacated.Remove(middle);
    }
    const std::vector<std::tuple<const char*, Picks, bool>> cases = {
        {"the same", picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}}), true},
        {"a value apart", picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 21}, {unknown, 3, 1.0f, 30}}), false},
        {"a weight apart", picks({{a, 1, 0.25f, 10}, {b, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}}), false},
        {"an asset apart", picks({{a, 1, 0.5f, 10}, {a, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}}), false},
        {"a known asset for the unknown", picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 20}, {a, 3, 1.0f, 30}}), false},
        {"in another order", picks({{b, 2, 0.0f, 20}, {a, 1, 0.5f, 10}, {unknown, 3, 1.0f, 30}}), false},
        {"shorter", picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 20}}), false},
        {"longer", picks({{a, 1, 0.5f, 10}, {b, 2, 0.0f, 20}, {unknown, 3, 1.0f, 30}, {b, 3, 0.0f, 30}}), false},
        {"with a vacated slot", vacated, false},
    };
    for (const auto& [name, prior, leaves] : cases) {
        const std::vector<Entry> before = entriesOf(prior);
        std::vector<const Pick*> priorKeys;
        for (const auto& [key, value] : prior)
            priorKeys.push_back(key.get());
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            // The read against the prior that is not to be left in place (its keys may be the
            // prior's own, their assets not resolved again) is what the read to be left makes.
            const auto length = static_cast<std::int32_t>(cut);
            Deserializer referenceReader = f.Reader();
            referenceReader.Fill(bytes, 0, length);
            Picks reference;
            log.Clear();
            const bool referenceRead = referenceReader.ReadDictionary(&reference, TypeOf<Picks>(), false, &prior);
            const std::size_t referenceLines = log.Lines().size();
            Deserializer reader = f.Reader();
            reader.Fill(bytes, 0, length);
            Picks got;
            bool left = false;
            log.Clear();
            const bool read = reader.ReadDictionary(&got, TypeOf<Picks>(), false, &prior, &left);
            ASSERT_EQ(read, referenceRead) << name << " cut at " << cut;
            EXPECT_EQ(read, cut == bytes.size()) << name << " cut at " << cut;
            EXPECT_EQ(log.Lines().size(), left ? 0u : referenceLines) << name << " cut at " << cut;
            if (!read) {
                EXPECT_FALSE(left) << name << " cut at " << cut;
                continue;
            }
            EXPECT_EQ(reader.Position(), referenceReader.Position()) << name;
            EXPECT_EQ(left, leaves) << name;
            if (left) {
                EXPECT_EQ(got.Count(), 0) << name;
                EXPECT_EQ(entriesOf(reference), before) << name;
            } else {
                EXPECT_EQ(entriesOf(got), entriesOf(reference)) << name;
            }
        }
        EXPECT_EQ(entriesOf(prior), before) << name;
        std::vector<const Pick*> keysAfter;
        for (const auto& [key, value] : prior)
            keysAfter.push_back(key.get());
        EXPECT_EQ(keysAfter, priorKeys) << name;
    }
}

// A dictionary read inside a dictionary of its own type keeps its keys apart from the enclosing
// one's, as does a read that failed inside one before it; and so do the reads that follow.
TEST(BinaryContainers, DictionariesInsideTheirOwnTypeKeepTheirKeys)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Branch>());
    using Twigs = decltype(Branch::Twigs);
    auto branch = [](std::initializer_list<std::pair<std::int32_t, std::shared_ptr<Branch>>> twigs) {
        auto made = Sys::MakeShared<Branch>();
        for (const auto& [key, twig] : twigs)
            made->Twigs.Add(key, twig);
        return made;
    };
    Twigs tree;
    tree.Add(1, branch({{7, branch({{9, branch({})}})}, {8, nullptr}}));
    tree.Add(2, branch({}));
    tree.Add(3, branch({{4, branch({})}}));
    Serializer w = f.Writer();
    w.WriteDictionary(&tree, TypeOf<Twigs>(), true);
    const Bytes bytes = Written(w);
    // The keys, depth first: each dictionary's own, then the twigs' under each.
    auto keys = [](const Twigs& twigs) {
        std::vector<std::int32_t> out;
        auto walk = [&out](const auto& self, const Twigs& level) -> void {
            for (const auto& [key, twig] : level) {
                out.push_back(key);
                if (twig)
                    self(self, twig->Twigs);
            }
        };
        walk(walk, twigs);
        return out;
    };
    const std::vector<std::int32_t> expected{1, 7, 9, 8, 2, 3, 4};
    ASSERT_EQ(keys(tree), expected);
    Deserializer r = f.Reader();
    for (const auto length : {static_cast<std::int32_t>(bytes.size()) - 1, static_cast<std::int32_t>(bytes.size())}) {
        r.Fill(bytes, 0, length);
        Twigs back;
        const bool read = r.ReadDictionary(&back, TypeOf<Twigs>(), true);
        ASSERT_EQ(read, length == static_cast<std::int32_t>(bytes.size()));
        if (read) {
            EXPECT_EQ(keys(back), expected);
        }
    }
}

// Records held by value read as the general value read makes them: an absent one is the zero
// value, a present one has its unnamed fields as its constructor leaves them; appended elements
// leave those before them alone, and a record cut short fails the read.
TEST(BinaryContainers, RecordElementsReadAsTheirOwnValues)
{
    Fixture f;
    f.registry->RegisterSimpleType(TypeOf<Point>());
    // Two records, the first absent, the second X = 7, Y = 1 (half precision).
    const Bytes bytes = B({{2, 0, 0, 0}, {0x02}, kPoint, {0x00}, {0x02, 7, 0, 0, 0, 0x00, 0x3C}});
    auto same = [](const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y && a.Cache == b.Cache; };
    for (const bool cut : {false, true}) {
        Deserializer r = f.Reader();
        r.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()) - (cut ? 1 : 0));
        std::vector<Point> points{Point{1, 2.0f, 5}};
        const bool read = r.ReadListAppend(&points, TypeOf<std::vector<Point>>(), false);
        EXPECT_EQ(read, !cut);
        if (cut)
            continue;
        ASSERT_EQ(points.size(), 3u);
        EXPECT_TRUE(same(points[0], Point{1, 2.0f, 5}));
        EXPECT_TRUE(same(points[1], Point{}));
        EXPECT_TRUE(same(points[2], Point{7, 1.0f, 0}));
        // An array of them the same way.
        Deserializer again = f.Reader();
        again.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
        Sys::Array<Point> array;
        ASSERT_TRUE(again.ReadArray(&array, TypeOf<Sys::Array<Point>>(), false));
        ASSERT_EQ(array.Length(), 2u);
        EXPECT_TRUE(same(array[0], Point{}));
        EXPECT_TRUE(same(array[1], Point{7, 1.0f, 0}));
    }
}

// Containers of 32-bit numbers, read from the data's bytes: each value as written whatever its
// bits, the read ending where the elements do (the value after them is left to be read), the
// elements the container held before replaced, and data that stops short of the last element,
// wherever it stops, refused.
TEST(BinaryContainers, NumbersOfFourBytesAtEveryLength)
{
    Fixture f;
    const auto check = [&](const auto& values, const auto& held, const std::string& name) {
        using C = std::decay_t<decltype(values)>;
        constexpr bool array = IsArray<C>::value;
        Serializer w = f.Writer();
        if constexpr (array)
            w.WriteArray(&values, TypeOf<C>(), true);
        else
            w.WriteList(&values, TypeOf<C>(), true);
        const std::size_t end = Written(w).size();
        w.Write(std::uint32_t{0xA5A5A5A5});
        const Bytes data = Written(w);
        for (std::size_t size = 0; size <= data.size(); ++size) {
            C into = held;
            Deserializer r = f.Reader();
            r.Fill(data, 0, static_cast<std::int32_t>(size));
            const bool read = array ? r.ReadArray(&into, TypeOf<C>(), true) : r.ReadList(&into, TypeOf<C>(), true);
            EXPECT_EQ(read, size >= end) << name << " of " << size << " bytes";
            if (!read)
                continue;
            EXPECT_EQ(into, values) << name << " of " << size << " bytes";
            EXPECT_EQ(static_cast<std::size_t>(r.Position()), end) << name << " of " << size << " bytes";
        }
    };
    check(std::vector<std::uint32_t>{}, std::vector<std::uint32_t>{9}, "an empty list");
    check(std::vector<std::uint32_t>{0, 0xFFFFFFFFu, 0x80000001u}, std::vector<std::uint32_t>{9, 9, 9, 9, 9},
          "a list of unsigned numbers");
    check(std::vector<std::int32_t>{-1, std::numeric_limits<std::int32_t>::min(), 5}, std::vector<std::int32_t>{},
          "a list of signed numbers");
    check(Sys::Array<std::uint32_t>{}, Sys::Array<std::uint32_t>{9, 9}, "an empty array");
    check(Sys::Array<std::uint32_t>{7}, Sys::Array<std::uint32_t>{9, 9, 9}, "an array of one");
    check(Sys::Array<std::int32_t>{-7, 0x7FFFFFFF, 0, -2}, Sys::Array<std::int32_t>{}, "an array of signed numbers");
}

namespace {

// The registry of `f` with the note's and the point's tables, and a note to write.
std::shared_ptr<Note> NoteAndPointRegistered(Fixture& f)
{
    f.registry->RegisterSimpleType(TypeOf<Note>());
    f.registry->RegisterSimpleType(TypeOf<Point>());
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    return note;
}

// Four threads at once, each running three rounds of `round(t, got)` (which appends one outcome a
// case, the cases taken from place t on): each must get what a reader or writer of its own got, in
// `expected`, case by case.
template <class Outcome, class Round>
void ExpectAlikeOnThreads(const std::vector<Outcome>& expected, Round round)
{
    constexpr std::size_t kThreads = 4;
    std::array<std::vector<Outcome>, kThreads> got;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < 3; ++r)
                round(t, got[t]);
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[t].size(), 3 * expected.size());
        for (std::size_t k = 0; k < got[t].size(); ++k)
            EXPECT_EQ(got[t][k], expected[(k + t) % expected.size()]) << "thread " << t << " case " << k;
    }
}

} // namespace

// Writers that share their registry's container slots, on several threads at once and each meeting
// the types in its own order, write every container as a writer of its own does; a type a writer
// knows by a shared slot of one kind is still refused as another.
TEST(BinaryContainers, WritersSharingTheirRegistrysContainerSlotsWriteAlike)
{
    Fixture f;
    const auto note = NoteAndPointRegistered(f);
    const std::vector<std::shared_ptr<Note>> notes{note, nullptr, note};
    const std::vector<Point> points{Point{4, 1.0f}, Point{-1, 2.5f}};
    const std::vector<std::int32_t> ints{7, -8};
    const Sys::Array<std::int32_t> array{4, 5};
    Sys::Dictionary<std::int32_t, std::string> map;
    map.Add(3, "c");
    Sys::Dictionary<std::string, std::shared_ptr<Note>> named;
    named.Add("n", note);
    const std::vector<std::function<void(Serializer&)>> writes = {
        [&](Serializer& w) { w.WriteList(&notes, TypeOf<std::vector<std::shared_ptr<Note>>>(), true); },
        [&](Serializer& w) { w.WriteList(&points, TypeOf<std::vector<Point>>(), false); },
        [&](Serializer& w) { w.WriteList(&ints, TypeOf<std::vector<std::int32_t>>(), true); },
        [&](Serializer& w) { w.WriteArray(&array, TypeOf<Sys::Array<std::int32_t>>(), true); },
        [&](Serializer& w) { w.WriteDictionary(&map, TypeOf<Sys::Dictionary<std::int32_t, std::string>>(), true); },
        [&](Serializer& w) {
            w.WriteDictionary(&named, TypeOf<Sys::Dictionary<std::string, std::shared_ptr<Note>>>(), true);
        },
    };
    std::vector<Bytes> expected;
    for (const auto& write : writes) {
        Serializer own = f.Writer();
        write(own);
        expected.push_back(Written(own));
    }
    const auto shared = [&] {
        Serializer w = f.Writer();
        w.ShareContainerSlots(f.registry->WriterContainerSlots());
        return w;
    };
    ExpectAlikeOnThreads(expected, [&](std::size_t t, std::vector<Bytes>& written) {
        Serializer w = shared();
        for (std::size_t i = 0; i < writes.size(); ++i) {
            w.Reset();
            writes[(i + t) % writes.size()](w);
            written.push_back(Written(w));
        }
    });
    Serializer w = shared();
    EXPECT_THROW(w.WriteArray(&ints, TypeOf<std::vector<std::int32_t>>(), true), Sys::InvalidCastException);
    EXPECT_THROW(w.WriteDictionary(&ints, TypeOf<std::vector<std::int32_t>>(), true), Sys::InvalidCastException);
    EXPECT_THROW(w.WriteList(&map, TypeOf<Sys::Dictionary<std::int32_t, std::string>>(), true),
                 Sys::InvalidCastException);
}

// A container of records whose table the registry does not have yet is written by each writer as
// it finds the registry: once the table comes, a writer sharing the slots writes the records as a
// writer of its own does.
TEST(BinaryContainers, ASharedContainerSlotWaitsForItsRecordsTable)
{
    Fixture f;
    auto note = Sys::MakeShared<Note>();
    note->Text = "hi";
    note->Level = 3;
    const std::vector<std::shared_ptr<Note>> notes{note};
    Sys::Dictionary<std::int32_t, std::shared_ptr<Note>> keyed;
    keyed.Add(1, note);
    const auto writeAll = [&](bool share) {
        Serializer w = f.Writer();
        if (share)
            w.ShareContainerSlots(f.registry->WriterContainerSlots());
        Bytes bytes;
        for (const auto& write : std::vector<std::function<void(Serializer&)>>{
                 [&](Serializer& to) { to.WriteList(&notes, TypeOf<std::vector<std::shared_ptr<Note>>>(), true); },
                 [&](Serializer& to) {
                     to.WriteDictionary(&keyed, TypeOf<Sys::Dictionary<std::int32_t, std::shared_ptr<Note>>>(), true);
                 }}) {
            w.Reset();
            bool failed = false;
            try {
                write(w);
            } catch (const Sys::Exception&) {
                failed = true;
            }
            bytes.push_back(failed ? 0xEE : 0x00);
            if (!failed) {
                const Bytes one = Written(w);
                bytes.insert(bytes.end(), one.begin(), one.end());
            }
        }
        return bytes;
    };
    EXPECT_EQ(writeAll(true), writeAll(false));
    f.registry->RegisterSimpleType(TypeOf<Note>());
    const Bytes after = writeAll(false);
    EXPECT_EQ(writeAll(true), after);
    EXPECT_EQ(writeAll(true), after);
}

namespace {

// How a read ended: read (and written back by a writer of its own, whose bytes are given), refused, or thrown.
struct ReadOutcome {
    bool read = false;
    bool threw = false;
    Bytes again;
    bool operator==(const ReadOutcome&) const = default;
};

template <class C>
ReadOutcome ReadBack(Fixture& f, Deserializer r, const Bytes& data)
{
    ReadOutcome outcome;
    r.Fill(data, 0, static_cast<std::int32_t>(data.size()));
    C into{};
    const Sys::TypeInfo& type = TypeOf<C>();
    try {
        switch (type.Container()->Kind()) {
        case Sys::ContainerKind::List: outcome.read = r.ReadList(&into, type, true); break;
        case Sys::ContainerKind::Array: outcome.read = r.ReadArray(&into, type, true); break;
        default: outcome.read = r.ReadDictionary(&into, type, true); break;
        }
    } catch (const Sys::Exception&) {
        outcome.threw = true;
    }
    if (outcome.read) {
        Serializer w = f.Writer();
        switch (type.Container()->Kind()) {
        case Sys::ContainerKind::List: w.WriteList(&into, type, true); break;
        case Sys::ContainerKind::Array: w.WriteArray(&into, type, true); break;
        default: w.WriteDictionary(&into, type, true); break;
        }
        outcome.again = Written(w);
    }
    return outcome;
}

} // namespace

// Readers that share their registry's tables, on several threads at once and each meeting the
// types in its own order, read every container as a reader of its own does. Once they have
// learnt every type, a list whose elements' type id no table has, or whose code is not their
// type's, is still refused by a sharing reader as by a reader of its own, every time.
TEST(BinaryContainers, ReadersSharingTheirRegistrysTablesReadAlike)
{
    Fixture f;
    const auto note = NoteAndPointRegistered(f);
    using Notes = std::vector<std::shared_ptr<Note>>;
    using Map = Sys::Dictionary<std::int32_t, std::string>;
    using Named = Sys::Dictionary<std::string, std::shared_ptr<Note>>;
    Map map;
    map.Add(3, "c");
    Named named;
    named.Add("n", note);
    const Bytes notes = WriteList(f, Notes{note, nullptr, note});
    struct Case {
        Bytes data;
        ReadOutcome (*read)(Fixture&, Deserializer, const Bytes&);
    };
    const auto written = [&](const auto& value, auto write) {
        Serializer w = f.Writer();
        write(w, value);
        return Written(w);
    };
    const std::vector<Case> cases = {
        {notes, &ReadBack<Notes>},
        {WriteList(f, std::vector<Point>{Point{4, 1.0f}, Point{-1, 2.5f}}), &ReadBack<std::vector<Point>>},
        {WriteList(f, std::vector<std::int32_t>{7, -8}), &ReadBack<std::vector<std::int32_t>>},
        {written(Sys::Array<std::int32_t>{4, 5},
                 [](Serializer& w, const auto& v) { w.WriteArray(&v, TypeOf<Sys::Array<std::int32_t>>(), true); }),
         &ReadBack<Sys::Array<std::int32_t>>},
        {written(map, [](Serializer& w, const auto& v) { w.WriteDictionary(&v, TypeOf<Map>(), true); }),
         &ReadBack<Map>},
        {written(named, [](Serializer& w, const auto& v) { w.WriteDictionary(&v, TypeOf<Named>(), true); }),
         &ReadBack<Named>},
    };
    std::vector<ReadOutcome> expected;
    for (const Case& c : cases) {
        expected.push_back(c.read(f, f.Reader(), c.data));
        ASSERT_TRUE(expected.back().read);
        EXPECT_EQ(expected.back().again, c.data);
    }
    const auto shared = [&] {
        Deserializer r = f.Reader();
        r.ShareReadTables(f.registry->ReaderTables());
        return r;
    };
    ExpectAlikeOnThreads(expected, [&](std::size_t t, std::vector<ReadOutcome>& read) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[(i + t) % cases.size()];
            read.push_back(c.read(f, shared(), c.data));
        }
    });

    // The list of notes with its type id made one no table has, and with its code made a single object's.
    const std::uint32_t id = f.registry->GetCrcByType(TypeOf<Note>());
    const Bytes idBytes{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                        static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
    const auto at = std::search(notes.begin(), notes.end(), idBytes.begin(), idBytes.end());
    ASSERT_NE(at, notes.end());
    const auto offset = static_cast<std::size_t>(at - notes.begin());
    Bytes unknown = notes;
    for (std::size_t i = 0; i < 4; ++i)
        unknown[offset + i] ^= 0x5A;
    ASSERT_EQ(f.registry->GetTypeByCrc(id ^ 0x5A5A5A5Au), nullptr);
    Bytes objectCode = notes;
    objectCode[offset - 1] = static_cast<std::uint8_t>(TypeInfoCode::Object | TypeInfoCode::SingleInstance);
    for (const Bytes* forged : {&unknown, &objectCode}) {
        const ReadOutcome own = ReadBack<Notes>(f, f.Reader(), *forged);
        EXPECT_FALSE(own.read);
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(ReadBack<Notes>(f, shared(), *forged), own) << round;
    }
    EXPECT_EQ(ReadBack<Notes>(f, shared(), notes), expected[0]);
}
