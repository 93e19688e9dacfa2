#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::TypeCatalog;
using Sys::TypeOf;

namespace {

std::vector<std::string> Names(const std::vector<const Sys::TypeInfo*>& types)
{
    std::vector<std::string> names;
    for (const auto* t : types)
        names.push_back(t->FullName());
    return names;
}

} // namespace

// The registry walk: every registered type is found again by its name and its C++ type, and the
// walk reaches the types that registered types only mention.
TEST(TypeCatalog, EveryRegisteredTypeIsFoundAgain)
{
    const auto all = TypeCatalog::All();
    const auto names = Names(all);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* expected : {"System.Object", "System.Int32", "System.String", "System.ValueType", "TypesTest.Hero",
                                 "System.Collections.Generic.List`1[System.Int32]", "System.Collections.Generic.List`1",
                                 // reached only through Record's fields:
                                 "System.String[]", "System.Int32[][]", "System.Int32[]"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), expected)) << expected;
    for (const auto* t : all) {
        if (t->FullName() == "TypesTest.Broken.Duplicate")
            continue; // two types share it on purpose
        EXPECT_EQ(TypeCatalog::FindByName(t->FullName()), t) << t->FullName();
        EXPECT_EQ(TypeCatalog::FindByCanonicalName(t->CanonicalName()), t) << t->CanonicalName();
        if (t->CppType()) {
            EXPECT_EQ(TypeCatalog::FindByCppType(*t->CppType()), t) << t->FullName();
        }
    }
    EXPECT_EQ(TypeCatalog::FindByName("TypesTest.Nothing"), nullptr);
    EXPECT_EQ(TypeCatalog::FindByCppType(typeid(Unregistered)), nullptr);
    EXPECT_EQ(TypeCatalog::FindDefinition("System.Collections.Generic.List`1"),
              TypeOf<std::vector<std::int32_t>>().GenericTypeDefinition());
}

TEST(TypeCatalog, ModuleTypesAndTheirChildren)
{
    // Concrete, non-generic classes of the parent's module that derive from it, in the module's
    // order; the abstract one and the one of another module are left out.
    EXPECT_EQ(Names(TypeCatalog::GetTypeChildren(TypeOf<EventBase>())),
              (std::vector<std::string>{"TypesTest.CriticalHitEvent", "TypesTest.HealEvent", "TypesTest.HitEvent"}));
    EXPECT_EQ(Names(TypeCatalog::GetTypeChildren(TypeOf<HitEvent>())), (std::vector<std::string>{"TypesTest.CriticalHitEvent"}));
    const auto broken = Names(TypeCatalog::ModuleTypes("TypesTest.Broken"));
    EXPECT_EQ(broken.size(), 6u);
    EXPECT_EQ(TypeOf<Outer::Inner>().Module(), "TypesTest"); // a nested type's module is its declaring type's
}

// Validation finds the faults of the broken tables, and nothing in the good ones.
TEST(TypeCatalog, ValidationReportsBrokenTablesOnly)
{
    const auto problems = TypeCatalog::Validate();
    const std::vector<std::string> expected = {
        "TypesTest.Broken.BrokenBlank: a blank instance leaves field 'hp' (of TypesTest.Broken.BrokenBlank) non-zero",
        "TypesTest.Broken.BrokenOrder: field 'first' is registered after 'second' but declared before it",
        "TypesTest.Broken.BrokenBase: the table says it is not a TypesTest.Entity, the C++ class says it is",
        "TypesTest.Broken.BrokenBase: the table says it is not a TypesTest.ITarget, the C++ class says it is",
        "TypesTest.Broken.BrokenBase: the table says it is not a TypesTest.Unit, the C++ class says it is",
        "TypesTest.Broken.Wrong+BrokenNested: the name does not continue its declaring type's name ('Ns.Outer')",
    };
    std::set<std::string> seen(problems.begin(), problems.end());
    for (const auto& e : expected)
        EXPECT_TRUE(seen.erase(e)) << "missing: " << e;
    // The duplicate name is reported once, naming both C++ types.
    ASSERT_EQ(seen.size(), 1u) << *seen.begin();
    EXPECT_EQ(seen.begin()->rfind("TypesTest.Broken.Duplicate: two types are registered under this name", 0), 0u);
}
