/*
 * Pins the exact JSON text that SerializerJson writes, comparing it with literal strings, so a
 * change of spelling, spacing or member order fails here. The frame tests drive a writer by hand
 * from the opening brace to Finalize, which appends step and flags and encodes the text as UTF-8.
 * The field tests set members of a Sample and have the Fixture render one named member at a time,
 * with type checksums taken from the fixture instead of being typed in. The last tests call the
 * boxed and brief writers directly and check which values are refused, by exception type or
 * message.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

using namespace JsonTest;
using Tidewell::Binary::TypeInfoCode;
using Tidewell::Json::SerializerJson;

namespace {

// Finishes the document into an empty vector, so Finalize has to size the buffer itself. The
// returned length marks the end of the text; the vector may be longer, and what lies behind that
// length is not part of the document.
std::string Finalized(SerializerJson& writer, std::uint32_t step, std::uint8_t flags)
{
    std::vector<std::uint8_t> payload;
    const std::int32_t length = writer.Finalize(payload, step, flags);
    return std::string(payload.begin(), payload.begin() + length);
}

} // namespace

TEST(SerializerJson, DocumentFrame)
{
    Fixture f;
    auto writer = f.Writer();
    // The writer opens the root object before any member is written, which is why the expected
    // text of a finished document needs no opening call here.
    EXPECT_EQ(writer.Text(), "{");
    EXPECT_EQ(Finalized(writer, 7, 1), R"({"step":7,"flags":1})");

    // Reset brings the same writer back to the opening brace; the second document below shows
    // nothing of the first one's step 7.
    writer.Reset();
    writer.StartArray("c");
    // With NoCrc the object header has no "__crc" member at all, while the "A" entry below writes
    // its checksum between "__op" and the members that follow.
    writer.Start(5, "D", SerializerJson::NoCrc);
    writer.EndObject();
    writer.Start(1, "A", 3316159386u);
    // A type checksum of 0 is left out, so this adds just "__code":9 to the object that is already
    // open.
    writer.WriteType(TypeInfoCode::Int32, 0);
    writer.EndObject();
    writer.EndArray();
    EXPECT_EQ(Finalized(writer, 12, 68),
              R"({"c":[{"__id":5,"__op":"D"},{"__id":1,"__op":"A","__crc":3316159386,"__code":9}],"step":12,"flags":68})");
}

TEST(SerializerJson, FinalizeGrowsAShortPayloadToThreeBytesPerUnitAndKeepsALongOne)
{
    Fixture f;
    auto writer = f.Writer();
    writer.AppendField("name", "\xC3\xA9\xF0\x9D\x84\x9E", true); // "é𝄞": 6 bytes, 3 UTF-16 units
    // Position counts UTF-16 units, not bytes: one for the brace, seven for "name" with its quotes
    // and colon, and five for two quotes around three units.
    EXPECT_EQ(writer.Position(), 1 + 7 + 5);                     // {"name":"é𝄞"
    std::vector<std::uint8_t> payload;
    const std::int32_t length = writer.Finalize(payload, 0, 0);
    const std::string text = "{\"name\":\"\xC3\xA9\xF0\x9D\x84\x9E\",\"step\":0,\"flags\":0}";
    EXPECT_EQ(length, static_cast<std::int32_t>(text.size()));
    // Three bytes per unit is enough for any text: a single unit needs at most three bytes in
    // UTF-8, and a surrogate pair needs four for its two units. Here the finished text has 33
    // units and 36 bytes, so one byte per unit would have been too short.
    EXPECT_EQ(payload.size(), (static_cast<std::size_t>(writer.Position()) + 1) * 3);
    EXPECT_EQ(std::string(payload.begin(), payload.begin() + length), text);

    std::vector<std::uint8_t> large(4096, 0xAA);
    writer.Reset();
    // The 20 bytes are {"step":1,"flags":2}. A buffer that is already large enough keeps its size
    // and its old content behind the text, so byte 20, the first one after the closing brace,
    // still holds the fill value.
    EXPECT_EQ(writer.Finalize(large, 1, 2), 20);
    EXPECT_EQ(large.size(), 4096u);
    EXPECT_EQ(large[20], 0xAA);
}

TEST(SerializerJson, FinalizeRefusesAnOpenContainer)
{
    Fixture f;
    auto writer = f.Writer();
    writer.StartArray("c");
    std::vector<std::uint8_t> payload;
    // The array "c" is still open, and Finalize throws instead of closing it on the caller's
    // behalf.
    EXPECT_THROW(writer.Finalize(payload, 0, 0), Sys::InvalidOperationException);
}

TEST(SerializerJson, ScalarFieldForms)
{
    // The local date-time row depends on the zone: 5 hours local must come out as 72000000000
    // ticks, which is 2 hours, so the fixed zone is three hours ahead of UTC.
    UseFixedTimeZone();
    Fixture f;
    // One row sets one member and gives the text expected for it. A field may appear in several
    // rows, as "_double" does for its number forms and its non-finite values.
    struct Case {
        const char* field;
        std::function<void(Sample&)> set;
        std::string expected;
    };
    const Sys::Guid guid = Sys::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    // The rows fix several number rules. Unsigned 64-bit values are written with the bits of a
    // signed one, so 18446744073709551615 becomes -1. A double keeps 15 significant digits, so 0.1
    // + 0.2 gives 0.3, and a float keeps 7, so 16777216 gives 1.677722E+07. A PFloat is widened to
    // double first and shows 0.100000001490116. JSON has no NaN or infinity, so these are written
    // as strings. A byte that is not valid UTF-8 turns into U+FFFD.
    const std::vector<Case> cases = {
        {"_flag", [](Sample& s) { s._flag = true; }, R"("_flag":true)"},
        {"_byte", [](Sample& s) { s._byte = 255; }, R"("_byte":255)"},
        {"_short", [](Sample& s) { s._short = -32768; }, R"("_short":-32768)"},
        {"_ushort", [](Sample& s) { s._ushort = 65535; }, R"("_ushort":65535)"},
        {"_int", [](Sample& s) { s._int = -7; }, R"("_int":-7)"},
        {"_uint", [](Sample& s) { s._uint = 4294967295u; }, R"("_uint":4294967295)"},
        {"_long", [](Sample& s) { s._long = -9223372036854775807 - 1; }, R"("_long":-9223372036854775808)"},
        {"_ulong", [](Sample& s) { s._ulong = 18446744073709551615u; }, R"("_ulong":-1)"},
        {"_ulong", [](Sample& s) { s._ulong = 9223372036854775808u; }, R"("_ulong":-9223372036854775808)"},
        {"_double", [](Sample& s) { s._double = 0.0001; }, R"("_double":0.0001)"},
        {"_double", [](Sample& s) { s._double = 1E-05; }, R"("_double":1E-05)"},
        {"_double", [](Sample& s) { s._double = 1E+15; }, R"("_double":1E+15)"},
        {"_double", [](Sample& s) { s._double = 0.1 + 0.2; }, R"("_double":0.3)"},
        {"_double", [](Sample& s) { s._double = std::nan(""); }, R"("_double":"NaN")"},
        {"_double", [](Sample& s) { s._double = -std::numeric_limits<double>::infinity(); }, R"("_double":"-INF")"},
        {"_float", [](Sample& s) { s._float = 16777216.0f; }, R"("_float":1.677722E+07)"},
        {"_float", [](Sample& s) { s._float = 0.1f; }, R"("_float":0.1)"},
        {"_float", [](Sample& s) { s._float = std::numeric_limits<float>::infinity(); }, R"("_float":"+INF")"},
        {"_text", [](Sample& s) { s._text = "a\"b\\c\n\x01"; }, R"("_text":"a\"b\\c\n\u0001")"},
        {"_text", [](Sample& s) { s._text = "bad \xFF end"; }, "\"_text\":\"bad \xEF\xBF\xBD end\""},
        {"_color", [](Sample& s) { s._color = EColor::Blue; }, R"("_color":2)"},
        {"_guid", [&](Sample& s) { s._guid = guid; }, R"("_guid":"0f8fad5b-d9cb-469f-a165-70867728950e")"},
        {"_position", [](Sample& s) { s._position = Sys::Vector3(1.5f, -2, 0.25f); }, R"("_position":[1.5, -2, 0.25])"},
        {"_rotation", [](Sample& s) { s._rotation = Sys::Quaternion(0, 0.1f, std::nanf(""), 1); },
         R"("_rotation":[0, 0.1, "NaN", 1])"},
        {"_cell", [](Sample& s) { s._cell = Sys::Vector2Int(3, -4); }, R"("_cell":[3, -4])"},
        {"_bytes", [](Sample& s) { s._bytes = Tidewell::Binary::SerializableByteSpan::CopyOf(std::vector<std::uint8_t>{1, 2, 3, 4}); },
         R"("_bytes":"AQIDBA==")"},
        // A date-time field is written as the ticks of its UTC form, like every other date-time.
        {"_time", [](Sample& s) { s._time = Sys::DateTime(3 * Sys::TimeSpan::TicksPerHour, Sys::DateTimeKind::Utc); },
         R"("_time":108000000000)"},
        {"_time", [](Sample& s) { s._time = Sys::DateTime(5 * Sys::TimeSpan::TicksPerHour, Sys::DateTimeKind::Local); },
         R"("_time":72000000000)"},
        {"_gold", [](Sample& s) { s._gold = Platform::Logic::PInt(42); }, R"("_gold":42)"},
        {"_share", [](Sample& s) { s._share = Platform::Logic::PFloat(0.1f); }, R"("_share":0.100000001490116)"},
        {"_total", [](Sample& s) { s._total = Platform::Logic::PLong(-5000000000); }, R"("_total":-5000000000)"},
    };
    for (const Case& c : cases) {
        // A new sample for each row keeps a value set by one row from showing up in the next.
        auto sample = Tidewell::MakeObject<Sample>(Sys::Blank{});
        c.set(*sample);
        EXPECT_EQ(f.Member(*sample, c.field), c.expected) << c.field;
    }
}

TEST(SerializerJson, ReferenceAndRecordFieldForms)
{
    Fixture f;
    auto sample = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // Unset members differ by kind: an object reference is id 0, an asset is null, and a record
    // pointer is a type header with code 2 and neither checksum nor fields. A record held by value
    // cannot be unset, so "_point" is written with its checksum and zero fields.
    EXPECT_EQ(f.Member(*sample, "_target"), R"("_target":0)");
    EXPECT_EQ(f.Member(*sample, "_card"), R"("_card":null)");
    EXPECT_EQ(f.Member(*sample, "_note"), R"("_note":{"__code":2})");
    EXPECT_EQ(f.Member(*sample, "_point"), R"("_point":{"__code":2,"__crc":)" + std::to_string(f.Crc<Point>()) +
                                               R"(,"X":0,"Y":0})");

    auto target = f.Object<Sample>(9);
    sample->_target = target;
    // The asset's guid is written without hyphens, unlike the hyphenated form of a plain guid
    // field such as "_guid".
    sample->_card = f.Asset(Sys::Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // The field takes a LongNote although its null form names no type; the checksum expected below
    // is that of the instance's class. Level and Weight are not set here, so 7 and 0 are the
    // values a new LongNote starts with.
    auto note = Sys::MakeShared<LongNote>();
    note->Text = "x";
    note->Pages = {4};
    sample->_note = note;
    EXPECT_EQ(f.Member(*sample, "_target"), R"("_target":9)");
    EXPECT_EQ(f.Member(*sample, "_card"), R"("_card":"0f8fad5bd9cb469fa16570867728950e")");
    // A record's own type is named, and its table lists its own fields before its base's.
    EXPECT_EQ(f.Member(*sample, "_note"), R"("_note":{"__code":2,"__crc":)" + std::to_string(f.Crc<LongNote>()) +
                                              R"(,"Pages":{"__code":9,"v":[4]},"Text":"x","Level":7,"Weight":0})");
}

TEST(SerializerJson, ContainerFieldForms)
{
    UseFixedTimeZone();
    Fixture f;
    auto sample = Tidewell::MakeObject<Sample>(Sys::Blank{});
    // An empty container still writes its element type, and a dictionary its key and value types,
    // so the header does not depend on there being an element.
    EXPECT_EQ(f.Member(*sample, "_marks"), R"("_marks":{"__code":9,"v":[]})");
    EXPECT_EQ(f.Member(*sample, "_counts"), R"("_counts":{"ktype":{"__code":18},"vtype":{"__code":9},"v":[]})");

    sample->_marks = {1, 2};
    sample->_colors = {EColor::Green, EColor::Blue};
    sample->_weights = {0.1f};
    sample->_letters = {u'A'};
    sample->_bits = {true, false};
    sample->_counts.Add("a", 1);
    sample->_times = {Sys::DateTime(5 * Sys::TimeSpan::TicksPerHour, Sys::DateTimeKind::Local)};
    // Elements of an untyped list each carry their own header, since the list's code 1 says
    // nothing about them; an empty box is code 0 with a null value.
    sample->_anything = {Sys::Box(), Sys::Box::From(std::int32_t{5}), Sys::Box::From(std::string("s"))};
    sample->_points = {Point{1, 0.5f}};
    // Each row of a nested list is written as a complete container with its own code and "v", the
    // empty one included.
    sample->_rows = {{1}, {}};
    sample->_golds = {Platform::Logic::PInt(3)};
    // Element 0 stays null and is written as id 0, so the reference keeps its position in the
    // array: [0,4].
    sample->_others = Sys::Array<std::shared_ptr<Sample>>(2);
    sample->_others[1] = f.Object<Sample>(4);
    sample->_shares = Sys::Array<Platform::Logic::PFloat>(1);
    sample->_shares[0] = Platform::Logic::PFloat(0.5f);
    sample->_labels.Add(EColor::Green, "g");

    // The same enumeration checksum appears twice below, as element type of "_colors" and as key
    // type of "_labels"; the values themselves are written as numbers, Green as 1 and Blue as 2.
    const std::string color = std::to_string(f.Crc<EColor>());
    const struct {
        const char* field;
        std::string expected;
    } cases[] = {
        {"_marks", R"("_marks":{"__code":9,"v":[1,2]})"},
        {"_colors", R"("_colors":{"__code":41,"__crc":)" + color + R"(,"v":[1,2]})"},
        // List elements of floats are widened: 15 digits.
        {"_weights", R"("_weights":{"__code":13,"v":[0.100000001490116]})"},
        {"_letters", R"("_letters":{"__code":4,"v":[65]})"},
        {"_bits", R"("_bits":{"__code":3,"v":[true,false]})"},
        {"_counts", R"("_counts":{"ktype":{"__code":18},"vtype":{"__code":9},"v":[["a",1]]})"},
        {"_times", R"("_times":{"__code":16,"v":[72000000000]})"},
        {"_anything", R"("_anything":{"__code":1,"v":[{"__code":0,"v":null},{"__code":9,"v":5},{"__code":18,"v":"s"}]})"},
        {"_points", R"("_points":{"__code":2,"__crc":)" + std::to_string(f.Crc<Point>()) + R"(,"v":[{"X":1,"Y":0.5}]})"},
        {"_rows", R"("_rows":{"__code":129,"__crc":)" + std::to_string(f.Crc<std::int32_t>()) +
                      R"(,"v":[{"__code":9,"v":[1]},{"__code":9,"v":[]}]})"},
        {"_golds", R"("_golds":{"__code":33,"__crc":)" + std::to_string(f.Crc<Platform::Logic::PInt>()) + R"(,"v":[3]})"},
        {"_others", R"("_others":{"__code":33,"__crc":)" + std::to_string(f.Crc<Sample>()) + R"(,"v":[0,4]})"},
        {"_shares", R"("_shares":{"__code":33,"__crc":)" + std::to_string(f.Crc<Platform::Logic::PFloat>()) +
                        R"(,"v":[0.5]})"},
        {"_labels", R"("_labels":{"ktype":{"__code":41,"__crc":)" + color + R"(},"vtype":{"__code":18},"v":[[1,"g"]]})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.Member(*sample, c.field), c.expected) << c.field;
}

TEST(SerializerJson, BoxedValuesAndBriefForms)
{
    Fixture f;
    auto writer = f.Writer();
    // A named value takes its member name from Field. The index relies on "_int" being the fifth
    // entry of Sample's field table, so adding a field ahead of it changes the expected text.
    writer.Field = &Sys::TypeOf<Sample>().Fields()[4]; // "_int"
    // The last argument chooses between a named member and a bare value: false here gives
    // "_int":{...}, true below gives array elements without a name. The code written is that of
    // the boxed value, not the Object code passed in: 0 for an empty box, 9 for the integer, 13
    // for the float.
    writer.WriteBoxed(Sys::Box(), TypeInfoCode::Object, 0, true, false);
    writer.StartArray("a");
    writer.WriteBoxed(Sys::Box::From(std::int32_t{5}), TypeInfoCode::Object, 0, true, true);
    writer.WriteBoxed(Sys::Box::From(2.5f), TypeInfoCode::Object, 0, true, true);
    writer.WriteBrief(u'A');
    writer.WriteBrief(18446744073709551615u);
    writer.WriteBrief("q\"");
    // The float is widened to double before formatting, hence 0.100000001490116 where a float
    // field would show 0.1.
    writer.WriteAsSingleBrief(0.1f);
    writer.WriteNullBrief();
    writer.EndArray();
    EXPECT_EQ(writer.Text(),
              R"({"_int":{"__code":0,"v":null},"a":[{"__code":9,"v":5},{"__code":13,"v":2.5},65,-1,"q\"",0.100000001490116,null])");
}

TEST(SerializerJson, RefusedValues)
{
    Fixture f;
    auto writer = f.Writer();
    writer.Field = &Sys::TypeOf<Sample>().Fields()[4];

    // A code that names no kind, and a plain structure where a world object is expected.
    EXPECT_THROW(writer.WriteBoxed(Sys::Box::From(std::int32_t{1}), static_cast<TypeInfoCode>(17), 0, true, true),
                 Sys::NotSupportedException);
    const Point point{};
    // The message is compared too, so this uses try and catch instead of EXPECT_THROW. FAIL leaves
    // the test when nothing was thrown.
    try {
        writer.WriteBoxed(&Sys::TypeOf<Point>(), &point, TypeInfoCode::Object | TypeInfoCode::SingleInstance, 0, true, true);
        FAIL();
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Failed to serialize type as WorldObject (type=JsonTest.Point)");
    }
    try {
        // The pointer does refer to a valid integer; the type passed with it is what
        // WriteProtected rejects, and the message names that type.
        writer.WriteProtected(&Sys::TypeOf<std::int32_t>(), &point.X, true, true);
        FAIL();
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Wrong type (type=System.Int32)");
    }
    // Loose has no field table in the fixture's registry, and the writer reports this with the
    // type's name instead of writing an empty object.
    const Loose loose{};
    try {
        writer.WriteSerializable(&Sys::TypeOf<Loose>(), &loose, true);
        FAIL();
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Get fields for serializable type returns null. Is type registered? (type=JsonTest.Loose)");
    }

    // A set the reader could not build again, and an array of plain records of code 33.
    f.registry->RegisterComplexType(Sys::TypeOf<GuidSetHolder>());
    auto holder = Tidewell::MakeObject<GuidSetHolder>(Sys::Blank{});
    // Registering the holder succeeds; the refusal comes when the member is written. No guid was
    // added to the set, so the exception does not hinge on an element.
    EXPECT_THROW(f.Member(*holder, "_guids"), Sys::NotSupportedException);
    holder->_plains = Sys::Array<Plain>(1);
    EXPECT_THROW(f.Member(*holder, "_plains"), Sys::NotImplementedException);
}
