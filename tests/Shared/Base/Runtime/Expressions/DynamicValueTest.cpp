/*
 * Checks what a DynamicValue holds and gives back: the kind chosen for a parsed number or text,
 * conversions between kinds, text forms, equality and the boxed form. Most tests walk a table of
 * cases and print the failing case, so a new rule is usually one more row. Conversion failures are
 * compared as Outcome values, which OutcomeOf derives from the exception thrown. Two small classes
 * and an enum are registered with the runtime type system to serve as object and enum payloads.
 * The final test concerns the implicit conversion lists, which are looked up by TypeCode without
 * any value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/ImplicitConversions.h"
#include "Support/TestData.h"

using namespace Platform::Expressions;

namespace {

// Ok stands for a normal return, the others for the exception types OutcomeOf catches. Having them
// as values lets one table mix rows that succeed with rows that fail in different ways.
enum class Outcome { Ok, Overflow, Format, InvalidCast };

// Runs f once and maps how it ended. Exceptions of other types are not caught, so the
// std::logic_error raised for a wrong value in the conversion table leaves this function and fails
// the whole test instead of being counted as an outcome.
template <class F>
Outcome OutcomeOf(F&& f)
{
    try {
        f();
        return Outcome::Ok;
    } catch (const Sys::OverflowException&) {
        return Outcome::Overflow;
    } catch (const Sys::FormatException&) {
        return Outcome::Format;
    } catch (const Sys::InvalidCastException&) {
        return Outcome::InvalidCast;
    }
}

// The argument must not be null, since std::string is built from it. An empty literal gives a
// present but empty text, which differs from DynamicValue(TypeCode::String), whose text is null.
DynamicValue Text(const char* text)
{
    return DynamicValue(std::string(text));
}

// Not registered with the type system here, unlike ESuit, and used to build and set values
// directly. Its uint8_t base is why the expected kind is Byte.
enum class EColor : uint8_t { Red = 1, Blue = 7 };

} // namespace

namespace ExpressionsTest {

// Overrides ToString so that a held card shows its own text, for example "Card:ace". Equal names
// do not make two cards equal, and the equality test relies on that.
class Card : public Sys::Object {
    SYS_OBJECT(Card)
public:
    Card() = default;
    explicit Card(std::string n) : name(std::move(n)) {}
    std::string ToString() const override { return "Card:" + name; }
    std::string name;
};

// Has no ToString of its own, so a held relic shows its registered type name. It is also the
// unrelated type that a held Card must not be handed out as.
class Relic : public Sys::Object {
    SYS_OBJECT(Relic)
public:
    Relic() = default;
};

// The negative member on an int16_t base checks that the sign survives boxing: Hearts must come
// back as -2, where an unsigned 16-bit reading would give 65534.
enum class ESuit : int16_t { Hearts = -2, Spades = 3 };
SYS_TYPE_OF(ESuit);

} // namespace ExpressionsTest

SYS_DEFINE_TYPE(ExpressionsTest::Card, "ExpressionsTest.Card")
{
    // The base link matters to AsObject: a held Card is expected to come out both as Card and as
    // Sys::Object, but not as Relic.
    t.Base<Sys::Object>();
}
SYS_DEFINE_TYPE(ExpressionsTest::Relic, "ExpressionsTest.Relic")
{
    t.Base<Sys::Object>();
}
namespace ExpressionsTest {
// Stands inside the enum's namespace, as its declaration does, while the two classes are
// registered from the global namespace by qualified name.
SYS_DEFINE_TYPE_OF(ESuit, "ExpressionsTest.ESuit")
{
    t.Member("Hearts", ESuit::Hearts).Member("Spades", ESuit::Spades);
}
} // namespace ExpressionsTest

using ExpressionsTest::Card;
using ExpressionsTest::ESuit;
using ExpressionsTest::Relic;

// The kind depends on the value and not on how it is written, so "7.0" is an Int32 like "7".
// 3000000000 is above the Int32 maximum of 2147483647 but fits UInt32; 4294967296 is one past
// UInt32 and becomes Int64; 1e19 is past Int64 and becomes UInt64. Text that is neither a number
// nor a Boolean stays a String.
TEST(DynamicValue, ParseNarrowsToTheSmallestKind)
{
    struct Case {
        const char* text;
        TypeCode kind;
        // The text ToString gives after parsing, which is the normalized form of the value: "TRUE"
        // reads back as "True", "1,000" as "1000" and "1e20" as "1E+20". Only rows of kind String
        // expect their input back unchanged.
        const char* form;
    };
    const Case cases[] = {
        {"7", TypeCode::Int32, "7"},
        {"7.0", TypeCode::Int32, "7"},
        {"-1e10", TypeCode::Int64, "-10000000000"},
        {"4294967296", TypeCode::Int64, "4294967296"},
        {"3000000000", TypeCode::UInt32, "3000000000"},
        {"1e19", TypeCode::UInt64, "10000000000000000000"},
        {"0.5", TypeCode::Single, "0.5"},
        {"1e-50", TypeCode::Single, "0"},
        {"1e20", TypeCode::Single, "1E+20"},
        {"1e300", TypeCode::Double, "1E+300"},
        {"1,000", TypeCode::Int32, "1000"},
        {" 42 ", TypeCode::Int32, "42"},
        {"Infinity", TypeCode::Double, "Infinity"},
        {"-Infinity", TypeCode::Double, "-Infinity"},
        {"NaN", TypeCode::Double, "NaN"},
        {"TRUE", TypeCode::Boolean, "True"},
        {" false ", TypeCode::Boolean, "False"},
        {"yes", TypeCode::String, "yes"},
        {"", TypeCode::String, ""},
        {"1e5x", TypeCode::String, "1e5x"},
    };
    for (const Case& c : cases) {
        const DynamicValue v = DynamicValue::Parse(std::string_view(c.text));
        EXPECT_EQ(v.TypeCode(), c.kind) << c.text;
        EXPECT_EQ(v.ToString(), c.form) << c.text;
    }
}

// Whole numbers take the first integer kind that holds them, with UInt32 preferred to Int64.
// Everything else becomes Single when its magnitude fits a float, even if digits are lost, and
// Double otherwise.
TEST(DynamicValue, NarrowingOfDoubles)
{
    struct Case {
        double value;
        TypeCode kind;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The rows sit on the borders of the ranges. 3.4028234663852886e38 is the largest float and
    // stays Single, while 1e39 needs a Double. 1e20 is whole but too large for UInt64, so it falls
    // through to Single. -0.0 counts as whole and becomes an Int32, which has no negative zero.
    // Infinities and NaN stay Double.
    const Case cases[] = {
        {3.0, TypeCode::Int32},
        {2147483647.0, TypeCode::Int32},
        {2147483648.0, TypeCode::UInt32},
        {-2147483648.0, TypeCode::Int32},
        {-2147483649.0, TypeCode::Int64},
        {4294967295.0, TypeCode::UInt32},
        {-3000000000.0, TypeCode::Int64},
        {0.1, TypeCode::Single},
        {-0.0, TypeCode::Int32},
        {1e20, TypeCode::Single},
        {3.4028234663852886e38, TypeCode::Single},
        {1e39, TypeCode::Double},
        {1e300, TypeCode::Double},
        {inf, TypeCode::Double},
        {-inf, TypeCode::Double},
        {std::nan(""), TypeCode::Double},
        {1e-310, TypeCode::Single},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynamicValue::Parse(c.value).TypeCode(), c.kind) << c.value;

    // The ends of the 64-bit ranges saturate instead of overflowing.
    EXPECT_EQ(DynamicValue::Parse(9223372036854775808.0).ToInt64(), std::numeric_limits<int64_t>::max());
    // -2^63 is exactly the int64_t minimum, so this end is hit without clamping. The value 2^63
    // above is one past the maximum and has to come back as 9223372036854775807.
    EXPECT_EQ(DynamicValue::Parse(-9223372036854775808.0).ToInt64(), std::numeric_limits<int64_t>::min());
    // 2^64 is one more than uint64_t can hold, and the nearest double below it is 2048 smaller, so
    // the maximum itself has no double of its own. The value is still taken as UInt64 and clamped
    // to 18446744073709551615.
    const DynamicValue top = DynamicValue::Parse(18446744073709551616.0);
    EXPECT_EQ(top.TypeCode(), TypeCode::UInt64);
    EXPECT_EQ(top.ToUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(DynamicValue::Parse(1e19).ToUInt64(), 10000000000000000000u);
    // A single holds the nearest float: about 0.100000001 read back as a double.
    EXPECT_EQ(DynamicValue::Parse(0.1).ToDouble(), static_cast<double>(0.1f));
    // 1e-50 lies below the smallest positive float, about 1.4e-45, so it rounds to zero while
    // still counting as a Single.
    EXPECT_EQ(DynamicValue::Parse(1e-50).ToSingle(), 0.0f);
}

// Rows expecting Ok also check the converted value through eq; rows expecting a failure need only
// the call. If such a call returns normally, OutcomeOf reports Ok and the row fails under its
// name.
TEST(DynamicValue, ConversionsFollowTheRuntimeRules)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        Outcome outcome;
    };
    // Takes its arguments as auto so that each row compares in the result type of its own
    // conversion. A mismatch throws instead of recording an expectation, so it passes through
    // OutcomeOf and ends the test at the first wrong value.
    const auto eq = [](auto a, auto b) {
        if (a != b)
            throw std::logic_error("unexpected value");
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Integer text
    // may have blanks and a sign, but a fraction or exponent is a Format error, while well-formed
    // digits out of range are an Overflow. Char converts to integers by its code, yet to Single,
    // Double and Boolean the cast is invalid whatever the value. A Double too large for Single
    // becomes infinity and does not overflow.
    const Case cases[] = {
        {"Single 2.5 -> 2", [&] { eq(DynamicValue(2.5f).ToInt32(), 2); }, Outcome::Ok},
        {"Single 3.5 -> 4", [&] { eq(DynamicValue(3.5f).ToInt32(), 4); }, Outcome::Ok},
        {"Single -2.5 -> -2", [&] { eq(DynamicValue(-2.5f).ToInt32(), -2); }, Outcome::Ok},
        {"Single 2.7 -> 3", [&] { eq(DynamicValue(2.7f).ToInt32(), 3); }, Outcome::Ok},
        {"String 12 -> 12", [&] { eq(Text("12").ToInt32(), 12); }, Outcome::Ok},
        {"String ' -12 ' -> -12", [&] { eq(Text(" -12 ").ToInt32(), -12); }, Outcome::Ok},
        {"String 1.5 fails", [&] { Text("1.5").ToInt32(); }, Outcome::Format},
        {"String 1e3 fails", [&] { Text("1e3").ToInt32(); }, Outcome::Format},
        {"String beyond Int32", [&] { Text("3000000000").ToInt32(); }, Outcome::Overflow},
        {"Empty -> 0", [&] { eq(DynamicValue().ToInt32(), 0); }, Outcome::Ok},
        {"null text -> 0", [&] { eq(DynamicValue(TypeCode::String).ToInt32(), 0); }, Outcome::Ok},
        {"true -> 1", [&] { eq(DynamicValue(true).ToInt32(), 1); }, Outcome::Ok},
        {"Double 3e9 fails", [&] { DynamicValue(3e9).ToInt32(); }, Outcome::Overflow},
        {"Double NaN fails", [&] { DynamicValue(std::nan("")).ToInt64(); }, Outcome::Overflow},
        {"Int64 beyond Int32", [&] { DynamicValue(int64_t{1} << 40).ToInt32(); }, Outcome::Overflow},
        {"Int32 -1 to UInt32", [&] { DynamicValue(-1).ToUInt32(); }, Outcome::Overflow},
        {"Int32 300 to Byte", [&] { DynamicValue(300).ToByte(); }, Outcome::Overflow},
        {"Char to Int32", [&] { eq(DynamicValue(u'A').ToInt32(), 65); }, Outcome::Ok},
        {"Char 200 to SByte", [&] { DynamicValue(char16_t{200}).ToSByte(); }, Outcome::Overflow},
        {"Char to Double", [&] { DynamicValue(u'A').ToDouble(); }, Outcome::InvalidCast},
        {"Char to Single", [&] { DynamicValue(u'A').ToSingle(); }, Outcome::InvalidCast},
        {"Char to Boolean", [&] { DynamicValue(u'A').ToBoolean(); }, Outcome::InvalidCast},
        {"Boolean to Char", [&] { DynamicValue(true).ToChar(); }, Outcome::InvalidCast},
        {"Single to Char", [&] { DynamicValue(1.0f).ToChar(); }, Outcome::InvalidCast},
        {"Int32 65 to Char", [&] { eq(DynamicValue(65).ToChar(), u'A'); }, Outcome::Ok},
        {"Int32 70000 to Char", [&] { DynamicValue(70000).ToChar(); }, Outcome::Overflow},
        {"String x to Char", [&] { eq(Text("x").ToChar(), u'x'); }, Outcome::Ok},
        {"String xy to Char", [&] { Text("xy").ToChar(); }, Outcome::Format},
        {"Int32 0 to Boolean", [&] { eq(DynamicValue(0).ToBoolean(), false); }, Outcome::Ok},
        {"Int32 -1 to Boolean", [&] { eq(DynamicValue(-1).ToBoolean(), true); }, Outcome::Ok},
        {"NaN to Boolean", [&] { eq(DynamicValue(std::nan("")).ToBoolean(), true); }, Outcome::Ok},
        {"String ' false ' to Boolean", [&] { eq(Text("  false  ").ToBoolean(), false); }, Outcome::Ok},
        {"String TRUE to Boolean", [&] { eq(Text("TRUE").ToBoolean(), true); }, Outcome::Ok},
        {"String 1 to Boolean", [&] { Text("1").ToBoolean(); }, Outcome::Format},
        {"String 1,000.5 to Double", [&] { eq(Text("1,000.5").ToDouble(), 1000.5); }, Outcome::Ok},
        {"String 2e3 to Single", [&] { eq(Text("2e3").ToSingle(), 2000.0f); }, Outcome::Ok},
        {"String abc to Double", [&] { Text("abc").ToDouble(); }, Outcome::Format},
        {"Double 1e300 to Single", [&] { eq(std::isinf(DynamicValue(1e300).ToSingle()), true); }, Outcome::Ok},
        {"UInt64 to Double", [&] { eq(DynamicValue(uint64_t{1} << 63).ToDouble(), 9223372036854775808.0); }, Outcome::Ok},
        {"DateTime to Int32", [&] { DynamicValue(Sys::DateTime(2024, 5, 1)).ToInt32(); }, Outcome::InvalidCast},
        {"Object to Double", [&] { DynamicValue(Sys::MakeShared<Card>()).ToDouble(); }, Outcome::InvalidCast},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutcomeOf(c.run), c.outcome) << c.name;
}

// The message gives the source kind first and the target second, so swapped arguments would be
// noticed here.
TEST(DynamicValue, InvalidCastNamesBothKinds)
{
    try {
        DynamicValue(u'A').ToDouble();
        // Without this the test would pass silently if the conversion returned a number, because
        // the only expectation sits in the catch block.
        FAIL();
    } catch (const Sys::InvalidCastException& e) {
        EXPECT_STREQ(e.what(), "Invalid cast from 'Char' to 'Double'.");
    }
}

TEST(DynamicValue, DateTimes)
{
    const Sys::DateTime when(2024, 5, 1, 13, 5, 0);
    const DynamicValue v(when);
    EXPECT_EQ(v.TypeCode(), TypeCode::DateTime);
    EXPECT_EQ(v.ToDateTime(), when);
    // Month comes before day and the clock runs to 24 hours, so 1 May at five past one in the
    // afternoon is 05/01 and 13:05.
    EXPECT_EQ(v.ToString(), "05/01/2024 13:05:00");
    // Other kinds give the zero date-time without converting.
    EXPECT_EQ(DynamicValue(5).ToDateTime().Ticks(), 0);
    // Even text that spells a date is not parsed, so a caller has to check the kind first if zero
    // ticks would be mistaken for a real date.
    EXPECT_EQ(Text("2024-05-01").ToDateTime().Ticks(), 0);
}

TEST(DynamicValue, TextForms)
{
    EXPECT_EQ(DynamicValue().ToString(), "");
    EXPECT_EQ(DynamicValue(true).ToString(), "True");
    EXPECT_EQ(DynamicValue(false).ToString(), "False");
    EXPECT_EQ(DynamicValue(int64_t{-5}).ToString(), "-5");
    // A Single shows up to 7 significant digits and a Double, on the next line, up to 15, so one
    // third ends in a different place for each.
    EXPECT_EQ(DynamicValue(1.0f / 3.0f).ToString(), "0.3333333");
    EXPECT_EQ(DynamicValue(1.0 / 3.0).ToString(), "0.333333333333333");
    EXPECT_EQ(DynamicValue(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(DynamicValue(u'x').ToString(), "x");
    EXPECT_EQ(DynamicValue(TypeCode::String).ToString(), "");
    // ToString gives "" for both a null and an empty text, so only IsNullString tells them apart.
    EXPECT_TRUE(DynamicValue(TypeCode::String).IsNullString());
    EXPECT_FALSE(Text("").IsNullString());
    EXPECT_EQ(DynamicValue(Sys::MakeShared<Card>("ace")).ToString(), "Card:ace");
    EXPECT_EQ(DynamicValue(Sys::MakeShared<Relic>()).ToString(), "ExpressionsTest.Relic");
    // An object without a text of its own shows its runtime type name; for a vector of int32_t
    // that is the name of the generic list type.
    EXPECT_EQ(DynamicValue(Sys::Box::From(std::vector<int32_t>{1, 2})).ToString(),
              "System.Collections.Generic.List`1[System.Int32]");

    // The real runtime's default texts.
    const auto vectors = TestSupport::LoadJson("vectors/text.json");
    // Each pair holds the number as text and then the expected form. std::stof goes to float in
    // one step, which avoids the second rounding that reading a double and casting it could add.
    for (const auto& pair : vectors["single"]) {
        const float value = std::stof(pair[0].get<std::string>());
        EXPECT_EQ(DynamicValue(value).ToString(), pair[1].get<std::string>()) << pair[0];
    }
    for (const auto& pair : vectors["double"]) {
        const double value = std::stod(pair[0].get<std::string>());
        EXPECT_EQ(DynamicValue(value).ToString(), pair[1].get<std::string>()) << pair[0];
    }
}

// Here the kind follows the C++ type of the argument and nothing is narrowed as Parse would do:
// the value 1 appears as Byte, Int16, Int32, UInt32, Int64 and more, depending on its type.
TEST(DynamicValue, ConstructionAndSettingTakeTheOwnKind)
{
    struct Case {
        DynamicValue value;
        TypeCode kind;
    };
    // Wrappers are opened: a box takes the kind of its content, a boxed or shared DynamicValue
    // gives its own kind, and an enum that of its underlying integer. Null pointers and an empty
    // box give Empty, not Object. 1L and 1LL are distinct C++ types but both arrive as Int64.
    const Case cases[] = {
        {DynamicValue(true), TypeCode::Boolean},
        {DynamicValue(u'c'), TypeCode::Char},
        {DynamicValue(int8_t{-1}), TypeCode::SByte},
        {DynamicValue(uint8_t{1}), TypeCode::Byte},
        {DynamicValue(int16_t{1}), TypeCode::Int16},
        {DynamicValue(uint16_t{1}), TypeCode::UInt16},
        {DynamicValue(1), TypeCode::Int32},
        {DynamicValue(1u), TypeCode::UInt32},
        {DynamicValue(1L), TypeCode::Int64},
        {DynamicValue(1LL), TypeCode::Int64},
        {DynamicValue(1ULL), TypeCode::UInt64},
        {DynamicValue(1.0f), TypeCode::Single},
        {DynamicValue(1.0), TypeCode::Double},
        {DynamicValue("abc"), TypeCode::String},
        {DynamicValue(EColor::Blue), TypeCode::Byte},
        {DynamicValue(Sys::MakeShared<Card>()), TypeCode::Object},
        {DynamicValue(std::shared_ptr<Card>()), TypeCode::Empty},
        {DynamicValue(Sys::Box()), TypeCode::Empty},
        {DynamicValue(Sys::Box::From(int16_t{3})), TypeCode::Int16},
        {DynamicValue(Sys::Box::From(std::string("t"))), TypeCode::String},
        {DynamicValue(Sys::Box::From(ESuit::Hearts)), TypeCode::Int16},
        {DynamicValue(Sys::Box::From(Sys::DateTime(2024, 5, 1))), TypeCode::DateTime},
        {DynamicValue(Sys::Box::From(DynamicValue(2u))), TypeCode::UInt32},
        {DynamicValue(Sys::Box::From(std::vector<int32_t>{1})), TypeCode::Object},
        {DynamicValue(nullptr), TypeCode::Empty},
        {DynamicValue(std::make_shared<DynamicValue>(2.5)), TypeCode::Double},
        {DynamicValue(TypeCode::Int32), TypeCode::Int32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.TypeCode(), c.kind) << TypeCodeName(c.kind);
    EXPECT_EQ(DynamicValue(EColor::Blue).ToInt32(), 7);
    // A value made from a kind alone starts at zero for Int32, so it can be read at once.
    EXPECT_EQ(DynamicValue(TypeCode::Int32).ToInt32(), 0);

    // Setting replaces the reference as well as the payload.
    DynamicValue v("text");
    v.Set(int8_t{-3});
    EXPECT_EQ(v.TypeCode(), TypeCode::SByte);
    EXPECT_EQ(v.ToString(), "-3");
    v.SetValue(std::string("back"));
    EXPECT_EQ(v.ToString(), "back");
    // Passing a DynamicValue takes over its kind and content and does not nest it, so v turns from
    // String into UInt32.
    v.SetValue(DynamicValue(4u));
    EXPECT_EQ(v.TypeCode(), TypeCode::UInt32);
    v.SetValue(EColor::Red);
    EXPECT_EQ(v.TypeCode(), TypeCode::Byte);

    EXPECT_EQ(DynamicValue(Sys::Box::From(ESuit::Hearts)).ToInt32(), -2);

    const auto card = Sys::MakeShared<Card>("x");
    const DynamicValue held(card);
    EXPECT_EQ(held.AsObject<Card>(), card);
    EXPECT_EQ(held.AsObject<Sys::Object>(), card);
    // A type that does not match gives a null pointer and no exception, and so does asking a
    // number for an object. Callers must test the result before using it.
    EXPECT_EQ(held.AsObject<Relic>(), nullptr);
    EXPECT_EQ(DynamicValue(1).AsObject<Card>(), nullptr);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(held.ObjectBox(), nullptr);
    EXPECT_EQ(held.ObjectBox()->GetShared<Card>(), card);
}

// Value() boxes the content in the C++ type of its kind, so an SByte is read back with
// Get<int8_t>. Both the Empty kind and a String with null text give a null box.
TEST(DynamicValue, ValueGivesTheRuntimeObject)
{
    EXPECT_TRUE(DynamicValue().Value().IsNull());
    EXPECT_TRUE(DynamicValue(TypeCode::String).Value().IsNull());
    EXPECT_EQ(DynamicValue(7).Value().Get<int32_t>(), 7);
    EXPECT_EQ(DynamicValue(int8_t{-7}).Value().Get<int8_t>(), -7);
    EXPECT_EQ(DynamicValue(u'q').Value().Get<char16_t>(), u'q');
    EXPECT_EQ(DynamicValue(2.5f).Value().Get<float>(), 2.5f);
    EXPECT_EQ(DynamicValue("t").Value().Get<std::string>(), "t");
    EXPECT_EQ(DynamicValue(Sys::DateTime(2024, 5, 1)).Value().Get<Sys::DateTime>(), Sys::DateTime(2024, 5, 1));
    const auto card = Sys::MakeShared<Card>();
    EXPECT_EQ(DynamicValue(card).Value().GetShared<Card>(), card);
    // Round trips keep kind and content.
    for (const DynamicValue& v : {DynamicValue(uint64_t{9}), DynamicValue(true), DynamicValue(-0.5)}) {
        // Building from the box has to undo Value(). The kind is compared separately from Equals,
        // so a UInt64 coming back as another numeric kind would show up by itself.
        const DynamicValue back(v.Value());
        EXPECT_EQ(back.TypeCode(), v.TypeCode());
        EXPECT_TRUE(back.Equals(v));
    }
}

TEST(DynamicValue, KindsThatCannotBeHeld)
{
    // Two named kinds that a value cannot hold, and 17, a code without a name, must be refused in
    // the same way.
    for (TypeCode code : {TypeCode::DBNull, TypeCode::Decimal, static_cast<TypeCode>(17)}) {
        DynamicValue v(5);
        try {
            v.InitEmpty(code);
            // Records the failure without leaving the test, so the content check below still runs
            // and the loop goes on to the next code.
            ADD_FAILURE();
        } catch (const Sys::InvalidOperationException& e) {
            // The right side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), "Unknown type (code=" + TypeCodeName(code) + ")");
        }
        EXPECT_EQ(v.ToInt32(), 5); // the value keeps its content
    }
    EXPECT_EQ(TypeCodeName(TypeCode::Decimal), "Decimal");
    EXPECT_EQ(TypeCodeName(static_cast<TypeCode>(17)), "17");
    // A script variable's code is any number the data holds.
    EXPECT_EQ(TypeCodeName(static_cast<TypeCode>(300)), "300");
}

TEST(DynamicValue, SharedConstants)
{
    EXPECT_EQ(DynamicValue::One.TypeCode(), TypeCode::Int32);
    EXPECT_EQ(DynamicValue::One.ToInt32(), 1);
    EXPECT_TRUE(DynamicValue::True.ToBoolean());
    EXPECT_FALSE(DynamicValue::False.ToBoolean());
    EXPECT_EQ(DynamicValue::None.TypeCode(), TypeCode::Empty);
    EXPECT_TRUE(DynamicValue(0).IsNumeric());
    // Char counts as numeric, in line with its conversions to integer kinds, while Boolean does
    // not, although true converts to 1.
    EXPECT_TRUE(DynamicValue(u'a').IsNumeric());
    EXPECT_FALSE(DynamicValue(true).IsNumeric());
    // The explicit cast gives 2 for 2.5, the same result ToInt32 has for a Single of 2.5.
    EXPECT_EQ(static_cast<int32_t>(DynamicValue(2.5)), 2);
    EXPECT_EQ(static_cast<float>(DynamicValue(3)), 3.0f);
}

// Equality goes by identity. Two wrappers around the same pointer are equal and share a hash code,
// while two cards both named "a" are not equal.
TEST(DynamicValue, ObjectsAreEqualOnlyToThemselves)
{
    const auto a = Sys::MakeShared<Card>("a");
    EXPECT_TRUE(DynamicValue(a).Equals(DynamicValue(a)));
    EXPECT_EQ(DynamicValue(a).GetHashCode(), DynamicValue(a).GetHashCode());
    EXPECT_FALSE(DynamicValue(a).Equals(DynamicValue(Sys::MakeShared<Card>("a"))));
    EXPECT_FALSE(DynamicValue(a).Equals(DynamicValue(Sys::MakeShared<Relic>())));
    EXPECT_TRUE(DynamicValue(a).Equals(a));
    // A boxed value is itself in every copy of the value holding it.
    const DynamicValue list(Sys::Box::From(std::vector<int32_t>{1}));
    const DynamicValue copy = list;
    EXPECT_TRUE(list.Equals(copy));
    // Same element type and same content, but a separate box, so the two differ. The copy above is
    // equal because it still refers to the box of the original.
    EXPECT_FALSE(list.Equals(DynamicValue(Sys::Box::From(std::vector<int32_t>{1}))));
}

TEST(ImplicitConversions, ListsInSearchOrder)
{
    using enum TypeCode;
    struct Case {
        TypeCode source;
        std::vector<TypeCode> targets;
    };
    // The order is part of the check, since vectors compare position by position. Signed sources
    // list no unsigned targets, which could not hold their negative values: SByte goes to Int16
    // and skips UInt16. Single lists Double alone, without Decimal or Object.
    const Case cases[] = {
        {Char, {UInt16, Int32, UInt32, Int64, UInt64, Single, Double, Decimal, Object}},
        {SByte, {Int16, Int32, Int64, Single, Double, Decimal, Object}},
        {Byte, {Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double, Decimal, Object}},
        {Int16, {Int32, Int64, Single, Double, Decimal, Object}},
        {UInt16, {Int32, UInt32, Int64, UInt64, Single, Double, Decimal, Object}},
        {Int32, {Int64, Single, Double, Decimal, Object}},
        {UInt32, {Int64, UInt64, Single, Double, Decimal, Object}},
        {Int64, {Single, Double, Decimal, Object}},
        {UInt64, {Single, Double, Decimal, Object}},
        {Single, {Double}},
    };
    for (const Case& c : cases) {
        const auto* list = ImplicitConversions::Get(c.source);
        // Fatal on failure, because the list is dereferenced next.
        ASSERT_NE(list, nullptr) << TypeCodeName(c.source);
        EXPECT_EQ(*list, c.targets) << TypeCodeName(c.source);
    }
    // A kind without conversions gives a null pointer and not an empty list, so code using Get
    // must check before it iterates.
    for (TypeCode none : {Empty, Object, Boolean, Double, DateTime, String, Decimal})
        EXPECT_EQ(ImplicitConversions::Get(none), nullptr) << TypeCodeName(none);
}
