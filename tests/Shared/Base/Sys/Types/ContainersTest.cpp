/*
 * Drives real containers through the type-erased ContainerInfo interface and compares the outcome
 * with the typed view of the same object. A container's TypeInfo comes either from TypeOf or from
 * a TypeCatalog lookup by element type, and the two must give the same address. The storage is a
 * Box made by Create, whose Data pointer goes into the calls, or a local container passed by
 * address. The last two tests check the layout facts, stride and count placement, by which
 * elements and counts can be read without the visiting and counting calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::Box;
using Sys::TypeCatalog;
using Sys::TypeOf;

namespace {

// The cast is unchecked, so the list must really hold 32-bit integers. Values are copied during
// the visit, so nothing depends on the element addresses afterwards.
std::vector<std::int32_t> Ints(const Sys::ContainerInfo& c, const void* list)
{
    std::vector<std::int32_t> out;
    c.ForEach(list, [&](const void* e) { out.push_back(*static_cast<const std::int32_t*>(e)); });
    return out;
}

// The count a container's layout places in its storage, against the count's call, at several
// lengths: a vector is made with more room than elements, so that its end and its room differ.
template <class C, class Make>
void ExpectCountInLine(Sys::CountLayout::Form form, Make make)
{
    const Sys::TypeInfo& type = TypeOf<C>();
    SCOPED_TRACE(type.FullName());
    const Sys::ContainerInfo& c = *type.Container();
    // A fatal check, so Read is never tried below on a layout of an unexpected form.
    ASSERT_EQ(c.CountIn().form, form);
    for (const std::int32_t n : {0, 1, 2, 3, 7, 1000}) {
        const C container = make(n);
        EXPECT_EQ(c.Count(&container), n);
        EXPECT_EQ(c.CountIn().Read(&container), n);
    }
}

// For n = 7 this asks for room for 17 and then sizes to 7, so a count taken from the capacity
// would show up as wrong. For n = 0 there is still room for 3, which gives an empty vector that
// owns storage.
template <class T>
std::vector<T> Roomy(std::int32_t n)
{
    std::vector<T> v;
    v.reserve(static_cast<std::size_t>(n) * 2 + 3);
    v.resize(static_cast<std::size_t>(n));
    return v;
}

} // namespace

// A reader knows only the element type it read from the stream. The catalog finds the container
// type when some registered type mentions it (here the fields of Unit, Hero and Record).
TEST(TypeContainers, ListOfADescribedElementType)
{
    const auto* listType = TypeCatalog::ListOf(TypeOf<std::int32_t>());
    // Types are compared by address. The check is fatal because the result, which is null when no
    // type matches, is dereferenced next.
    ASSERT_EQ(listType, &TypeOf<std::vector<std::int32_t>>());
    const auto& c = *listType->Container();
    EXPECT_EQ(c.Kind(), Sys::ContainerKind::List);
    EXPECT_EQ(&c.ElementType(), &TypeOf<std::int32_t>());

    // The box owns the vector, and its Data pointer addresses the vector object rather than its
    // elements. It therefore stays good while the calls below make the element storage grow.
    Box box = listType->Create();
    void* list = box.Data();
    const std::int32_t one = 1, three = 3;
    c.Add(list, &three);
    // The contents go from {3} to {1, 3}, then AddDefault appends an element and returns its
    // address for the 4, AddValue appends 5, and writing 2 through At(1) gives {1, 2, 4, 5}.
    c.Insert(list, 0, &one);
    *static_cast<std::int32_t*>(c.AddDefault(list)) = 4;
    c.AddValue(list, Box::From(std::int32_t{5}));
    *static_cast<std::int32_t*>(c.At(list, 1)) = 2;
    EXPECT_EQ(c.Count(list), 4);
    EXPECT_EQ(Ints(c, list), (std::vector<std::int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(box.Get<std::vector<std::int32_t>>(), (std::vector<std::int32_t>{1, 2, 4, 5}));

    // With 4 elements the valid indexes for At are 0 to 3, and 5 lies beyond even the end position
    // for Insert. A boxed value of another type is refused with a cast exception.
    EXPECT_THROW(c.At(list, 4), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(c.Insert(list, 5, &one), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(c.AddValue(list, Box::From(std::string("x"))), Sys::InvalidCastException);
    c.Clear(list);
    EXPECT_EQ(c.Count(list), 0);

    // A list of references holds whatever subclass it is given.
    const auto* units = TypeCatalog::ListOf(TypeOf<Unit>());
    // Unit is a class, so the list that answers for it holds shared pointers, and the lookup is
    // still made with the bare class type.
    ASSERT_EQ(units, &TypeOf<std::vector<std::shared_ptr<Unit>>>());
    EXPECT_EQ(units->Container()->Element().storage, Sys::FieldStorage::Shared);
    Box party = units->Create();
    units->Container()->AddValue(party.Data(), Box::From(Sys::MakeShared<Hero>()));
    // The slot is typed as a pointer to Unit, but GetType answers for the object itself, so the
    // Hero is still seen as one.
    EXPECT_EQ(&party.Get<std::vector<std::shared_ptr<Unit>>>()[0]->GetType(), &TypeOf<Hero>());

    // No registered C++ type is a list of this element.
    EXPECT_EQ(TypeCatalog::ListOf(TypeOf<Calc>()), nullptr);
}

TEST(TypeContainers, ListOfBoolsReadsThroughCopies)
{
    const auto& c = *TypeOf<std::vector<bool>>().Container();
    std::vector<bool> flags{true, false};
    // This vector packs its elements as bits, so there is no bool to point at, and null here means
    // no address rather than no element. AddDefault still appends: {true, false} becomes {true,
    // false, false}, and Set then turns index 1 on.
    EXPECT_EQ(c.At(&flags, 0), nullptr);
    EXPECT_EQ(c.AddDefault(&flags), nullptr);
    const bool on = true;
    c.Set(&flags, 1, &on);
    std::vector<bool> seen;
    // The visitor gets the address of a bool that is not in the vector, so the value has to be
    // read during the call.
    c.ForEach(&flags, [&](const void* e) { seen.push_back(*static_cast<const bool*>(e)); });
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST(TypeContainers, ArraysAreMadeAtTheirLengthAndFilledInPlace)
{
    const auto* arrayType = TypeCatalog::ArrayOf(TypeOf<std::string>());
    ASSERT_EQ(arrayType, &TypeOf<Sys::Array<std::string>>());
    EXPECT_TRUE(arrayType->IsArray());
    const auto& c = *arrayType->Container();
    Box box = arrayType->Create();
    // The length is set first, and slots are then assigned by index. Slot 1 is never written and
    // stays an empty string, and index 3 equals the length, so Set throws.
    c.Resize(box.Data(), 3);
    *static_cast<std::string*>(c.At(box.Data(), 0)) = "a";
    const std::string last = "c";
    c.Set(box.Data(), 2, &last);
    std::vector<std::string> seen;
    c.ForEach(box.Data(), [&](const void* e) { seen.push_back(*static_cast<const std::string*>(e)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_THROW(c.Set(box.Data(), 3, &last), Sys::ArgumentOutOfRangeException);
    // The element may itself be an array: the lookup for an array of integers gives the array of
    // such arrays.
    EXPECT_EQ(TypeCatalog::ArrayOf(TypeOf<Sys::Array<std::int32_t>>()), &TypeOf<Sys::Array<Sys::Array<std::int32_t>>>());
}

TEST(TypeContainers, DictionariesAndSetsByKeyAndInOrder)
{
    const auto* dictType = TypeCatalog::DictionaryOf(TypeOf<std::string>(), TypeOf<std::int32_t>());
    ASSERT_EQ(dictType, (&TypeOf<OrderedMap<std::string, std::int32_t>>()));
    const auto& d = *dictType->Container();
    EXPECT_EQ(&d.KeyType(), &TypeOf<std::string>());
    EXPECT_EQ(&d.ValueType(), &TypeOf<std::int32_t>());
    Box box = dictType->Create();
    void* dict = box.Data();
    EXPECT_TRUE(d.TryAddValues(dict, Box::From(std::string("b")), Box::From(std::int32_t{2})));
    EXPECT_TRUE(d.TryAddValues(dict, Box::From(std::string("a")), Box::From(std::int32_t{1})));
    EXPECT_FALSE(d.TryAddValues(dict, Box::From(std::string("b")), Box::From(std::int32_t{9}))); // the first entry wins
    const std::string a = "a", z = "z";
    ASSERT_NE(d.Find(dict, &a), nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(d.Find(dict, &a)), 1);
    EXPECT_EQ(d.Find(dict, &z), nullptr);
    std::string order;
    d.ForEachEntry(dict, [&](const void* k, const void* v) {
        order += *static_cast<const std::string*>(k) + "=" + std::to_string(*static_cast<const std::int32_t*>(v)) + " ";
    });
    // Entries come in insertion order, not key order, and the refused second "b" has left the
    // value 2 untouched.
    EXPECT_EQ(order, "b=2 a=1 ");
    EXPECT_TRUE(d.Remove(dict, &a));
    EXPECT_FALSE(d.Contains(dict, &a));
    // The entries as addresses in one call are the visitor's, in its order, past a vacated slot too.
    const std::string c = "c";
    EXPECT_TRUE(d.TryAddValues(dict, Box::From(c), Box::From(std::int32_t{3})));
    EXPECT_TRUE(d.TryAddValues(dict, Box::From(std::string("d")), Box::From(std::int32_t{4})));
    EXPECT_TRUE(d.Remove(dict, &c));
    std::vector<const void*> visited;
    d.ForEachEntry(dict, [&](const void* k, const void* v) { visited.insert(visited.end(), {k, v}); });
    // EntryAddresses writes a key address and a value address for each entry, so the buffer needs
    // twice the count. Here "b" and "d" remain, which makes 4 pointers.
    std::vector<const void*> listed(2 * static_cast<std::size_t>(d.Count(dict)));
    d.EntryAddresses(dict, listed.data());
    EXPECT_EQ(visited.size(), 4u);
    EXPECT_EQ(listed, visited);

    const auto* setType = TypeCatalog::HashSetOf(TypeOf<Outer::Inner>());
    ASSERT_EQ(setType, &TypeOf<OrderedSet<std::shared_ptr<Outer::Inner>>>());
    Box set = setType->Create();
    auto inner = Sys::MakeShared<Outer::Inner>();
    EXPECT_TRUE(setType->Container()->AddValue(set.Data(), Box::From(inner)));
    // The same object offered again is a duplicate: the call returns false and the count stays 1.
    EXPECT_FALSE(setType->Container()->AddValue(set.Data(), Box::From(inner)));
    EXPECT_EQ(setType->Container()->Count(set.Data()), 1);
}

TEST(TypeContainers, OptionalValuesAreNullable)
{
    const auto* nullable = TypeCatalog::NullableOf(TypeOf<std::int32_t>());
    ASSERT_EQ(nullable, &TypeOf<std::optional<std::int32_t>>());
    EXPECT_TRUE(nullable->IsValueType());
    const auto& c = *nullable->Container();
    std::optional<std::int32_t> limit;
    // An optional acts as a container of at most one element. Empty is its zero value, AddDefault
    // engages it and returns the address of the value, and Clear disengages it.
    EXPECT_TRUE(nullable->IsZero(&limit));
    *static_cast<std::int32_t*>(c.AddDefault(&limit)) = 8;
    EXPECT_EQ(limit, 8);
    EXPECT_EQ(c.Count(&limit), 1);
    c.Clear(&limit);
    EXPECT_FALSE(limit.has_value());
}

// A walk by address and stride reaches the same elements, in the same order, as ForEach, from the
// container's first word for vectors and arrays, empty or not; layouts without elements side by
// side say so.
TEST(TypeContainers, SideBySideElementsAreWalkedByAddress)
{
    const auto sameAsForEach = [](const Sys::TypeInfo& type, const void* container) {
        const auto& c = *type.Container();
        SCOPED_TRACE(type.FullName());
        ASSERT_TRUE(c.IsContiguous());
        ASSERT_TRUE(c.ElementsInFirstWord());
        const void* firstWord;
        // Copying the bytes reads the first word without assuming the container's C++ type.
        std::memcpy(&firstWord, container, sizeof(firstWord));
        EXPECT_EQ(firstWord, c.Elements(container));
        std::vector<const void*> visited;
        c.ForEach(container, [&](const void* e) { visited.push_back(e); });
        ASSERT_EQ(static_cast<std::int32_t>(visited.size()), c.Count(container));
        // A byte pointer is used because the stride is in bytes.
        const auto* at = static_cast<const std::uint8_t*>(c.Elements(container));
        for (const void* e : visited) {
            EXPECT_EQ(e, static_cast<const void*>(at));
            at += c.ElementStride();
        }
    };
    std::vector<std::int32_t> ints{4, 5, 6};
    sameAsForEach(TypeOf<std::vector<std::int32_t>>(), &ints);
    EXPECT_EQ(TypeOf<std::vector<std::int32_t>>().Container()->ElementStride(), sizeof(std::int32_t));
    // The walk yields the addresses of the shared pointers, not of the objects, so the null in the
    // middle is visited like the others.
    std::vector<std::shared_ptr<Unit>> units{Sys::MakeShared<Hero>(), nullptr, Sys::MakeShared<Unit>()};
    sameAsForEach(TypeOf<std::vector<std::shared_ptr<Unit>>>(), &units);
    Sys::Array<std::string> names(3);
    sameAsForEach(TypeOf<Sys::Array<std::string>>(), &names);
    EXPECT_EQ(TypeOf<Sys::Array<std::string>>().Container()->ElementStride(), sizeof(std::string));
    const std::vector<std::int32_t> none;
    sameAsForEach(TypeOf<std::vector<std::int32_t>>(), &none);
    const Sys::Array<std::string> noNames;
    sameAsForEach(TypeOf<Sys::Array<std::string>>(), &noNames);

    EXPECT_FALSE(TypeOf<std::vector<bool>>().Container()->ElementsInFirstWord());
    EXPECT_FALSE((TypeOf<OrderedMap<std::string, std::int32_t>>().Container()->ElementsInFirstWord()));
    EXPECT_FALSE(TypeOf<std::vector<bool>>().Container()->IsContiguous());
    EXPECT_FALSE(TypeOf<std::optional<std::int32_t>>().Container()->IsContiguous());
    EXPECT_FALSE((TypeOf<OrderedMap<std::string, std::int32_t>>().Container()->IsContiguous()));
    EXPECT_FALSE(TypeOf<OrderedSet<std::shared_ptr<Outer::Inner>>>().Container()->IsContiguous());
}

// Elements of strides 1, 2, 4, 8, 12, 16 and 32 bytes: a power of two, and an odd factor too.
TEST(TypeContainers, CountsReadWhereTheLayoutPlacesThem)
{
    using Form = Sys::CountLayout::Form;
    ExpectCountInLine<std::vector<std::uint8_t>>(Form::Span, Roomy<std::uint8_t>);
    ExpectCountInLine<std::vector<std::int16_t>>(Form::Span, Roomy<std::int16_t>);
    ExpectCountInLine<std::vector<std::int32_t>>(Form::Span, Roomy<std::int32_t>);
    ExpectCountInLine<std::vector<Point>>(Form::Span, Roomy<Point>);
    // A vector's count follows from the distance between its begin and end: 7 elements of 12 bytes
    // span 84 bytes, and 84 / 12 = 7. Since 12 is not a power of two, a shift alone cannot do this
    // division.
    ExpectCountInLine<std::vector<Sys::Vector3>>(Form::Span, Roomy<Sys::Vector3>);
    ExpectCountInLine<std::vector<std::shared_ptr<Unit>>>(Form::Span, Roomy<std::shared_ptr<Unit>>);
    ExpectCountInLine<std::vector<std::string>>(Form::Span, Roomy<std::string>);
    ExpectCountInLine<Sys::Array<std::string>>(Form::Stored, [](std::int32_t n) {
        return Sys::Array<std::string>(static_cast<std::size_t>(n));
    });
    ExpectCountInLine<Sys::Dictionary<std::string, std::int32_t>>(Form::Stored, [](std::int32_t n) {
        // One more than the count, then one removed: a vacated slot is no entry.
        Sys::Dictionary<std::string, std::int32_t> d;
        // Keys "0" to "n" make n + 1 entries, and removing "0" leaves n. For n = 0 the dictionary
        // is empty but has been used.
        for (std::int32_t i = 0; i <= n; ++i)
            d.TryAdd(std::to_string(i), i);
        d.Remove("0");
        return d;
    });
    ExpectCountInLine<Sys::HashSet<std::int32_t>>(Form::Stored, [](std::int32_t n) {
        Sys::HashSet<std::int32_t> set;
        // The multiples of 3 are all different, so n additions give exactly n elements.
        for (std::int32_t i = 0; i < n; ++i)
            set.Add(i * 3);
        return set;
    });

    // Elements without addresses of their own, and a container with no such layout.
    EXPECT_EQ(TypeOf<std::vector<bool>>().Container()->CountIn().form, Form::Call);
    EXPECT_EQ(TypeOf<std::optional<std::int32_t>>().Container()->CountIn().form, Form::Call);
}
