/*
 * Checks how field values are read back from JSON, from single members up to a whole field table.
 * Filled and ObjectText turn a populated Sample into JSON text, and ReadAll reads that text into a
 * blank Sample through the same table. The other tests hand small JSON literals to the fixture's
 * ReadMember, or drive a reader directly when its state after a failure matters. Outcomes fall
 * into three groups the tests keep apart: a read that succeeds, perhaps with a zero or null value,
 * a read that returns false, and a read that throws. The fixture also holds the objects and assets
 * that references resolve against, so writing and reading must share one fixture.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"
#include "Support/LogCapture.h"

using namespace JsonTest;
using Tidewell::Binary::TypeInfoCode;
namespace Fields = Tidewell::Binary::FieldsInfoBinaryExtensions;

namespace {

// Shared by the fixture's asset and the expected results, so the spellings with and without dashes
// can be checked against one value.
const Sys::Guid kGuid = Sys::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");

// Every field of `sample` as the members of one JSON object.
std::string ObjectText(Fixture& f, const Sample& sample)
{
    auto writer = f.Writer();
    Fields::Serialize(f.Table(Sys::TypeOf<Sample>()), sample, writer);
    // The table writes the members but leaves the object open; it has to be closed before the text
    // is taken.
    writer.EndObject();
    return std::string(writer.Text());
}

// Gives the fields values that differ from a blank Sample, so a value lost on the way back shows.
// The target, the card and the first of _others are registered in the fixture passed in, and
// reading resolves them there by id or guid.
std::shared_ptr<Sample> Filled(Fixture& f)
{
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    s->_flag = true;
    // The unsigned values here lie above the signed maximum of their width, such as 200 over 127
    // and 60000 over 32767, so a signed conversion would change them.
    s->_byte = 200;
    s->_short = -3;
    s->_ushort = 60000;
    s->_int = -123456;
    s->_uint = 4000000000u;
    s->_long = -9000000000000;
    // Too large for a signed 64-bit integer, and not exact as a double: doubles just below 2^64
    // lie 2048 apart, so this value would round to 2^64 itself.
    s->_ulong = 18446744073709551000u;
    s->_float = 0.25f;
    s->_double = 1234.5678;
    // The quote and the backslash need escaping in JSON, and the last letter lies outside ASCII.
    s->_text = "quote \" slash \\ é";
    s->_color = EColor::Blue;
    s->_guid = kGuid;
    s->_time = Sys::DateTime(637000000000000000, Sys::DateTimeKind::Utc);
    s->_position = Sys::Vector3(1, 2, -3.5f);
    s->_rotation = Sys::Quaternion(0, 0, 0, 1);
    s->_cell = Sys::Vector2Int(-1, 8);
    s->_bytes = Tidewell::Binary::SerializableByteSpan::CopyOf(std::vector<std::uint8_t>{0, 255, 7});
    s->_point = Point{4, -0.5f};
    // A LongNote goes into a field whose pointer type is less specific, so the written record must
    // name its real type for Pages to come back.
    auto note = Sys::MakeShared<LongNote>();
    note->Text = "n";
    note->Pages = {1, 2};
    s->_note = note;
    s->_gold = Platform::Logic::PInt(77);
    s->_share = Platform::Logic::PFloat(0.75f);
    // The 64-bit literal is needed: shifting a plain int by 40 is undefined. The value is
    // 1099511627776, beyond 32 bits.
    s->_total = Platform::Logic::PLong(std::int64_t{1} << 40);
    s->_target = f.Object<Sample>(9);
    s->_card = f.Asset(kGuid);
    s->_marks = {3, 1, 2};
    s->_colors = {EColor::Green, EColor::Red};
    s->_weights = {0.5f, -1};
    s->_times = {Sys::DateTime(5, Sys::DateTimeKind::Utc)};
    s->_letters = {u'x', u'\u00e9'};
    s->_bits = {false, true, true};
    s->_words = {"a", ""};
    // Mixes an integer, an empty box, a text and a guid, so elements of one list must each carry
    // their own type.
    s->_anything = {Sys::Box::From(std::int32_t{5}), Sys::Box(), Sys::Box::From(std::string("w")), Sys::Box::From(kGuid)};
    s->_notes = {Sys::MakeShared<Note>(), nullptr};
    s->_points = {Point{1, 2}};
    s->_rows = {{1, 2}, {}};
    s->_path = {Sys::Vector2(0.5f, 1)};
    s->_golds = {Platform::Logic::PInt(-1)};
    // Slot 1 stays unassigned, so the round trip also covers an array element that refers to
    // nothing.
    s->_others = Sys::Array<std::shared_ptr<Sample>>(2);
    s->_others[0] = f.Object<Sample>(4);
    s->_shares = Sys::Array<Platform::Logic::PFloat>(1);
    s->_shares[0] = Platform::Logic::PFloat(2.5f);
    s->_samples = Sys::Array<double>(2);
    s->_samples[1] = -0.125;
    s->_ids.Add(5);
    s->_ids.Add(-5);
    s->_colorSet.Add(EColor::Blue);
    s->_names.Add("x");
    s->_counts.Add("a", 1);
    s->_counts.Add("b", 2);
    s->_labels.Add(EColor::Blue, "blue");
    s->_byId.Add(3, Sys::MakeShared<Note>());
    return s;
}

// Reads a JSON object into a blank Sample through its whole field table.
std::shared_ptr<Sample> ReadAll(Fixture& f, const std::string& text, bool& read)
{
    // The reader keeps the address of the pushed value rather than a copy, so this must stay alive
    // until PopValue.
    const JsonValue json = JsonValue::parse(text);
    auto reader = f.Reader();
    reader.PushValue(json);
    // Starting blank means that the filled-in values found in the result came from the text.
    auto loaded = Tidewell::MakeObject<Sample>(Sys::Blank{});
    read = Fields::Deserialize(f.Table(Sys::TypeOf<Sample>()), *loaded, reader, false);
    reader.PopValue();
    return loaded;
}

} // namespace

// Comparing the two texts covers the whole table at once, but a field the writer left out would be
// missing from both and go unnoticed. The direct checks on the loaded object cover part of that
// gap, along with pointer identity and the concrete record type, which equal text does not prove.
TEST(DeserializerJson, EveryFieldKindRoundTrips)
{
    Fixture f;
    const auto original = Filled(f);
    const std::string text = ObjectText(f, *original);
    bool read = false;
    const auto loaded = ReadAll(f, text, read);
    ASSERT_TRUE(read);
    EXPECT_EQ(ObjectText(f, *loaded), text);

    // The reference must lead to the very object registered under id 9, not to an equal copy.
    EXPECT_EQ(loaded->_target.lock(), f.objects[9]);
    EXPECT_EQ(loaded->_others[0], f.objects[4]);
    EXPECT_EQ(loaded->_card, f.assets[kGuid]);
    ASSERT_NE(std::dynamic_pointer_cast<LongNote>(loaded->_note), nullptr); // its own type, from its "__crc"
    EXPECT_EQ(loaded->_time.Kind(), Sys::DateTimeKind::Utc);
    EXPECT_EQ(loaded->_ulong, 18446744073709551000u);
    EXPECT_EQ(loaded->_colors, (std::vector<EColor>{EColor::Green, EColor::Red}));
    EXPECT_TRUE(loaded->_colorSet.Contains(EColor::Blue));
    ASSERT_NE(loaded->_labels.Find(EColor::Blue), nullptr);
    EXPECT_EQ(*loaded->_labels.Find(EColor::Blue), "blue");
    // A null element keeps its place in the list instead of being dropped.
    EXPECT_EQ(loaded->_notes[1], nullptr);
}

TEST(DeserializerJson, ScalarReads)
{
    Fixture f;
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // JSON numbers cannot express NaN or infinity, so these travel as strings.
    ASSERT_TRUE(f.ReadMember(*s, "_float", R"({"_float":"NaN"})"));
    // NaN compares unequal to itself, so an equality check could not work here.
    EXPECT_TRUE(std::isnan(s->_float));
    ASSERT_TRUE(f.ReadMember(*s, "_float", R"({"_float":"+INF"})"));
    EXPECT_EQ(s->_float, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(f.ReadMember(*s, "_double", R"({"_double":"-INF"})"));
    EXPECT_EQ(s->_double, -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(f.ReadMember(*s, "_float", R"({"_float":"x"})"));
    EXPECT_FALSE(f.ReadMember(*s, "_double", R"({"_double":""})"));
    // One bad element fails the whole list, and a name with an extra character at its end is no
    // match.
    EXPECT_FALSE(f.ReadMember(*s, "_weights", R"({"_weights":{"__code":13,"v":["Infinity2"]}})"));

    // A negative number wraps around in an unsigned field: -1 becomes 2^64 - 1.
    ASSERT_TRUE(f.ReadMember(*s, "_ulong", R"({"_ulong":-1})"));
    EXPECT_EQ(s->_ulong, 18446744073709551615u);
    // Narrowing keeps the low eight bits: 300 - 256 = 44. No error is raised, unlike an Int32 out
    // of range.
    ASSERT_TRUE(f.ReadMember(*s, "_byte", R"({"_byte":300})"));
    EXPECT_EQ(s->_byte, 44);
    ASSERT_TRUE(f.ReadMember(*s, "_letters", R"({"_letters":{"__code":4,"v":[65]}})"));
    EXPECT_EQ(s->_letters, std::vector<char16_t>{u'A'});
    ASSERT_TRUE(f.ReadMember(*s, "_int", R"({"_int":"12"})"));
    EXPECT_EQ(s->_int, 12);

    ASSERT_TRUE(f.ReadMember(*s, "_guid", R"({"_guid":"0f8fad5bd9cb469fa16570867728950e"})"));
    EXPECT_EQ(s->_guid, kGuid);
    // For a guid null means the empty guid, whereas malformed text makes the read return false.
    ASSERT_TRUE(f.ReadMember(*s, "_guid", R"({"_guid":null})"));
    EXPECT_EQ(s->_guid, Sys::Guid::Empty);
    EXPECT_FALSE(f.ReadMember(*s, "_guid", R"({"_guid":"not a guid"})"));

    // An absent member gives the zero value, whatever the field held.
    s->_int = 5;
    s->_text = "kept?";
    ASSERT_TRUE(f.ReadMember(*s, "_int", "{}"));
    ASSERT_TRUE(f.ReadMember(*s, "_text", "{}"));
    EXPECT_EQ(s->_int, 0);
    EXPECT_EQ(s->_text, "");
}

// These inputs raise exceptions instead of returning false, so a caller that checks just the
// result does not cover them. The exception type tells the causes apart.
TEST(DeserializerJson, ValuesTheDestinationCannotTake)
{
    Fixture f;
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // 3000000000 exceeds the Int32 maximum of 2147483647 and is not wrapped, as 300 is for a byte.
    EXPECT_THROW(f.ReadMember(*s, "_int", R"({"_int":3000000000})"), Sys::OverflowException);
    EXPECT_THROW(f.ReadMember(*s, "_int", R"({"_int":1.5})"), Sys::FormatException);
    // A null is refused for an integer, although an absent member reads as zero.
    EXPECT_THROW(f.ReadMember(*s, "_int", R"({"_int":null})"), Sys::InvalidCastException);
    EXPECT_THROW(f.ReadMember(*s, "_bytes", R"({"_bytes":"AQ=I"})"), Sys::FormatException);
    EXPECT_THROW(f.ReadMember(*s, "_time", R"({"_time":-1})"), Sys::ArgumentOutOfRangeException);
    auto reader = f.Reader();
    Sys::Box value;
    try {
        reader.ReadProtected(value, Sys::TypeOf<std::int32_t>(), true);
        // Reached when nothing was thrown; without it the test would pass silently in that case.
        FAIL();
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Wrong type (type=System.Int32)");
    }
}

TEST(DeserializerJson, RecordsComeBackWithTheirOwnFieldsOnly)
{
    Fixture f;
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // The checksum is computed from the type and spliced into the JSON as decimal text, so the
    // literals need no fixed number.
    const std::string note = std::to_string(f.Crc<Note>());
    // The constructor's Level 7 does not survive a member the record lacks.
    ASSERT_TRUE(f.ReadMember(*s, "_note", R"({"_note":{"__code":2,"__crc":)" + note + R"(,"Text":"a"}})"));
    ASSERT_NE(s->_note, nullptr);
    EXPECT_EQ(s->_note->Text, "a");
    EXPECT_EQ(s->_note->Level, 0);
    // A record header without a checksum is a valid null record, while a checksum that matches no
    // known type fails the read.
    ASSERT_TRUE(f.ReadMember(*s, "_note", R"({"_note":{"__code":2}})"));
    EXPECT_EQ(s->_note, nullptr);
    EXPECT_FALSE(f.ReadMember(*s, "_note", R"({"_note":{"__code":2,"__crc":1}})"));

    // A record that fails leaves the reader on the object it was in.
    const JsonValue json = JsonValue::parse(R"({"_note":{"__code":2,"__crc":)" + note + R"(,"Weight":"bad"},"_int":5})");
    // The reader is driven by hand because the check concerns its position after the failure, and
    // the same reader must go on to another member.
    auto reader = f.Reader();
    reader.PushValue(json);
    // Field selects the member that the next read looks up in the current object, so it is set
    // again before reading "_int".
    reader.Field = f.Entry(Sys::TypeOf<Sample>(), "_note").Field;
    Sys::Box record;
    EXPECT_FALSE(reader.ReadSerializable(record, &Sys::TypeOf<Note>(), true));
    // If the failed record stayed current, "_int" would be looked up inside the note and not found
    // there.
    EXPECT_EQ(reader.Value(), &json);
    reader.Field = f.Entry(Sys::TypeOf<Sample>(), "_int").Field;
    std::int32_t after = 0;
    ASSERT_TRUE(reader.Read(after));
    EXPECT_EQ(after, 5);
}

// A reference that cannot be resolved does not fail the read: the field becomes null and one
// warning is logged. Callers must therefore expect null after a successful read.
TEST(DeserializerJson, ReferencesThatAreNotFoundReadAsNoneWithAWarning)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    f.Asset(kGuid);
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // The capture is a shared instance, so earlier lines have to go before the warnings are
    // counted.
    log.Clear();
    ASSERT_TRUE(f.ReadMember(*s, "_target", R"({"_target":77})"));
    EXPECT_EQ(s->_target.lock(), nullptr);
    ASSERT_TRUE(f.ReadMember(*s, "_card", R"({"_card":"0f8fad5bd9cb469fa16570867728950e"})"));
    EXPECT_EQ(s->_card, f.assets[kGuid]);
    ASSERT_TRUE(f.ReadMember(*s, "_card", R"({"_card":"0f8fad5b-d9cb-469f-a165-70867728950e"})"));
    EXPECT_EQ(s->_card, f.assets[kGuid]);
    ASSERT_TRUE(f.ReadMember(*s, "_card", R"({"_card":"00000000-0000-0000-0000-000000000001"})"));
    EXPECT_EQ(s->_card, nullptr);
    const auto lines = log.Lines();
    // Four references are read, and the two that resolve log nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Warning);
    EXPECT_EQ(lines[0].content, "Object not found (id=77 name='_target' type='Sample')");
    EXPECT_EQ(lines[1].content, "Resource not found (guid='00000000-0000-0000-0000-000000000001')");
}

TEST(DeserializerJson, Dictionaries)
{
    auto& log = TestSupport::LogCapture::Instance();
    Fixture f;
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    const std::string header = R"("ktype":{"__code":18},"vtype":{"__code":9})";
    s->_counts.Add("old", 1);
    // A header without "v" is an empty dictionary; the entry added beforehand must disappear
    // rather than be merged.
    ASSERT_TRUE(f.ReadMember(*s, "_counts", R"({"_counts":{)" + header + "}}"));
    EXPECT_EQ(s->_counts.Count(), 0);
    s->_counts.Add("old", 1);
    // A plain number in place of the object also empties the dictionary and still counts as a
    // successful read.
    ASSERT_TRUE(f.ReadMember(*s, "_counts", R"({"_counts":0})"));
    EXPECT_EQ(s->_counts.Count(), 0);

    log.Clear();
    ASSERT_TRUE(f.ReadMember(*s, "_counts", R"({"_counts":{)" + header +
                                                R"(,"v":[["a",1],"skip me",["a",2],[null,3],["b",4]]}})"));
    // Of five items two remain. "skip me" is not a pair, the second "a" does not replace the
    // first, so 1 stays, and the null key is left out. Just one of these omissions is logged.
    EXPECT_EQ(s->_counts.Count(), 2);
    EXPECT_EQ(*s->_counts.Find("a"), 1);
    EXPECT_EQ(*s->_counts.Find("b"), 4);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "Skipped dict item (path=_counts)");

    EXPECT_FALSE(f.ReadMember(*s, "_counts", R"({"_counts":{"ktype":{"__code":9},"vtype":{"__code":9},"v":[]}})"));
    // A key of the wrong kind fails the whole read, unlike the malformed items above, which are
    // passed over.
    EXPECT_FALSE(f.ReadMember(*s, "_counts", R"({"_counts":{)" + header + R"(,"v":[[5,1]]}})"));
}

TEST(DeserializerJson, ListsArraysAndBoxedValues)
{
    Fixture f;
    auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // A header that does not describe the field's elements, or names an unknown type.
    EXPECT_FALSE(f.ReadMember(*s, "_marks", R"({"_marks":{"__code":18,"v":["a"]}})"));
    EXPECT_FALSE(f.ReadMember(*s, "_colors", R"({"_colors":{"__code":41,"__crc":1,"v":[1]}})"));
    // Unlike a dictionary, a list whose header has no "v" is refused; a null in place of the whole
    // list is what gives an empty one.
    EXPECT_FALSE(f.ReadMember(*s, "_marks", R"({"_marks":{"__code":9}})"));
    ASSERT_TRUE(f.ReadMember(*s, "_marks", R"({"_marks":null})"));
    EXPECT_TRUE(s->_marks.empty());

    // Reading into an existing list keeps the elements before the one that fails.
    const JsonValue json = JsonValue::parse(R"({"_weights":{"__code":13,"v":[1,2,"bad",4]}})");
    auto reader = f.Reader();
    reader.PushValue(json);
    reader.Field = f.Entry(Sys::TypeOf<Sample>(), "_weights").Field;
    // Longer than the input, so old elements left behind would show. The result {1, 2} means the
    // former contents are cleared first, despite the method's name, and reading stops at "bad"
    // without reaching 4.
    std::vector<float> weights{9, 9, 9, 9, 9};
    EXPECT_FALSE(reader.ReadListAppend(&weights, Sys::TypeOf<std::vector<float>>(), true));
    EXPECT_EQ(weights, (std::vector<float>{1, 2}));

    Sys::Box value;
    const JsonValue five = JsonValue::parse(R"({"__code":9,"v":5})");
    ASSERT_TRUE(reader.ReadBoxed(&five, TypeInfoCode::Object, value, nullptr, true));
    ASSERT_TRUE(value.Is<std::int32_t>());
    EXPECT_EQ(value.Get<std::int32_t>(), 5);
    const JsonValue none = JsonValue::parse(R"({"__code":0,"v":null})");
    ASSERT_TRUE(reader.ReadBoxed(&none, TypeInfoCode::Object, value, nullptr, true));
    // The box still held 5 from the read before, so this also shows that a null value replaces
    // earlier contents.
    EXPECT_TRUE(value.IsNull());
    const JsonValue unknown = JsonValue::parse(R"({"__code":17,"v":1})");
    // An unsupported code throws here instead of returning false.
    EXPECT_THROW(reader.ReadBoxed(&unknown, TypeInfoCode::Object, value, nullptr, true), Sys::NotSupportedException);
}

// A header's code chooses how a value is stored: a code that is not the named type's own, or
// that its destination cannot hold, fails the read and leaves the field as it was.
TEST(DeserializerJson, HeadersWhoseCodeTheDestinationCannotHoldAreRefused)
{
    Fixture f;
    // One place in the JSON where a type header can stand. The type in named supplies the
    // checksum, and legit lists the forged codes that are valid there and must be skipped.
    struct Destination {
        const char* field;
        const Sys::TypeInfo& named;
        std::vector<int> legit; // codes that are this position's own
        // The member, the forged header's members in place of "@".
        std::string text;
    };
    // Holds a number and a text, so forged headers of either kind find an element they could read.
    // Its last brace closes the list object; each entry adds the one for the outer object.
    const std::string anyElements = R"(,"v":[1,"a"]})";
    const Destination destinations[] = {
        {"_marks", Sys::TypeOf<std::int32_t>(), {}, R"({"_marks":{@)" + anyElements + "}"},
        {"_samples", Sys::TypeOf<double>(), {}, R"({"_samples":{@)" + anyElements + "}"},
        {"_ids", Sys::TypeOf<std::int32_t>(), {}, R"({"_ids":{@)" + anyElements + "}"},
        {"_colors", Sys::TypeOf<EColor>(), {41}, R"({"_colors":{@)" + anyElements + "}"},
        {"_rows", Sys::TypeOf<std::int32_t>(), {129}, R"({"_rows":{@)" + anyElements + "}"},
        {"_notes", Sys::TypeOf<Note>(), {2}, R"({"_notes":{@)" + anyElements + "}"},
        {"_others", Sys::TypeOf<Sample>(), {33}, R"({"_others":{@)" + anyElements + "}"},
        {"_counts", Sys::TypeOf<std::string>(), {}, R"({"_counts":{"ktype":{@},"vtype":{"__code":9},"v":[["a",1]]}})"},
        {"_counts", Sys::TypeOf<std::int32_t>(), {}, R"({"_counts":{"ktype":{"__code":18},"vtype":{@},"v":[["a",1]]}})"},
        // Untyped elements carry their own header: lists and arrays of it are theirs to hold.
        {"_anything", Sys::TypeOf<std::int32_t>(), {129, 65}, R"({"_anything":{"__code":1,"v":[{@,"v":"a"}]}})"},
        {"_anything", Sys::TypeOf<Sample>(), {33, 129, 65}, R"({"_anything":{"__code":1,"v":[{@,"v":{}}]}})"},
        {"_note", Sys::TypeOf<Note>(), {2}, R"({"_note":{@}})"},
    };
    // String, Vector4 and Int32 as single instances, a world object, a record, a data asset, a
    // list of Int32, lists and arrays of the named type.
    const int forged[] = {50, 51, 41, 33, 2, 21, 137, 129, 65};
    // Pairs 12 destinations with 9 codes. Ten pairs are legitimate and skipped, which leaves 98
    // reads that must fail.
    for (const Destination& d : destinations) {
        for (const int code : forged) {
            if (std::find(d.legit.begin(), d.legit.end(), code) != d.legit.end())
                continue;
            std::string text = d.text;
            // The checksum is the right one for the named type, so the code is what is at odds.
            // For "_marks" and code 50 the list object starts with "__code":50 followed by the
            // checksum of Int32.
            const std::string header = R"("__code":)" + std::to_string(code) + R"(,"__crc":)" + std::to_string(f.Crc(d.named));
            // Replaces the first "@" alone, so each template must contain exactly one; with none,
            // find returns npos and replace throws.
            text.replace(text.find('@'), 1, header);
            SCOPED_TRACE(text);
            // A new object for each pair keeps a value stored by one read from affecting the next.
            auto s = Tidewell::MakeObject<Sample>(Sys::Blank{});
            EXPECT_FALSE(f.ReadMember(*s, d.field, text));
            // The field began blank, so being unchanged means being equal to the same member of
            // another blank Sample. This catches a read that returns false after already storing
            // something.
            EXPECT_EQ(f.Member(*s, d.field), f.Member(*Tidewell::MakeObject<Sample>(Sys::Blank{}), d.field));
        }
    }
}
