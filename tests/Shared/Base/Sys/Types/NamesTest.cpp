#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::TypeOf;

namespace {

struct NameCase {
    const Sys::TypeInfo* type;
    const char* fullName;
    const char* name;
    const char* ns;
    const char* baseName; // "" for none
};

} // namespace

// Full names, simple names and namespaces as the reference runtime printed them for the same
// declarations (its printed form of a constructed generic type lists the arguments' full names in
// brackets). Pair and Gen are structures here, hence their base.
TEST(TypeNames, MatchTheRuntimesPrintedNames)
{
    const auto& pairDefinition = *TypeOf<Outer::Pair<std::int32_t, std::string>>().GenericTypeDefinition();
    const NameCase cases[] = {
        {&TypeOf<Outer::Inner>(), "Ns.Outer+Inner", "Inner", "Ns", "System.Object"},
        {&TypeOf<Outer::Inner::Deep>(), "Ns.Outer+Inner+Deep", "Deep", "Ns", "System.Object"},
        {&TypeOf<Outer::Pair<std::int32_t, std::string>>(), "Ns.Outer+Pair`2[System.Int32,System.String]", "Pair`2", "Ns",
         "System.ValueType"},
        {&pairDefinition, "Ns.Outer+Pair`2", "Pair`2", "Ns", "System.ValueType"},
        {&TypeOf<Gen<std::shared_ptr<Outer::Inner>>>(), "Ns.Gen`1[Ns.Outer+Inner]", "Gen`1", "Ns", "System.ValueType"},
        {&TypeOf<Gen<std::vector<std::int32_t>>>(), "Ns.Gen`1[System.Collections.Generic.List`1[System.Int32]]", "Gen`1",
         "Ns", "System.ValueType"},
        {&TypeOf<std::vector<std::int32_t>>(), "System.Collections.Generic.List`1[System.Int32]", "List`1",
         "System.Collections.Generic", "System.Object"},
        {&TypeOf<OrderedMap<std::string, std::int32_t>>(), "System.Collections.Generic.Dictionary`2[System.String,System.Int32]",
         "Dictionary`2", "System.Collections.Generic", "System.Object"},
        {&TypeOf<OrderedSet<std::shared_ptr<Outer::Inner>>>(), "System.Collections.Generic.HashSet`1[Ns.Outer+Inner]",
         "HashSet`1", "System.Collections.Generic", "System.Object"},
        {&TypeOf<Sys::Array<std::int32_t>>(), "System.Int32[]", "Int32[]", "System", "System.Array"},
        {&TypeOf<Sys::Array<std::vector<std::int32_t>>>(), "System.Collections.Generic.List`1[System.Int32][]", "List`1[]",
         "System.Collections.Generic", "System.Array"},
        {&TypeOf<Sys::Array<Sys::Array<std::int32_t>>>(), "System.Int32[][]", "Int32[][]", "System", "System.Array"},
        {&TypeOf<std::optional<std::int32_t>>(), "System.Nullable`1[System.Int32]", "Nullable`1", "System", "System.ValueType"},
        {&TypeOf<Outer::E>(), "Ns.Outer+E", "E", "Ns", "System.Enum"},
        {&TypeOf<Sys::Object>(), "System.Object", "Object", "System", ""},
        {&TypeOf<std::string>(), "System.String", "String", "System", "System.Object"},
        {TypeOf<std::int32_t>().BaseType(), "System.ValueType", "ValueType", "System",
         "System.Object"},
        {&TypeOf<Sys::DateTime>(), "System.DateTime", "DateTime", "System", "System.ValueType"},
        {&TypeOf<Sys::Guid>(), "System.Guid", "Guid", "System", "System.ValueType"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.type, nullptr);
        SCOPED_TRACE(c.fullName);
        EXPECT_EQ(c.type->FullName(), c.fullName);
        EXPECT_EQ(c.type->Name(), c.name);
        EXPECT_EQ(c.type->Namespace(), c.ns);
        EXPECT_EQ(c.type->BaseType() ? c.type->BaseType()->FullName() : std::string(), c.baseName);
    }
    // The runtime reports an empty namespace for arrays of nested types; nothing reads it, and the
    // element's namespace is kept here.
    EXPECT_EQ(TypeOf<Sys::Array<std::shared_ptr<Outer::Inner>>>().FullName(), "Ns.Outer+Inner[]");
}

TEST(TypeNames, CanonicalNamesOfGenericTypesNameNamespaceDeclaringTypesAndArguments)
{
    // A generic type nested in a non-generic one, with two arguments: the arguments' names are
    // concatenated in one pair of brackets.
    EXPECT_EQ((TypeOf<Outer::Pair<std::int32_t, std::string>>().CanonicalName()), "Ns/[Ns.Outer]Pair`2[System.Int32System.String]");
    // Declaring types outward, joined by "/".
    EXPECT_EQ(TypeOf<Outer::Inner::Cell<std::int32_t>>().FullName(), "Ns.Outer+Inner+Cell`1[System.Int32]");
    EXPECT_EQ(TypeOf<Outer::Inner::Cell<std::int32_t>>().CanonicalName(), "Ns/[Ns.Outer+Inner/Ns.Outer]Cell`1[System.Int32]");
    // Arguments are named canonically, recursively.
    EXPECT_EQ(TypeOf<Gen<std::vector<std::int32_t>>>().CanonicalName(), "Ns/Gen`1[System.Collections.Generic/List`1[System.Int32]]");
    EXPECT_EQ((TypeOf<OrderedMap<std::string, std::shared_ptr<Outer::Inner>>>().CanonicalName()),
              "System.Collections.Generic/Dictionary`2[System.StringNs.Outer+Inner]");
    // A definition has no arguments to list.
    EXPECT_EQ((TypeOf<Outer::Pair<std::int32_t, std::string>>().GenericTypeDefinition()->CanonicalName()), "Ns/[Ns.Outer]Pair`2[]");
    // Everything that is not generic goes by its full name, nested ones included.
    EXPECT_EQ(TypeOf<Outer::Inner::Deep>().CanonicalName(), "Ns.Outer+Inner+Deep");
    EXPECT_EQ(TypeOf<Sys::Array<std::vector<std::int32_t>>>().CanonicalName(), "System.Collections.Generic.List`1[System.Int32][]");
    EXPECT_EQ(TypeOf<Hero>().CanonicalName(), "TypesTest.Hero");
}

TEST(TypeNames, GenericInstancesShareOneDefinition)
{
    const auto& a = TypeOf<Outer::Pair<std::int32_t, std::string>>();
    const auto& b = TypeOf<Outer::Pair<std::string, std::int32_t>>();
    ASSERT_TRUE(a.IsGenericType());
    EXPECT_FALSE(a.IsGenericTypeDefinition());
    EXPECT_EQ(a.GenericTypeDefinition(), b.GenericTypeDefinition());
    EXPECT_TRUE(a.GenericTypeDefinition()->IsGenericTypeDefinition());
    ASSERT_EQ(a.GenericArguments().size(), 2u);
    EXPECT_EQ(a.GenericArguments()[0], &TypeOf<std::int32_t>());
    EXPECT_EQ(a.GenericArguments()[1], &TypeOf<std::string>());
    EXPECT_EQ(a.DeclaringType(), &TypeOf<Outer>());
    EXPECT_EQ(a.GenericTypeDefinition()->DeclaringType(), &TypeOf<Outer>());
    // A list is generic, an array is not.
    EXPECT_TRUE(TypeOf<std::vector<std::int32_t>>().IsGenericType());
    EXPECT_FALSE(TypeOf<Sys::Array<std::int32_t>>().IsGenericType());
    EXPECT_EQ(TypeOf<Sys::Array<std::int32_t>>().ElementType(), &TypeOf<std::int32_t>());
}

TEST(TypeNames, ShapesAndTypeCodes)
{
    struct Case {
        const Sys::TypeInfo& type;
        Sys::TypeKind kind;
        Sys::TypeCode code;
        bool primitive;
        bool baseLibrary;
    };
    using K = Sys::TypeKind;
    using C = Sys::TypeCode;
    const Case cases[] = {
        {TypeOf<bool>(), K::Struct, C::Boolean, true, true},
        {TypeOf<char16_t>(), K::Struct, C::Char, true, true},
        {TypeOf<std::int8_t>(), K::Struct, C::SByte, true, true},
        {TypeOf<std::uint64_t>(), K::Struct, C::UInt64, true, true},
        {TypeOf<float>(), K::Struct, C::Single, true, true},
        {TypeOf<double>(), K::Struct, C::Double, true, true},
        {TypeOf<std::string>(), K::Class, C::String, false, true},
        {TypeOf<Sys::DateTime>(), K::Struct, C::DateTime, false, true},
        // An enumeration reports its underlying integer's code.
        {TypeOf<EColor>(), K::Enum, C::Int32, false, false},
        {TypeOf<EFlags>(), K::Enum, C::Byte, false, false},
        {TypeOf<Point>(), K::Struct, C::Object, false, false},
        {TypeOf<std::vector<Point>>(), K::Class, C::Object, false, true},
        {TypeOf<std::optional<std::int32_t>>(), K::Struct, C::Object, false, true},
        {TypeOf<Hero>(), K::Class, C::Object, false, false},
        {TypeOf<ITarget>(), K::Interface, C::Object, false, false},
        {TypeOf<Sys::Object>(), K::Class, C::Object, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.FullName());
        EXPECT_EQ(c.type.Kind(), c.kind);
        EXPECT_EQ(c.type.Code(), c.code);
        EXPECT_EQ(c.type.IsPrimitive(), c.primitive);
        EXPECT_EQ(c.type.IsBaseLibrary(), c.baseLibrary);
    }
    EXPECT_TRUE(TypeOf<Entity>().IsAbstract());
    EXPECT_TRUE(TypeOf<ITarget>().IsAbstract());
    EXPECT_FALSE(TypeOf<Hero>().IsAbstract());
    EXPECT_EQ(&TypeOf<Sys::Box>(), &TypeOf<Sys::Object>());
    EXPECT_EQ(&TypeOf<std::shared_ptr<Hero>>(), &TypeOf<Hero>());
    EXPECT_EQ(&TypeOf<const std::weak_ptr<Hero>&>(), &TypeOf<Hero>());
}

TEST(TypeNames, BaseChainAndInterfaces)
{
    const auto& hero = TypeOf<Hero>();
    std::vector<std::string> chain;
    for (const auto* t = &hero; t; t = t->BaseType())
        chain.push_back(t->FullName());
    EXPECT_EQ(chain, (std::vector<std::string>{"TypesTest.Hero", "TypesTest.Unit", "TypesTest.Entity", "System.Object"}));
    EXPECT_TRUE(hero.IsSubclassOf(TypeOf<Entity>()));
    EXPECT_FALSE(hero.IsSubclassOf(hero));
    EXPECT_FALSE(hero.IsSubclassOf(TypeOf<ITarget>())); // interfaces are not in the base chain
    EXPECT_TRUE(hero.IsAssignableTo(TypeOf<ITarget>()));
    EXPECT_TRUE(TypeOf<ITarget>().IsAssignableTo(TypeOf<Sys::Object>()));
    EXPECT_FALSE(TypeOf<Entity>().IsAssignableTo(TypeOf<ITarget>()));
    EXPECT_EQ(hero.Interfaces(), (std::vector<const Sys::TypeInfo*>{&TypeOf<ITarget>()}));
    EXPECT_EQ(TypeOf<ITarget>().BaseType(), nullptr);
    // A value type implements an interface in its table only (as protected numbers do).
    EXPECT_TRUE(TypeOf<Point>().IsAssignableTo(TypeOf<ITarget>()));
    EXPECT_TRUE(TypeOf<EColor>().IsSubclassOf(*TypeOf<Point>().BaseType())); // System.Enum derives from System.ValueType
}
