/*
 * Checks half-to-even rounding, range-checked conversions, truncating casts that throw or clamp,
 * narrowing to float, and wrapping against checked integer arithmetic. Most inputs sit at the edge
 * of a type, where a plain C++ cast or signed operation can be undefined. Convert rounds before it
 * checks the range, while the casts cut the fraction off first: 2147483647.5 overflows
 * Convert::ToInt32, yet CheckedCast<int> turns 2147483647.9 into 2147483647.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"

using namespace Sys;

namespace {

// Returns the message so that a test can tell which check refused the value. If nothing is thrown,
// the marker text makes the comparison fail visibly; an exception of another type passes through
// and fails the test.
template <class Call>
std::string OverflowMessageOf(Call call)
{
    try {
        call();
    } catch (const OverflowException& e) {
        return e.Message();
    }
    return "no overflow";
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(Number, RoundHalfEven)
{
    struct Case {
        double value;
        double expected;
    };
    // 0.49999999999999994 is the double just below 0.5: adding 0.5 and taking the floor would give
    // 1, because the sum rounds up. 4503599627370495.5 is 2^52 - 0.5, the last double with a
    // fraction. Above it, adding 0.5 to 4503599627370497 would itself round to the next even
    // number, so whole values must come back unchanged.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.7, 3}, {-2.7, -3}, {2.4999999999999996, 2},
        {0.49999999999999994, 0}, {-0.49999999999999994, -0.0}, {4503599627370495.5, 4503599627370496},
        {4503599627370497.0, 4503599627370497}, {1e300, 1e300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
        // Limits the float check to small values, since 1e300 does not fit a float. Inputs just
        // below a tie, such as 2.4999999999999996, become the tie 2.5f, which still goes to the
        // same even result.
        if (c.value >= -3.5 && c.value <= 3.5) {
            EXPECT_EQ(RoundHalfEven(static_cast<float>(c.value)), static_cast<float>(c.expected)) << c.value;
        }
    }
    // The table cannot show this, because -0.0 compares equal to 0.
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.4)));
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
    EXPECT_EQ(RoundHalfEven(-kInf), -kInf);
    // The float counterpart of the 2^52 case: 2^23 - 0.5 is the last float with a fraction.
    EXPECT_EQ(RoundHalfEven(8388607.5f), 8388608.0f);
    // Independent of the rounding mode of the floating-point environment.
    const int mode = std::fegetround();
    // Upward rounding would turn 2.5 into 3 in a function that follows the current mode. The
    // result is stored and the old mode restored before the comparison, so the changed mode does
    // not reach later tests.
    std::fesetround(FE_UPWARD);
    const double down = RoundHalfEven(2.5);
    std::fesetround(mode);
    EXPECT_EQ(down, 2);
}

TEST(Number, ConvertRoundsHalfToEvenAndChecksRange)
{
    EXPECT_EQ(Convert::ToInt32(2.5), 2);
    EXPECT_EQ(Convert::ToInt32(3.5), 4);
    EXPECT_EQ(Convert::ToInt32(-2.5), -2);
    EXPECT_EQ(Convert::ToInt32(2.7f), 3);
    // The tie goes to the even -2147483648, which still fits, whereas 2147483647.5 below goes to
    // 2147483648, which does not.
    EXPECT_EQ(Convert::ToInt32(-2147483648.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Convert::ToUInt32(-0.5), 0u);
    EXPECT_EQ(Convert::ToByte(255.4), 255);
    EXPECT_EQ(Convert::ToInt64(-9.2e18), static_cast<std::int64_t>(-9.2e18));

    const std::string int32 = "Value was either too large or too small for an Int32.";
    // Floating-point sources report this general text for 64-bit targets; an integer source, as in
    // ToUInt64(-1) below, names the target type.
    const std::string arithmetic = "Arithmetic operation resulted in an overflow.";
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt32(2147483647.5); }), int32);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt32(kNaN); }), int32);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt32(3e9f); }), int32);
    // -0.6 rounds to -1 and is refused, while -0.5 above rounds to zero and is accepted.
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToUInt32(-0.6); }),
              "Value was either too large or too small for a UInt32.");
    // Small targets convert through Int32 first, so a huge value reports Int32.
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt16(3e9); }), int32);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt16(40000.0); }),
              "Value was either too large or too small for an Int16.");
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToByte(-1.0); }),
              "Value was either too large or too small for an unsigned byte.");
    // 255 is odd, so the tie goes up to 256 and leaves the range; 255.4 above still gives 255.
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToByte(255.5); }),
              "Value was either too large or too small for an unsigned byte.");
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToSByte(200.0); }),
              "Value was either too large or too small for a signed byte.");
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToUInt16(70000.0); }),
              "Value was either too large or too small for a UInt16.");
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt64(9.3e18); }), arithmetic);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToUInt64(-1.0); }), arithmetic);

    // Integer sources: a plain range check with the target's message.
    EXPECT_EQ(Convert::ToInt32(std::int64_t{-5}), -5);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToInt32(std::int64_t{3000000000}); }), int32);
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToUInt64(-1); }),
              "Value was either too large or too small for a UInt64.");
    EXPECT_EQ(Convert::ToChar(65), u'A');
    EXPECT_EQ(OverflowMessageOf([] { (void)Convert::ToChar(65536); }),
              "Value was either too large or too small for a character.");
}

TEST(Number, CheckedAndSaturatingCasts)
{
    EXPECT_EQ(CheckedCast<int>(2.9), 2);
    EXPECT_EQ(CheckedCast<int>(-2.9), -2);
    EXPECT_EQ(CheckedCast<int>(2147483647.9), 2147483647);
    // Cutting off the fraction comes before the range check, so every double strictly between
    // -2147483649 and 2147483648 is valid for an int.
    EXPECT_EQ(CheckedCast<int>(-2147483648.9), std::numeric_limits<int>::min());
    EXPECT_EQ(CheckedCast<std::uint32_t>(-0.9), 0u);
    EXPECT_EQ(CheckedCast<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    for (const double bad : {2147483648.0, -2147483649.0, kNaN, kInf, -kInf})
        EXPECT_THROW((void)CheckedCast<int>(bad), OverflowException) << bad;
    EXPECT_THROW((void)CheckedCast<std::uint32_t>(-1.0), OverflowException);
    // 2^63 is the nearest double to the largest int64, so a check of the form "not greater than
    // the maximum as a double" would let it through.
    EXPECT_THROW((void)CheckedCast<std::int64_t>(9223372036854775808.0), OverflowException);
    EXPECT_THROW((void)CheckedCast<std::uint64_t>(18446744073709551616.0), OverflowException);
    EXPECT_EQ(CheckedCast<std::int8_t>(127), 127);
    EXPECT_THROW((void)CheckedCast<std::int8_t>(128), OverflowException);
    EXPECT_THROW((void)CheckedCast<std::uint32_t>(-1), OverflowException);

    EXPECT_EQ(SaturatingCast<int>(2.9), 2);
    EXPECT_EQ(SaturatingCast<int>(-2.9), -2);
    EXPECT_EQ(SaturatingCast<int>(1e10), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturatingCast<int>(-1e10), std::numeric_limits<int>::min());
    // NaN has no nearest end of the range and becomes 0, while infinities clamp like other large
    // values.
    EXPECT_EQ(SaturatingCast<int>(kNaN), 0);
    EXPECT_EQ(SaturatingCast<std::uint8_t>(-5.0), 0);
    EXPECT_EQ(SaturatingCast<std::uint8_t>(300.0), 255);
    EXPECT_EQ(SaturatingCast<std::int64_t>(kInf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(SaturatingCast<std::uint64_t>(1e30), std::numeric_limits<std::uint64_t>::max());
}

TEST(Number, DoubleToSingleIsDefinedEverywhere)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(ToSingle(0.1), 0.1f);
    EXPECT_EQ(ToSingle(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToSingle(-1e300), -std::numeric_limits<float>::infinity());
    // Between the largest float and half an ulp above it, the value rounds back down.
    EXPECT_EQ(ToSingle(3.4028235e38), kMax);
    EXPECT_EQ(ToSingle(3.40282356e38), kMax);
    // The tie between the largest float and the next step is near 3.40282357e38, and this value
    // lies just above it. The result is infinity, where ParseSingle throws for such a value.
    EXPECT_EQ(ToSingle(3.40282357e38), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToSingle(1e-50), 0.0f);
    EXPECT_TRUE(std::isnan(ToSingle(kNaN)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ToSingle(kDoubleNaN)), std::bit_cast<std::uint32_t>(kSingleNaN));
}

TEST(Number, WrappingAndCheckedArithmetic)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // Signed overflow is not allowed in a constant expression, so these lines compile only if the
    // wrapping is done without it.
    static_assert(WrappingAdd(max, 1) == min);
    static_assert(WrappingSub(min, 1) == max);
    static_assert(WrappingMul(65536, 65536) == 0);
    // The product is 2^32 - 2, whose low 32 bits read as -2.
    static_assert(WrappingMul(max, 2) == -2);
    static_assert(WrappingNeg(min) == min);
    // The true product 128 does not fit eight signed bits and wraps to -128.
    static_assert(WrappingMul(std::int8_t{-128}, std::int8_t{-1}) == -128);
    static_assert(WrappingAdd(std::uint32_t{0xFFFFFFFF}, std::uint32_t{2}) == 1u);
    EXPECT_EQ(CheckedAdd(1, 2), 3);
    EXPECT_THROW((void)CheckedAdd(max, 1), OverflowException);
    EXPECT_THROW((void)CheckedSub(min, 1), OverflowException);
    // 2^32 times 2^31 is 2^63, one more than the largest int64.
    EXPECT_THROW((void)CheckedMul(std::int64_t{1} << 32, std::int64_t{1} << 31), OverflowException);
    // C++ itself would wrap this to 4294967295; the checked form must throw for unsigned types
    // too.
    EXPECT_THROW((void)CheckedSub(0u, 1u), OverflowException);
}
