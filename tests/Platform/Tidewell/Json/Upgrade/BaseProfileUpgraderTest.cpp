/*
 * Checks the upgrade of saved JSON profiles from one major version to another, and the tree
 * operations that upgrade steps are built from. Upgrade parses the bytes, runs one step for each
 * major on the parsed tree and writes the tree back compactly; the tests look at the resulting
 * text, the steps that ran and the captured log. The JRoot tests work on small documents whose
 * objects sit in the array "c", and they often compare node addresses, because the operations must
 * hand out and change the nodes of the tree itself. The last test joins both halves: a world is
 * saved, upgraded by a step and loaded as another root type.
 */
#include "Platform/Tidewell/Json/Upgrade/BaseProfileUpgrader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Support/Tidewell/JsonTestTypes.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonParse.h"
#include "Support/LogCapture.h"

namespace {

using Tidewell::Binary::TypeInfoCode;
using Tidewell::Binary::TypeUtils;
using Upgrader = Tidewell::Json::BaseProfileUpgrader;
using JRoot = Upgrader::JRoot;
using Json = Upgrader::JsonValue;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string T(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Type ids in these documents are checksums of the full type name, so tests compute them from the
// name instead of fixing numbers.
std::uint32_t Crc(std::string_view name)
{
    return TypeUtils::ComputeTypeCrc(name);
}

// Runs a sequence to its end and keeps null entries. The pointers lead into the document, so they
// hold only as long as its arrays and objects are not restructured.
std::vector<Json*> Collect(JRoot::Sequence sequence)
{
    std::vector<Json*> out;
    for (Json* obj : sequence)
        out.push_back(obj);
    return out;
}

// Each step leaves its mark on the root, so the order of the steps shows in the text.
Upgrader::UpgradeFunc Mark(std::vector<std::string>& ran, std::string name)
{
    // The list is captured by reference and must outlive the table that holds the step; the name
    // is copied, since the parameter is gone when the step runs.
    return [&ran, name](Json& root) {
        ran.push_back(name);
        root[name] = true;
    };
}

TEST(BaseProfileUpgrader, SameMajorRunsNoStepButRewritesCompactly)
{
    auto& log = TestSupport::LogCapture::Instance();
    std::vector<std::string> ran;
    // A step is keyed by the pair of majors it leads between. This one starts at 5, yet an upgrade
    // from 5 to 5 must not touch it.
    const Upgrader::UpgradeTable steps = {{{5, 6}, Mark(ran, "s6")}};

    // The log capture is one shared instance, so it is emptied first to make the line count below
    // refer to this upgrade alone.
    log.Clear();
    const Bytes out = Upgrader::Upgrade(5, 5, B("{ \"c\" : [ {\"__id\": 1} ],\n \"step\": 3, \"flags\": 4 }"), steps);
    // Even without a step the text goes through parsing and writing: the blanks and the line break
    // are gone, while members keep their order.
    EXPECT_EQ(T(out), R"({"c":[{"__id":1}],"step":3,"flags":4})");
    EXPECT_TRUE(ran.empty());

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
    EXPECT_EQ(lines[0].module, "BaseProfileUpgrader");
    // The duration varies from run to run, so only the start of the line and its unit at the end
    // are compared.
    EXPECT_EQ(lines[0].content.rfind("majors=5->5 time=", 0), 0u) << lines[0].content;
    EXPECT_EQ(lines[0].content.substr(lines[0].content.size() - 2), "ms");
}

TEST(BaseProfileUpgrader, StepsRunInOrderOneMajorAtATime)
{
    std::vector<std::string> ran;
    const std::string doc = R"({"c":[],"step":0,"flags":4})";

    // The steps are listed in reverse on purpose. Going from 5 to 7 looks up 5 to 6 and then 6 to
    // 7, so the table's own order must not matter.
    const Upgrader::UpgradeTable both = {{{6, 7}, Mark(ran, "s7")}, {{5, 6}, Mark(ran, "s6")}};
    EXPECT_EQ(T(Upgrader::Upgrade(5, 7, B(doc), both)), R"({"c":[],"step":0,"flags":4,"s6":true,"s7":true})");
    EXPECT_EQ(ran, (std::vector<std::string>{"s6", "s7"}));

    // An empty step advances the major with the tree untouched.
    const Upgrader::UpgradeTable empty = {{{6, 7}, nullptr}};
    EXPECT_EQ(T(Upgrader::Upgrade(6, 7, B(doc), empty)), doc);
}

TEST(BaseProfileUpgrader, MissingStepFailsWithoutPartialResultOrTimingLine)
{
    struct Case {
        std::int32_t from, to;
        const char* message;
        std::vector<std::string> ran;
    };
    // The message names the first pair that has no step. With the single step 5 to 6, going from 5
    // to 7 stops at 6 -> 7, and at the largest 32-bit integer the next major wraps around to the
    // smallest.
    const Case cases[] = {
        {5, 7, "6 -> 7", {"s6"}},   // the first step ran on the tree before the gap
        {9, 7, "9 -> 10", {}},      // a newer profile is stepped upward too
        {2147483647, 5, "2147483647 -> -2147483648", {}},
    };
    auto& log = TestSupport::LogCapture::Instance();
    for (const Case& c : cases) {
        std::vector<std::string> ran;
        const Upgrader::UpgradeTable steps = {{{5, 6}, Mark(ran, "s6")}};
        log.Clear();
        try {
            Upgrader::Upgrade(c.from, c.to, B(R"({"c":[]})"), steps);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Sys::InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(ran, c.ran) << c.message;
        EXPECT_TRUE(log.Lines().empty()) << c.message;
    }
}

TEST(BaseProfileUpgrader, ContentThatIsNotAJsonObjectFails)
{
    // The first and last texts are valid JSON but not objects, so parsing alone is not enough.
    // Both majors are 1, which shows that the content is checked even when no step is due.
    for (const char* text : {"[1,2]", "not json", "", "\"text\""})
        EXPECT_THROW(Upgrader::Upgrade(1, 1, B(text), {}), Sys::FormatException) << text;

    // Nesting deep enough to exhaust the stack of the recursive walks is refused up front.
    const auto nested = [](std::int32_t depth) {
        // The brackets sit inside three levels already, the root object, the array "c" and its
        // entry, so a depth of kMaxJsonDepth - 3 reaches the limit exactly and one more exceeds
        // it.
        return R"({"c":[{"__id":1,"deep":)" + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}]}";
    };
    EXPECT_NO_THROW(Upgrader::Upgrade(1, 1, B(nested(Sys::kMaxJsonDepth - 3)), {}));
    EXPECT_THROW(Upgrader::Upgrade(1, 1, B(nested(Sys::kMaxJsonDepth - 2)), {}), Sys::FormatException);
    EXPECT_THROW(Upgrader::Upgrade(1, 1, B(nested(200000)), {}), Sys::FormatException);
}

// Three top-level quests (one last in "c"), a quest nested as a struct, an untyped entry.
Json QuestDocument()
{
    const std::string quest = std::to_string(Crc("Meta.Quest"));
    const std::string hero = std::to_string(Crc("Meta.Hero"));
    // The array has six entries: heroes 1 and 4, quests 2, 3 and 5, and the number 7. Quests 2 and
    // 3 are neighbours, which would expose a removal loop that skips the entry after a removed
    // one.
    return Json::parse(R"({"c":[{"__id":1,"__op":"A","__crc":)" + hero + R"(,"best":{"__crc":)" + quest +
                       R"(,"n":0}},{"__id":2,"__op":"A","__crc":)" + quest + R"(},{"__id":3,"__op":"A","__crc":)" +
                       quest + R"(},7,{"__id":4,"__op":"A","__crc":)" + hero + R"(},{"__id":5,"__op":"A","__crc":)" +
                       quest + R"(}],"step":1,"flags":4})");
}

TEST(BaseProfileUpgraderJRoot, RemoveObjectsTakesEveryTopLevelObjectOfTheType)
{
    Json doc = QuestDocument();
    JRoot root(doc);
    Upgrader::RemoveObjects(root, "Meta.Quest");

    const auto& c = doc["c"];
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]["__id"], 1);
    EXPECT_EQ(c[1], 7);
    EXPECT_EQ(c[2]["__id"], 4);
    EXPECT_TRUE(c[0]["best"].contains("__crc")) << "nested struct values stay";

    // Removal by node takes that very node, by id only a top-level one.
    Json again = QuestDocument();
    JRoot other(again);
    // Equal in content to the node at index 1 but at another address, so passing it must remove
    // nothing.
    const Json copy = again["c"][1];
    other.RemoveObject(&copy);
    EXPECT_EQ(again["c"].size(), 6u);
    other.RemoveObject(&again["c"][1]);
    EXPECT_EQ(again["c"].size(), 5u);
    // The result tells whether an object was found: the second call with the same id returns false
    // and leaves the four remaining entries alone.
    EXPECT_TRUE(other.RemoveObject(5u));
    EXPECT_FALSE(other.RemoveObject(5u));
    EXPECT_EQ(again["c"].size(), 4u);
}

TEST(BaseProfileUpgraderJRoot, QueriesByIdFindOnlyTopLevelObjects)
{
    Json doc = Json::parse(R"({"c":[{"__id":"7","x":{"__id":9,"__crc":1}},{"__id":8}]})");
    JRoot root(doc);
    EXPECT_EQ(root.GetObjectById(7), &doc["c"][0]) << "an id written as text is read as a number";
    EXPECT_EQ(root.GetObjectById(8), &doc["c"][1]);
    EXPECT_EQ(root.GetObjectById(9), nullptr) << "a nested struct with an id is no object";

    Json bad = Json::parse(R"({"c":[{"__id":"seven"}]})");
    // An id whose text is not a number raises an error during the search instead of being passed
    // over as no match.
    EXPECT_THROW(JRoot::FindObjectById(bad, 1), Sys::FormatException);
    Json none = Json::parse(R"({"c":{"__id":1}})");
    // Here "c" is an object instead of an array; that counts as having no objects, not as an
    // error.
    EXPECT_EQ(JRoot::FindObjectById(none, 1), nullptr);
    EXPECT_TRUE(Collect(JRoot(none).AllObjects()).empty());
}

TEST(BaseProfileUpgraderJRoot, ClassIdChangesOnlyOnAnIntegerThatMatches)
{
    Json doc = Json::parse(R"({"c":[{"__id":1,"__crc":"123","a":1},{"__id":2,"__crc":123,"a":2}]})");
    JRoot root(doc);
    // Preset to a value other than zero, so that the check below proves the failed call cleared
    // it.
    std::uint32_t crc = 99;
    EXPECT_FALSE(JRoot::GetObjectClassId(doc["c"][0], crc));
    EXPECT_EQ(crc, 0u);

    // The arguments are the object's id, the class id it must have now and the new one. Nothing
    // changes when the stored id is text, when it differs, as 123 does from 124, or when no object
    // has the id.
    EXPECT_FALSE(root.ChangeClassId(1, 123, 456)) << "a string is not a class id";
    EXPECT_EQ(doc["c"][0]["__crc"], "123");
    EXPECT_FALSE(root.ChangeClassId(2, 124, 456));
    EXPECT_FALSE(root.ChangeClassId(3, 123, 456));
    EXPECT_TRUE(root.ChangeClassId(2, 123, 456));
    EXPECT_EQ(doc["c"][1].dump(), R"({"__id":2,"__crc":456,"a":2})") << "the member keeps its place";
    // IsType reads the text form as a number, where the class-id operations do not.
    EXPECT_TRUE(JRoot::IsType(doc["c"][0], 123));
    // A null class id is neither a number nor text that could be read as one, and IsType throws
    // instead of answering false.
    EXPECT_THROW(JRoot::IsType(Json::parse(R"({"__crc":null})"), 1), Sys::InvalidCastException);
}

TEST(BaseProfileUpgraderJRoot, ConvertTypesRenamesEverywhereButInsideDictionaryPairs)
{
    const std::uint32_t oldId = Crc("Meta.OldItem");
    const std::uint32_t newId = Crc("Meta.NewItem");
    const std::string o = std::to_string(oldId);
    Json doc = Json::parse(R"({"c":[{"__id":1,"__crc":)" + o + R"(,"list":[{"__crc":)" + o + R"(}],"one":{"__crc":)" +
                           o + R"(},"dict":{"ktype":{"__code":2,"__crc":)" + o + R"(},"vtype":{"__code":9},"v":[[{"__crc":)" +
                           o + R"(},1]]},"text":")" + o + R"("}]})");
    // The same old name is listed twice, and the later entry wins: the checks below expect the id
    // of Meta.NewItem.
    JRoot::ConvertTypes(doc, {{"Meta.OldItem", "Meta.Wrong"}, {"Meta.OldItem", "Meta.NewItem"}});

    const Json& entry = doc["c"][0];
    EXPECT_EQ(entry["__crc"], newId);
    EXPECT_EQ(entry["list"][0]["__crc"], newId);
    EXPECT_EQ(entry["one"]["__crc"], newId);
    EXPECT_EQ(entry["dict"]["ktype"]["__crc"], newId);
    // The key type in the dictionary's header was renamed, but a record inside a key and value
    // pair keeps its old id. A step that renames a type used there has to treat the pairs itself.
    EXPECT_EQ(entry["dict"]["v"][0][0]["__crc"], oldId);
    // This member holds the digits of the old id as a string, and it is left as it was.
    EXPECT_EQ(entry["text"], o);
}

TEST(BaseProfileUpgraderJRoot, TypedObjectWalksAndStructValues)
{
    const std::uint32_t x = Crc("Meta.Slot");
    const std::string s = std::to_string(x);
    // Entry 1: a typed struct of X in a member, an untyped object hiding another X, an array of X.
    // Entry 2: a container tagged with X holding two structs and a null.
    Json doc = Json::parse(R"({"c":[{"__id":1,"__crc":5,"slot":{"__crc":)" + s + R"(,"n":1,"inner":{"__crc":6}},)" +
                           R"("plain":{"deep":{"__crc":)" + s + R"(}},"arr":[{"__crc":)" + s + R"(}]},)" +
                           R"({"__id":2,"__crc":7,"slots":{"__code":2,"__crc":)" + s +
                           R"(,"v":[{"n":2},{"n":3},null]}}]})");
    JRoot root(doc);
    Json& first = doc["c"][0];
    EXPECT_EQ(Collect(root.EnumObjects(first)), (std::vector<Json*>{&first["slot"], &first["slot"]["inner"]}))
        << "depth first, untyped objects and arrays not entered";

    // Without the nested search only the entries of "c" are compared, and their ids are 5 and 7,
    // so nothing matches.
    EXPECT_TRUE(Collect(root.GetObjectsByCrc(x, false)).empty());
    // The tagged container counts as one object in this search. GetStructsByCrc below hands out
    // its elements in its place, with a null element as a null pointer that callers must expect.
    EXPECT_EQ(Collect(root.GetObjectsByCrc(x, true)), (std::vector<Json*>{&first["slot"], &doc["c"][1]["slots"]}));

    Json& slots = doc["c"][1]["slots"]["v"];
    EXPECT_EQ(Collect(root.GetStructsByCrc(x)), (std::vector<Json*>{&first["slot"], &slots[0], &slots[1], nullptr}));

    // Adding an element may move the array's storage, so node addresses taken from it earlier are
    // no longer used after this point.
    slots.push_back(4);
    std::vector<Json*> seen;
    EXPECT_THROW(
        for (Json* obj : root.GetStructsByCrc(x)) seen.push_back(obj), Sys::InvalidCastException);
    // The sequence yields values while it walks, so a caller may already have changed four of them
    // when the fifth, the number 4, raises the error.
    EXPECT_EQ(seen.size(), 4u) << "the values before the bad element were handed out";
}

TEST(BaseProfileUpgraderJRoot, GenerateDictFormsTheWritersDictionary)
{
    // A checksum of 0 is written out in both type headers here. A value that already has its own
    // code and "v" is placed in its pair unchanged.
    const Json dict = JRoot::GenerateDict({TypeInfoCode::String, 0}, {TypeInfoCode::Int32, 0},
                                          {{"a", 1}, {"b", Json::parse(R"({"__code":9,"v":2})")}});
    EXPECT_EQ(dict.dump(), R"({"ktype":{"__code":18,"__crc":0},"vtype":{"__code":9,"__crc":0},"v":[["a",1],["b",{"__code":9,"v":2}]]})");
}

TEST(BaseProfileUpgrader, UpgradedProfileLoadsAsTheNewWorld)
{
    // Major 1 saved an OtherRoot; major 2 calls it TestRoot and keeps its level as gold.
    Tidewell::World<JsonTest::OtherRoot> old(0, Tidewell::EWorldFlags::FullMask);
    old.Root()->_level = 42;
    old.Sync();
    const Bytes saved = Tidewell::Json::WorldSerializerHelpersJson::SerializeRoot(
        old, Tidewell::Binary::TypeRegistry::Create<JsonTest::OtherRoot>(), nullptr, nullptr);
    ASSERT_FALSE(saved.empty());

    const Upgrader::UpgradeTable steps = {{{1, 2}, [](Json& doc) {
        JRoot root(doc);
        JRoot::ConvertTypes(doc, {{"JsonTest.OtherRoot", "JsonTest.TestRoot"}});
        Json* obj = root.GetObjectById(1);
        // Inside the lambda this assertion only leaves the step, not the test; the upgrade then
        // goes on, and the checks after loading would fail as well.
        ASSERT_NE(obj, nullptr);
        // A copy, not a reference: adding "_gold" can move the object's members, and "_level" is
        // erased right after.
        const Json level = (*obj)["_level"];
        (*obj)["_gold"] = level;
        obj->erase("_level");
    }}};
    const Bytes upgraded = Upgrader::Upgrade(1, 2, saved, steps);

    // Loading uses a registry made for TestRoot, so it relies on the step having replaced the type
    // id of the old root. The old document has no units, and the loaded root is expected to have
    // an empty list.
    const auto world = Tidewell::Json::WorldSerializerHelpersJson::LoadRoot<JsonTest::TestRoot>(
        Tidewell::Binary::TypeRegistry::Create<JsonTest::TestRoot>(), nullptr, upgraded, nullptr, {}, false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Root()->_gold, 42);
    EXPECT_TRUE(world->Root()->_units.empty());
}

} // namespace
