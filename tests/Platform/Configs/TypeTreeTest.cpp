/*
 * Checks how the program's types become a schema text, how that text is hashed and parsed, and how
 * a stored schema is compared with the running one. Types are looked up by name in the catalog,
 * described as one line each, and hashed over the exact characters of those lines, so order and
 * line endings are part of the result. The same descriptions also exist as records, which are
 * written to JSON, read back and compared field by field. Log lines matter in some tests, and
 * these clear the shared capture before they count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigsTestTypes.h"
#include "Platform/Configs/TypeTree.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

namespace {

using namespace Platform::Configs;
using Diff = TypeTreeUtils::TypeDifferenceDescription;

// Finds a registered type by its full name. An unknown name is recorded as a failure with that
// name, but the null pointer is still returned and the test goes on.
const Sys::TypeInfo* T(const char* name)
{
    const auto* type = Sys::TypeCatalog::FindByName(name);
    EXPECT_NE(type, nullptr) << name;
    return type;
}

// Turns type pointers into full names in the same order, so that a failed comparison prints names
// instead of addresses.
std::vector<std::string> Names(const std::vector<const Sys::TypeInfo*>& types)
{
    std::vector<std::string> names;
    for (const auto* type : types)
        names.push_back(type->FullName());
    return names;
}

TEST(TypeTree, RegistrationTablesAreSound)
{
    // Validate returns its complaints as text. Comparing with an empty list, rather than testing
    // for emptiness, prints them when the check fails.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

TEST(TypeTree, SchemaLinesFollowTheSerializedFieldRules)
{
    // Leaf: fields in name order with a trailing comma. Empty: the name and "=>" alone. Node: its
    // own fields that are public or marked, the base's public field but not its private one, no
    // static or non-serialized field; lists are "List`1", arrays "<element>[]".
    std::vector<const Sys::TypeInfo*> types{T("SchemaTest.Node"), T("SchemaTest.Leaf"), T("SchemaTest.Empty")};
    // The types go in as Node, Leaf, Empty and the lines come out sorted by full name. Field types
    // appear by their short names, and each line ends in "\r\n" on every platform, since the text
    // is hashed.
    EXPECT_EQ(TypeTreeUtils::GetTypeTreeText(types),
              "SchemaTest.Empty=>\r\n"
              "SchemaTest.Leaf=>a:Single,b:Int32,\r\n"
              "SchemaTest.Node=>_kept:Int32,baseValue:Int32,empty:Empty,leaves:Leaf[],listed:List`1,rank:ERank,"
              "title:String,\r\n");
    // The caller's array is left sorted by full name.
    EXPECT_EQ(Names(types), (std::vector<std::string>{"SchemaTest.Empty", "SchemaTest.Leaf", "SchemaTest.Node"}));
}

TEST(TypeTree, HashIsSha256OfTheSchemaText)
{
    // Starts non-empty to show that the output text is overwritten even when there are no types.
    std::string text = "unchanged";
    std::vector<const Sys::TypeInfo*> none;
    // With no types the schema text is empty, and this is the SHA-256 of zero bytes.
    EXPECT_EQ(TypeTreeUtils::GetTypeTreeHash(none, text),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(text, "");

    std::vector<const Sys::TypeInfo*> leaf{T("SchemaTest.Leaf")};
    // The hash covers the whole line, including the trailing comma and "\r\n". Any change to the
    // format changes it and would make existing manifests mismatch.
    EXPECT_EQ(TypeTreeUtils::GetTypeTreeHash(leaf, text),
              "eca6da2c6ed41b15b473baf02ab2fd7a7d66bd6e917c38953bc94b9d70f8b8b7");
    EXPECT_EQ(text, "SchemaTest.Leaf=>a:Single,b:Int32,\r\n");
    EXPECT_EQ(ManifestHelper::GetHumanReadableHash(text), "eca6da2c6ed41b15b473baf02ab2fd7a7d66bd6e917c38953bc94b9d70f8b8b7");
}

TEST(TypeTree, ReferencedTypesFollowArraysButNotGenericContainers)
{
    const auto* node = T("SchemaTest.Node");
    const std::vector<const Sys::TypeInfo*> start{node};
    // Leaf through an array, Empty through a reference; Listed (a list element), the enumeration,
    // text and the base class are not described types of any field.
    EXPECT_EQ(Names(TypeTreeUtils::GetReferencedTypes(start, false)),
              (std::vector<std::string>{"SchemaTest.Empty", "SchemaTest.Leaf", "SchemaTest.Node"}));
    // With true the starting type is left out of the result: Node is gone, while the types reached
    // from it stay.
    EXPECT_EQ(Names(TypeTreeUtils::GetReferencedTypes(start, true)),
              (std::vector<std::string>{"SchemaTest.Empty", "SchemaTest.Leaf"}));

    // Ordered in culture order (lower before Upper), while the schema text is ordinal.
    std::vector<const Sys::TypeInfo*> pair{T("SchemaTest.Upper"), T("SchemaTest.lower")};
    EXPECT_EQ(Names(TypeTreeUtils::GetReferencedTypes(pair, false)),
              (std::vector<std::string>{"SchemaTest.lower", "SchemaTest.Upper"}));
    // By character code 'U' (85) comes before 'l' (108), the reverse of the culture order above.
    // The two orders must not be swapped, because the hash depends on this one.
    EXPECT_EQ(TypeTreeUtils::GetTypeTreeText(pair), "SchemaTest.Upper=>\r\nSchemaTest.lower=>\r\n");
}

// Gives the type that gets its own schema line, or null where there is none: for null itself,
// primitives, text, enumerations, generic lists and base library types.
TEST(TypeTree, UnderlyingTypeSkipsWhatNeverGetsALine)
{
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(nullptr), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<std::int32_t>()), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<std::string>()), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<SchemaTest::ERank>()), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<std::vector<std::shared_ptr<SchemaTest::Leaf>>>()), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<Sys::Guid>()), nullptr); // base library
    // An array stands for its element, so the answer depends on that: null for Int32, Leaf for an
    // array of Leaf. The std::vector of Leaf above is not looked into.
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<Sys::Array<std::int32_t>>()), nullptr);
    EXPECT_EQ(TypeTreeUtils::GetUnderlyingType(&Sys::TypeOf<Sys::Array<std::shared_ptr<SchemaTest::Leaf>>>()),
              T("SchemaTest.Leaf"));
}

TEST(TypeTree, SchemaTextParsesBackIntoRecords)
{
    std::vector<const Sys::TypeInfo*> types{T("SchemaTest.Leaf"), T("SchemaTest.Empty")};
    // The text has no module names, so a parsed record has an empty assemblyName, yet it is marked
    // as existing.
    const auto records = TypeTreeUtils::ParseTextInfo(TypeTreeUtils::GetTypeTreeText(types));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].typeName, "SchemaTest.Empty");
    EXPECT_TRUE(records[0].fields.empty());
    EXPECT_EQ(records[1].typeName, "SchemaTest.Leaf");
    EXPECT_TRUE(records[1].exists);
    EXPECT_EQ(records[1].assemblyName, "");
    EXPECT_EQ(records[1].fields, (std::vector<FieldDescr>{{"a", "Single"}, {"b", "Int32"}}));

    // Malformed lines are skipped, malformed entries stay as empty records, lines are trimmed.
    const auto odd = TypeTreeUtils::ParseTextInfo("no separator\n=>x:Int32,\r  A=>p,q:R:S,:T,  \rB=>c=>d\n\nC=>");
    // Of the six non-empty pieces, split at "\r" or "\n", only A and C remain. "no separator" has
    // no "=>", "=>x:Int32," has no name, and "B=>c=>d" has two separators.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].typeName, "A");
    // "p" has no colon and "q:R:S" has two, so both become empty records; ":T" has exactly one and
    // keeps its type with an empty name. The trailing comma adds no fourth entry.
    EXPECT_EQ(odd[0].fields, (std::vector<FieldDescr>{{}, {}, {"", "T"}}));
    EXPECT_EQ(odd[1].typeName, "C");
    EXPECT_TRUE(odd[1].fields.empty());
}

TEST(TypeTree, FieldDescrTexts)
{
    const FieldDescr field{"hp", "Int32"};
    EXPECT_EQ(field.ToString(), "name: hp, type: Int32");
    EXPECT_EQ(field.ShortDescr(), "hp:Int32");
    EXPECT_EQ(TypeTreeUtils::TypeFieldToString(field), "hp:Int32");
    // Equality looks at the type as well as the name, so a field whose type has changed counts as
    // a different field.
    EXPECT_NE(field, (FieldDescr{"hp", "Int64"}));
    // Equal fields must hash alike for use as keys in hashed containers.
    EXPECT_EQ(std::hash<FieldDescr>{}(field), std::hash<FieldDescr>{}(FieldDescr{"hp", "Int32"}));
}

TEST(TypeTree, TypeDescrLooksTypesUpByNameAndModule)
{
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    const TypeDescr found("SchemaTest.Leaf", "SchemaTest");
    EXPECT_TRUE(found.exists);
    EXPECT_EQ(found.assemblyName, "SchemaTest");
    EXPECT_EQ(found.fields, (std::vector<FieldDescr>{{"a", "Single"}, {"b", "Int32"}}));
    EXPECT_TRUE(log.Lines().empty());

    // The name is known but the module differs, so the lookup fails. The record stays empty, and
    // one warning gives the name and module that were asked for.
    const TypeDescr otherModule("SchemaTest.Leaf", "Elsewhere");
    EXPECT_FALSE(otherModule.exists);
    EXPECT_EQ(otherModule.typeName, "");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Warning);
    EXPECT_EQ(lines[0].content, "SchemaTest.Leaf, Elsewhere");

    // Only the name and the module are used for the lookup; the version part after them does not
    // prevent a match.
    EXPECT_TRUE(TypeDescr::FromAssemblyQualifiedName("SchemaTest.Leaf, SchemaTest, Version=1.0.0.0").exists);
    EXPECT_FALSE(TypeDescr::FromAssemblyQualifiedName("SchemaTest.Gone, SchemaTest").exists);
    EXPECT_FALSE(TypeDescr(nullptr).exists);
}

TEST(TypeTree, DifferenceOfARenamedTypeAndChangedFields)
{
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    // Stored: Leaf with a field the program no longer has, and a type since renamed to Empty.
    const std::vector<TypeDescr> stored{
        [] {
            // Starts from the real record and replaces its fields: "a" stays the same, "b" is
            // dropped and "c" is added, so exactly one field differs on each side.
            TypeDescr leaf(&Sys::TypeOf<SchemaTest::Leaf>());
            leaf.fields = {{"a", "Single"}, {"c", "Int64"}};
            return leaf;
        }(),
        [] {
            TypeDescr old;
            old.typeName = "SchemaTest.Vacant";
            old.assemblyName = "SchemaTest";
            // Set by hand, as the record claims a type that the running program does not have.
            old.exists = true;
            return old;
        }(),
    };
    const std::vector<TypeDescr> running{TypeDescr(&Sys::TypeOf<SchemaTest::Leaf>()),
                                         TypeDescr(&Sys::TypeOf<SchemaTest::Empty>())};

    // The stored records are the left side and the running ones the right. A rename is not
    // recognized as such: Vacant and Empty are each reported as missing on the other side. The
    // field "a", equal in both, is left out of the text.
    const Diff diff = TypeTreeUtils::TypeFieldsInfoDiff(stored, running);
    EXPECT_TRUE(diff.HasDiffs());
    EXPECT_EQ(TypeTreeUtils::GetDifferenceDescription(diff, 0),
              "Types diff: <config> <=> <runtime>:\n"
              "<missing> != SchemaTest.Empty\n"
              "SchemaTest.Vacant != <missing>\n"
              "Type fields diff: <config> <=> <runtime>:\n"
              "SchemaTest.Leaf: c:Int64 != b:Int32\n");
    // The one line comes from looking for Vacant among the program's types, which fails.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].content, "SchemaTest.Vacant, SchemaTest");

    // Without the running list only the stored records are compared.
    const Diff runtimeOnly = TypeTreeUtils::GetRuntimeDiff(stored);
    ASSERT_EQ(runtimeOnly.missingTypes.size(), 1u);
    EXPECT_EQ(runtimeOnly.missingTypes[0].first, "SchemaTest.Vacant");
    EXPECT_EQ(runtimeOnly.fieldsDiff.size(), 1u);

    // Equal records make no difference.
    EXPECT_FALSE(TypeTreeUtils::TypeFieldsInfoDiff(running, running).HasDiffs());
}

TEST(TypeTree, DifferenceTextIsCappedByTheLimit)
{
    Diff diff;
    // Added out of order to show that sorting comes before the cut: with a limit of 2 the text has
    // A and B, not E and B.
    for (const char* name : {"E", "B", "D", "A", "C"})
        diff.missingTypes.emplace_back(std::string("Ns.") + name, std::nullopt);
    // An empty side is printed as "<missing>". This section has one entry, below the limit of 2,
    // so its heading gets no count.
    diff.fieldsDiff["Ns.Only"] = {{}, {"x:Int32"}};
    EXPECT_EQ(TypeTreeUtils::GetDifferenceDescription(diff, 2),
              "Types diff: <config> <=> <runtime>: [count=5,limit=2]\n"
              "Ns.A != <missing>\n"
              "Ns.B != <missing>\n"
              "Type fields diff: <config> <=> <runtime>:\n"
              "Ns.Only: <missing> != x:Int32\n");

    struct Case {
        std::int32_t count, limit;
        const char* text;
    };
    // The note appears once the count reaches a positive limit, so 2 of 2 already has it although
    // nothing is cut. A limit of zero or less means no limit, and no note.
    for (const auto& c : std::vector<Case>{{5, 2, " [count=5,limit=2]"}, {2, 2, " [count=2,limit=2]"},
                                           {1, 2, ""}, {5, 0, ""}, {5, -1, ""}})
        EXPECT_EQ(TypeTreeUtils::GetCountStr(c.count, c.limit), c.text) << c.count << "/" << c.limit;
}

TEST(TypeTree, StoredSchemaRoundTripsWithTabIndentation)
{
    std::vector<const Sys::TypeInfo*> types{T("SchemaTest.Node"), T("SchemaTest.Leaf")};
    const auto data = TypeTreeData::CreateFromRuntimeData(types);
    ASSERT_EQ(data.types.size(), 2u);
    // The types were passed as Node, Leaf; the stored records are sorted by name.
    EXPECT_EQ(data.types[0].typeName, "SchemaTest.Leaf");

    const auto text = TypeTreeData::Serialize(data);
    EXPECT_NE(text.find("{\n\t\"types\": [\n\t\t{\n\t\t\t\"typeName\": \"SchemaTest.Leaf\",\n\t\t\t\"assemblyName\": "
                        "\"SchemaTest\",\n\t\t\t\"exists\": true,\n\t\t\t\"fields\": [\n\t\t\t\t{\n\t\t\t\t\t\"name\": "
                        "\"a\",\n\t\t\t\t\t\"type\": \"Single\"\n"),
              std::string::npos)
        << text;
    // No run of four spaces anywhere, so the indentation is made of tabs alone.
    EXPECT_EQ(text.find("    "), std::string::npos);

    const auto back = TypeTreeData::Deserialize(text);
    ASSERT_EQ(back.types.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.types[i].typeName, data.types[i].typeName);
        EXPECT_EQ(back.types[i].assemblyName, data.types[i].assemblyName);
        EXPECT_EQ(back.types[i].exists, data.types[i].exists);
        EXPECT_EQ(back.types[i].fields, data.types[i].fields);
    }
    // Valid JSON of the wrong shape and text that is not JSON at all end in the same exception
    // type, so a caller needs one handler for both.
    EXPECT_THROW(TypeTreeData::Deserialize("{\"types\": 3}"), Sys::FormatException);
    EXPECT_THROW(TypeTreeData::Deserialize("not json"), Sys::FormatException);
}

TEST(TypeTree, IncompatibleTypeTreeExceptionNamesBothHashes)
{
    Diff diff;
    diff.missingTypes.emplace_back("Ns.A", std::nullopt);
    // The configuration's hash is the first argument, but the message prints the runtime's hash
    // first. Both are plain strings, so the compiler would not notice a swap.
    const IncompatibleTypeTreeException error("c0ffee", "beef", diff);
    EXPECT_STREQ(error.what(), "IncompatibleTypeTreeException runtimeTypeHash: beef != configTypeHash: c0ffee");
    EXPECT_EQ(error.ConfigTypeHash(), "c0ffee");
    EXPECT_EQ(error.RuntimeTypeHash(), "beef");
    EXPECT_EQ(error.Difference().missingTypes.size(), 1u);
}

} // namespace
