/*
 * Pins down how the operators of a dynamically typed value choose their result kind, compute their
 * result and reject operands. Arithmetic and bitwise results are checked by kind and by content,
 * since the same number can be held in several kinds. Rejected operands are checked through
 * ErrorOf, which turns the raised error into its message, so the exact wording is part of what is
 * tested. The bitwise tests take their expected kinds from two tables indexed by the left and
 * right operand's position in kIntegral.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Support/Failures.h"

using namespace Platform::Expressions;

namespace {

// Goes through std::string to make a value of kind String; a String value without content is made
// from the kind alone, as DynamicValue(TypeCode::String).
DynamicValue Text(const char* text)
{
    return DynamicValue(std::string(text));
}

// The message of the invalid-operation error an operation raises, or "" when it succeeds.
const auto ErrorOf = &TestSupport::MessageOf<Sys::InvalidOperationException>;

} // namespace

TEST(DynamicValueOperators, ArithmeticIsDoneInDoublesAndNarrowed)
{
    // The result column is computed while the table is being built, so an operator that throws
    // ends the test before any row is checked.
    struct Case {
        const char* name;
        DynamicValue result;
        TypeCode kind;
        const char* text;
    };
    // The kind follows from the computed value, not from the operands: 0.5 + 0.5 comes back as
    // Int32 1, and 10 / 4 as Single 2.5. 4000000000 is above the Int32 maximum of 2147483647 but
    // fits UInt32, while -4000000000 needs Int64. Infinity and NaN stay Double, so dividing by
    // zero raises no error. As a double, the UInt64 maximum rounds up to 2^64, yet the expected
    // result is still that maximum. For two texts, + joins them, and a null text counts as empty.
    const Case cases[] = {
        {"1 + 2", DynamicValue(1) + DynamicValue(2), TypeCode::Int32, "3"},
        {"1 + 0.5", DynamicValue(1) + DynamicValue(0.5f), TypeCode::Single, "1.5"},
        {"0.5 + 0.5", DynamicValue(0.5f) + DynamicValue(0.5f), TypeCode::Int32, "1"},
        {"2e9 + 2e9", DynamicValue(2000000000) + DynamicValue(2000000000), TypeCode::UInt32, "4000000000"},
        {"-2e9 - 2e9", DynamicValue(-2000000000) - DynamicValue(2000000000), TypeCode::Int64, "-4000000000"},
        {"2 * 3", DynamicValue(2) * DynamicValue(3), TypeCode::Int32, "6"},
        {"10 / 4", DynamicValue(10) / DynamicValue(4), TypeCode::Single, "2.5"},
        {"10 / 5", DynamicValue(10) / DynamicValue(5), TypeCode::Int32, "2"},
        {"7 / 2", DynamicValue(7) / DynamicValue(2), TypeCode::Single, "3.5"},
        {"1 / 0", DynamicValue(1) / DynamicValue(0), TypeCode::Double, "Infinity"},
        {"0 / 0", DynamicValue(0) / DynamicValue(0), TypeCode::Double, "NaN"},
        {"7 % 3", DynamicValue(7) % DynamicValue(3), TypeCode::Int32, "1"},
        {"-7 % 3", DynamicValue(-7) % DynamicValue(3), TypeCode::Int32, "-1"},
        {"5.5 % 2", DynamicValue(5.5f) % DynamicValue(2), TypeCode::Single, "1.5"},
        {"5 % 0", DynamicValue(5) % DynamicValue(0), TypeCode::Double, "NaN"},
        {"UInt64 max + 0", DynamicValue(std::numeric_limits<uint64_t>::max()) + DynamicValue(0), TypeCode::UInt64,
         "18446744073709551615"},
        {"Byte + SByte", DynamicValue(uint8_t{200}) + DynamicValue(int8_t{-1}), TypeCode::Int32, "199"},
        {"ab + cd", Text("ab") + Text("cd"), TypeCode::String, "abcd"},
        {"null text + x", DynamicValue(TypeCode::String) + Text("x"), TypeCode::String, "x"},
    };
    for (const Case& c : cases) {
        // The text alone would not tell the kinds apart, so both are compared, and the row's name
        // is printed on failure.
        EXPECT_EQ(c.result.TypeCode(), c.kind) << c.name;
        EXPECT_EQ(c.result.ToString(), c.text) << c.name;
    }
    // Operands are left unchanged.
    const DynamicValue a(3), b(4);
    (void)(a * b);
    EXPECT_EQ(a.ToInt32(), 3);
    EXPECT_EQ(b.ToInt32(), 4);
}

TEST(DynamicValueOperators, RejectedArithmeticPairs)
{
    // The message names the left operand's kind first. A text and a number are not joined,
    // although two texts are.
    EXPECT_EQ(ErrorOf([] { return Text("a") + DynamicValue(1); }),
              "Operator '+' cannot be applied to operands of type 'String' and 'Int32'");
    EXPECT_EQ(ErrorOf([] { return DynamicValue(true) - DynamicValue(1); }),
              "Operator '-' cannot be applied to operands of type 'Boolean' and 'Int32'");
    EXPECT_EQ(ErrorOf([] { return Text("a") * Text("b"); }),
              "Operator '*' cannot be applied to operands of type 'String' and 'String'");
    // A default-constructed value has the kind Empty and is rejected, not read as 0.
    EXPECT_EQ(ErrorOf([] { return DynamicValue() / DynamicValue(1); }),
              "Operator '/' cannot be applied to operands of type 'Empty' and 'Int32'");
    EXPECT_EQ(ErrorOf([] { return DynamicValue(1) % DynamicValue(Sys::DateTime()); }),
              "Operator '%' cannot be applied to operands of type 'Int32' and 'DateTime'");
    // A Char passes the numeric test but cannot be read as a double.
    EXPECT_THROW(DynamicValue(u'a') + DynamicValue(1), Sys::InvalidCastException);
    // Ordering treats a Char as arithmetic does: the pair is let through and the conversion fails,
    // so the error is a cast error rather than an invalid operation.
    EXPECT_THROW((void)(DynamicValue(u'a') < DynamicValue(1)), Sys::InvalidCastException);
}

TEST(DynamicValueOperators, Ordering)
{
    // Numbers of different kinds can be ordered against each other, signed with unsigned included.
    EXPECT_TRUE(DynamicValue(1) < DynamicValue(1.5f));
    EXPECT_TRUE(DynamicValue(2u) >= DynamicValue(int64_t{2}));
    // Single 1 and Int32 1 order as equal although they are not Equal.
    EXPECT_TRUE(DynamicValue(1.0f) <= DynamicValue(1));
    EXPECT_TRUE(DynamicValue(1.0f) >= DynamicValue(1));
    EXPECT_FALSE(DynamicValue(1.0f).Equals(DynamicValue(1)));
    const DynamicValue nan(std::nan(""));
    // Both < and >= are false for NaN, so neither may be written as the negation of the other.
    EXPECT_FALSE(nan < DynamicValue(1));
    EXPECT_FALSE(nan >= DynamicValue(1));
    EXPECT_TRUE(DynamicValue(Sys::DateTime(2024, 1, 1)) < DynamicValue(Sys::DateTime(2024, 1, 2)));
    // Texts order by culture, not by code unit: letters first, case only between equal texts.
    EXPECT_TRUE(Text("apple") < Text("Banana"));
    // By code unit both this pair and apple with Banana would come out the other way round, since
    // capitals have the lower codes.
    EXPECT_TRUE(Text("a") < Text("A"));
    EXPECT_TRUE(Text("A") < Text("b"));
    EXPECT_TRUE(Text("abc") <= Text("abc"));
    // A null text comes before the empty one, and two null texts order as equal.
    EXPECT_TRUE(DynamicValue(TypeCode::String) < Text(""));
    EXPECT_TRUE(DynamicValue(TypeCode::String) <= DynamicValue(TypeCode::String));
    EXPECT_EQ(ErrorOf([] { return Text("1") < DynamicValue(1); }),
              "Operator '<' cannot be applied to operands of type 'String' and 'Int32'");
    // Booleans can be tested for equality but have no order, even against each other.
    EXPECT_EQ(ErrorOf([] { return DynamicValue(true) > DynamicValue(false); }),
              "Operator '>' cannot be applied to operands of type 'Boolean' and 'Boolean'");
    EXPECT_EQ(ErrorOf([] { return DynamicValue() <= DynamicValue(); }),
              "Operator '<=' cannot be applied to operands of type 'Empty' and 'Empty'");
    EXPECT_EQ(ErrorOf([] { return DynamicValue(Sys::DateTime()) >= DynamicValue(1); }),
              "Operator '>=' cannot be applied to operands of type 'DateTime' and 'Int32'");
}

TEST(DynamicValueOperators, Equality)
{
    // Two numbers of different kinds are simply unequal, even when both hold 1. Kinds that do not
    // belong together, such as a number and a text, raise an error instead of giving false.
    EXPECT_TRUE(DynamicValue(1).Equals(DynamicValue(1)));
    EXPECT_FALSE(DynamicValue(1).Equals(DynamicValue(1.0f)));
    EXPECT_FALSE(DynamicValue(1).Equals(DynamicValue(int64_t{1})));
    EXPECT_TRUE(DynamicValue(true).Equals(DynamicValue(true)));
    // NaN equals itself here, unlike with the built-in ==, while 0.0 and -0.0 are equal as usual.
    EXPECT_TRUE(DynamicValue(std::nan("")).Equals(DynamicValue(std::nan(""))));
    EXPECT_TRUE(DynamicValue(0.0).Equals(DynamicValue(-0.0)));
    EXPECT_TRUE(Text("a").Equals(Text("a")));
    EXPECT_FALSE(Text("a").Equals(Text("A")));
    // A null text on the right gives false; on the left, as tested further down, it raises an
    // error.
    EXPECT_FALSE(Text("a").Equals(DynamicValue(TypeCode::String)));
    EXPECT_TRUE(DynamicValue(Sys::DateTime(2024, 1, 1)).Equals(DynamicValue(Sys::DateTime(2024, 1, 1))));
    EXPECT_TRUE(DynamicValue(int8_t{-1}).Equals(DynamicValue(int8_t{-1})));
    EXPECT_FALSE(DynamicValue(int8_t{-1}).Equals(DynamicValue(int8_t{1})));
    EXPECT_EQ(ErrorOf([] { return DynamicValue(1).Equals(Text("1")); }),
              "Operator '==' cannot be applied to operands of type 'Int32' and 'String'");
    EXPECT_EQ(ErrorOf([] { return DynamicValue(true).Equals(DynamicValue(1)); }),
              "Operator '==' cannot be applied to operands of type 'Boolean' and 'Int32'");
    // Against other objects: the object's own kind and content, never an error over kinds.
    EXPECT_TRUE(DynamicValue(1).Equals(1));
    // 1L is a long, a type of its own in C++ even where it is as wide as int, and the match has to
    // fail.
    EXPECT_FALSE(DynamicValue(1).Equals(1L));
    EXPECT_FALSE(DynamicValue(1).Equals(std::string("1")));
    EXPECT_TRUE(Text("x").Equals("x"));
    EXPECT_FALSE(DynamicValue(1).Equals(nullptr));
    // Nothing to compare or hash in a value without content.
    EXPECT_THROW(DynamicValue().Equals(DynamicValue()), Sys::InvalidOperationException);
    // The value on the left has a kind but no content, and that is enough to be refused.
    EXPECT_THROW(DynamicValue(TypeCode::String).Equals(Text("a")), Sys::InvalidOperationException);
    EXPECT_THROW(DynamicValue().GetHashCode(), Sys::InvalidOperationException);
    // Hashes agree with equality.
    EXPECT_EQ(DynamicValue(0.0).GetHashCode(), DynamicValue(-0.0).GetHashCode());
    EXPECT_EQ(DynamicValue(std::nan("")).GetHashCode(), DynamicValue(-std::nan("")).GetHashCode());
    EXPECT_EQ(Text("abc").GetHashCode(), Text("abc").GetHashCode());
}

TEST(DynamicValueOperators, UnaryMinus)
{
    // Holds the operand rather than the result, so the negation runs inside the loop, row by row.
    struct Case {
        DynamicValue operand;
        TypeCode kind;
        const char* text;
    };
    // Kinds narrower than Int32 are widened to it, so the Char 'A', code 65, gives -65. UInt32
    // goes to Int64, because -4294967295 does not fit Int32. The Int32 and Int64 minimums have no
    // positive counterpart in their kind and come back unchanged, without an error or a wider
    // kind. Single and Double keep their kind.
    const Case cases[] = {
        {DynamicValue(u'A'), TypeCode::Int32, "-65"},
        {DynamicValue(int8_t{5}), TypeCode::Int32, "-5"},
        {DynamicValue(uint8_t{5}), TypeCode::Int32, "-5"},
        {DynamicValue(int16_t{5}), TypeCode::Int32, "-5"},
        {DynamicValue(uint16_t{5}), TypeCode::Int32, "-5"},
        {DynamicValue(5), TypeCode::Int32, "-5"},
        {DynamicValue(std::numeric_limits<int32_t>::min()), TypeCode::Int32, "-2147483648"},
        {DynamicValue(5u), TypeCode::Int64, "-5"},
        {DynamicValue(4294967295u), TypeCode::Int64, "-4294967295"},
        {DynamicValue(std::numeric_limits<int64_t>::min()), TypeCode::Int64, "-9223372036854775808"},
        {DynamicValue(2.5f), TypeCode::Single, "-2.5"},
        {DynamicValue(2.5), TypeCode::Double, "-2.5"},
    };
    for (const Case& c : cases) {
        const DynamicValue negated = -c.operand;
        EXPECT_EQ(negated.TypeCode(), c.kind) << c.text;
        EXPECT_EQ(negated.ToString(), c.text);
    }
    // UInt64 is rejected even for a small value such as 5: the kind decides, not the content. The
    // wording also differs from that of the two-operand errors, with "can't" and a single type.
    EXPECT_EQ(ErrorOf([] { return -DynamicValue(uint64_t{5}); }), "Operator '-' can't be applied to operand of type 'UInt64'");
    EXPECT_EQ(ErrorOf([] { return -DynamicValue(true); }), "Operator '-' can't be applied to operand of type 'Boolean'");
    EXPECT_EQ(ErrorOf([] { return -Text("1"); }), "Operator '-' can't be applied to operand of type 'String'");
    EXPECT_EQ(ErrorOf([] { return -DynamicValue(); }), "Operator '-' can't be applied to operand of type 'Empty'");
}

TEST(DynamicValueOperators, TruthTests)
{
    // IsTrue accepts a Boolean and nothing else tried here: neither the number 1 nor the text True
    // is converted.
    EXPECT_TRUE(IsTrue(DynamicValue(true)));
    EXPECT_FALSE(IsTrue(DynamicValue(false)));
    EXPECT_EQ(ErrorOf([] { return IsTrue(DynamicValue(1)); }), "Cannot implicitly convert 'Int32' to 'Boolean'");
    EXPECT_EQ(ErrorOf([] { return IsTrue(Text("True")); }), "Cannot implicitly convert 'String' to 'Boolean'");
    // IsFalse does convert its operand, so it is not the negation of IsTrue: for a number IsFalse
    // gives an answer where IsTrue raises an error. 0, an Empty value and the text False all count
    // as false.
    EXPECT_TRUE(IsFalse(DynamicValue(0)));
    EXPECT_FALSE(IsFalse(DynamicValue(2)));
    EXPECT_TRUE(IsFalse(DynamicValue()));
    EXPECT_TRUE(IsFalse(Text("False")));
    // The text is parsed as a Boolean, so one that is neither true nor false gives a format error,
    // not an invalid operation.
    EXPECT_THROW(IsFalse(Text("maybe")), Sys::FormatException);
}

namespace {

using enum TypeCode;
// The order here is the order of the rows and columns in kAnd and kOr; moving an entry means
// moving its row and column in both tables.
constexpr std::array<TypeCode, 9> kIntegral{Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64};

// Makes the value 1 in the given kind. With 1 on both sides, & and | both give 1, so one expected
// text serves every accepted pair. The default case makes a UInt64, so a kind outside kIntegral
// would silently get the wrong value.
DynamicValue OneOf(TypeCode kind)
{
    switch (kind) {
    case Char: return DynamicValue(char16_t{1});
    case SByte: return DynamicValue(int8_t{1});
    case Byte: return DynamicValue(uint8_t{1});
    case Int16: return DynamicValue(int16_t{1});
    case UInt16: return DynamicValue(uint16_t{1});
    case Int32: return DynamicValue(int32_t{1});
    case UInt32: return DynamicValue(uint32_t{1});
    case Int64: return DynamicValue(int64_t{1});
    default: return DynamicValue(uint64_t{1});
    }
}

// The result kinds of the runtime's integer operators; Empty marks a rejected pair.
constexpr TypeCode I32 = Int32, U32 = UInt32, I64 = Int64, U64 = UInt64, No = Empty;
// Rows are the left operand, columns the right, and the table is symmetric. Two kinds of up to 32
// bits give Int32 unless one is UInt32; UInt32 with a signed kind gives Int64, which holds both
// ranges. UInt64 is rejected with each signed kind.
constexpr TypeCode kAnd[9][9] = {
    /* Ch  */ {I32, I32, I32, I32, I32, I32, U32, I64, U64},
    /* SB  */ {I32, I32, I32, I32, I32, I32, I64, I64, No},
    /* B   */ {I32, I32, I32, I32, I32, I32, U32, I64, U64},
    /* I16 */ {I32, I32, I32, I32, I32, I32, I64, I64, No},
    /* U16 */ {I32, I32, I32, I32, I32, I32, U32, I64, U64},
    /* I32 */ {I32, I32, I32, I32, I32, I32, I64, I64, No},
    /* U32 */ {U32, I64, U32, I64, U32, I64, U32, I64, U64},
    /* I64 */ {I64, I64, I64, I64, I64, I64, I64, I64, No},
    /* U64 */ {U64, No, U64, No, U64, No, U64, No, U64},
};
// Where | accepts a pair, its result kind is the one in kAnd, but it accepts fewer. SByte and
// Int16 combine only with their own kind, and Int32 is rejected with UInt32, Int64 and UInt64.
// Int32 | UInt32, for example, is an error where Int32 & UInt32 gives Int64.
constexpr TypeCode kOr[9][9] = {
    /* Ch  */ {I32, No, I32, No, I32, I32, U32, I64, U64},
    /* SB  */ {No, I32, No, No, No, No, No, No, No},
    /* B   */ {I32, No, I32, No, I32, I32, U32, I64, U64},
    /* I16 */ {No, No, No, I32, No, No, No, No, No},
    /* U16 */ {I32, No, I32, No, I32, I32, U32, I64, U64},
    /* I32 */ {I32, No, I32, No, I32, I32, No, No, No},
    /* U32 */ {U32, No, U32, No, U32, No, U32, I64, U64},
    /* I64 */ {I64, No, I64, No, I64, No, I64, I64, No},
    /* U64 */ {U64, No, U64, No, U64, No, U64, No, U64},
};

} // namespace

TEST(DynamicValueOperators, BitwiseResultKinds)
{
    for (size_t row = 0; row < kIntegral.size(); ++row) {
        for (size_t col = 0; col < kIntegral.size(); ++col) {
            const DynamicValue left = OneOf(kIntegral[row]);
            const DynamicValue right = OneOf(kIntegral[col]);
            const std::string pair = TypeCodeName(kIntegral[row]) + ", " + TypeCodeName(kIntegral[col]);
            // Runs both operators on the same two operands, so the 81 pairs make 162 checks.
            for (const bool isAnd : {true, false}) {
                const TypeCode expected = isAnd ? kAnd[row][col] : kOr[row][col];
                const char* op = isAnd ? "&" : "|";
                if (expected == No) {
                    // Only the chosen branch of the conditional is evaluated, so the message comes
                    // from the operator under test. If the pair were accepted, ErrorOf would give
                    // an empty string and the comparison would fail.
                    EXPECT_EQ(ErrorOf([&] { return isAnd ? left & right : left | right; }),
                              InvalidOperands(op, kIntegral[row], kIntegral[col]))
                        << op << " " << pair;
                } else {
                    const DynamicValue result = isAnd ? left & right : left | right;
                    EXPECT_EQ(result.TypeCode(), expected) << op << " " << pair;
                    EXPECT_EQ(result.ToString(), "1") << op << " " << pair;
                }
            }
        }
    }
}

TEST(DynamicValueOperators, BitwiseValues)
{
    // Both sides are widened to Int32 first. There -1 is all ones, so the 200 comes through
    // unchanged.
    const DynamicValue a = DynamicValue(uint8_t{200}) & DynamicValue(int8_t{-1});
    EXPECT_EQ(a.TypeCode(), TypeCode::Int32);
    EXPECT_EQ(a.ToInt32(), 200);
    // The -1 is sign-extended to 64 ones, and the mask of 32 ones leaves 4294967295, which would
    // not fit Int32.
    const DynamicValue b = DynamicValue(-1) & DynamicValue(4294967295u);
    EXPECT_EQ(b.TypeCode(), TypeCode::Int64);
    EXPECT_EQ(b.ToInt64(), 4294967295);
    // -2 has every bit set except the lowest, which the 1 fills in, giving -1.
    EXPECT_EQ((DynamicValue(int8_t{-2}) | DynamicValue(int8_t{1})).ToInt32(), -1);
    // In bits, 110 & 011 is 010, and in the next check 110 | 001 is 111.
    EXPECT_EQ((DynamicValue(6) & DynamicValue(3)).ToInt32(), 2);
    EXPECT_EQ((DynamicValue(6) | DynamicValue(uint8_t{1})).ToInt32(), 7);
    EXPECT_EQ(ErrorOf([] { return DynamicValue(1) | DynamicValue(int8_t{1}); }),
              "Operator '|' cannot be applied to operands of type 'Int32' and 'SByte'");
    // The same pair of kinds that | has just refused is accepted by &.
    EXPECT_EQ((DynamicValue(1) & DynamicValue(int8_t{1})).ToInt32(), 1);

    // Two Booleans combine into a Boolean, not an integer; a Boolean with a number is rejected.
    const DynamicValue t = DynamicValue(true) | DynamicValue(false);
    EXPECT_EQ(t.TypeCode(), TypeCode::Boolean);
    EXPECT_TRUE(t.ToBoolean());
    EXPECT_FALSE((DynamicValue(true) & DynamicValue(false)).ToBoolean());
    EXPECT_EQ(ErrorOf([] { return DynamicValue(true) & DynamicValue(1); }),
              "Operator '&' cannot be applied to operands of type 'Boolean' and 'Int32'");
    // A Single is rejected even when it holds a whole number, so the kind is tested and not the
    // value.
    EXPECT_EQ(ErrorOf([] { return DynamicValue(1.0f) | DynamicValue(1); }),
              "Operator '|' cannot be applied to operands of type 'Single' and 'Int32'");
    EXPECT_EQ(ErrorOf([] { return Text("a") & Text("b"); }),
              "Operator '&' cannot be applied to operands of type 'String' and 'String'");
}
