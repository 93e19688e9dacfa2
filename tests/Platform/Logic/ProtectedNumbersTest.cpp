/*
 * Pins down arithmetic, conversions, comparison, hashing and registration of three number types
 * that keep their value masked in memory. Compile-time assertions fix the result type of mixed
 * expressions and which conversions are implicit, so a broken rule stops the build before a test
 * runs. The tests then check the values: plain numbers go in through constructors and operators
 * and come out through Value(), and a read that meets altered bits raises a shared counter. The
 * last tests cover the configuration holders and the names and kinds under which the types are
 * registered.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"

namespace {

using Platform::Logic::PFloat;
using Platform::Logic::PInt;
using Platform::Logic::PLong;
using std::int32_t;
using std::int64_t;

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// ---- the type rules of mixed expressions and conversions (compile-time facts) ----

template <class A, class B>
using Sum = decltype(std::declval<A>() + std::declval<B>());

// A protected type survives when the other operand is the same type or its own plain type. With a
// different operand type the sum is a plain number wide enough for the pair, so PInt with PLong
// gives int64_t and neither protected type wins.
static_assert(std::is_same_v<Sum<PInt, PInt>, PInt>);
static_assert(std::is_same_v<Sum<PInt, int32_t>, PInt>);
static_assert(std::is_same_v<Sum<int32_t, PInt>, PInt>);
static_assert(std::is_same_v<Sum<PInt, int64_t>, int64_t>);
static_assert(std::is_same_v<Sum<PInt, float>, float>);
static_assert(std::is_same_v<Sum<PInt, double>, double>);
static_assert(std::is_same_v<Sum<PInt, PLong>, int64_t>);
static_assert(std::is_same_v<Sum<PLong, int64_t>, PLong>);
// The operand is narrower, yet the result is a plain long, because int32_t is not PLong's own
// plain type.
static_assert(std::is_same_v<Sum<PLong, int32_t>, int64_t>);
static_assert(std::is_same_v<Sum<PFloat, float>, PFloat>);
static_assert(std::is_same_v<Sum<PFloat, int32_t>, float>);
static_assert(std::is_same_v<Sum<PFloat, double>, double>);

// Implicit where the runtime's conversion is implicit, explicit elsewhere, nothing silently narrows.
static_assert(std::is_convertible_v<int32_t, PInt> && !std::is_convertible_v<int64_t, PInt>);
static_assert(std::is_constructible_v<PInt, int64_t> && std::is_constructible_v<PInt, double>);
static_assert(!std::is_convertible_v<float, PInt> && !std::is_convertible_v<PFloat, PInt>);
static_assert(std::is_convertible_v<PInt, int64_t> && std::is_convertible_v<PInt, double>);
// An int32_t does not become a PLong silently although it would fit; the caller has to name the
// conversion.
static_assert(std::is_convertible_v<int64_t, PLong> && !std::is_convertible_v<int32_t, PLong>);
static_assert(!std::is_convertible_v<PLong, int32_t> && std::is_constructible_v<int32_t, PLong>);
static_assert(!std::is_convertible_v<PLong, double> && std::is_constructible_v<double, PLong>);
static_assert(std::is_convertible_v<float, PFloat> && !std::is_convertible_v<double, PFloat>);
static_assert(!std::is_convertible_v<PFloat, int32_t> && std::is_constructible_v<int64_t, PFloat>);
// Not even an explicit construction from an unsigned 32-bit value compiles, whereas int64_t and
// double are accepted explicitly.
static_assert(!std::is_constructible_v<PInt, std::uint32_t>);

// `p op= x` exactly when `p op x` converts back implicitly.
template <class P, class B>
constexpr bool kCanAddAssign = requires(P p, B b) { p += b; };
// PInt + int64_t is an int64_t, which does not convert back to PInt implicitly, so the compound
// form must not exist.
static_assert(kCanAddAssign<PInt, int32_t> && !kCanAddAssign<PInt, int64_t> && !kCanAddAssign<PInt, float>);
static_assert(kCanAddAssign<PLong, int32_t> && kCanAddAssign<PLong, int64_t> && !kCanAddAssign<PLong, float>);
// PFloat + int32_t yields a float, which converts back implicitly, while a double sum does not.
static_assert(kCanAddAssign<PFloat, int32_t> && kCanAddAssign<PFloat, float> && !kCanAddAssign<PFloat, double>);

TEST(ProtectedNumbers, DefaultsReadZeroAndMatchZeroValues)
{
    EXPECT_EQ(PInt().Value(), 0);
    EXPECT_EQ(PLong().Value(), 0);
    EXPECT_EQ(PFloat().Value(), 0.0f);
    // Two objects with the same value may hold different bytes, so equality and hashing have to
    // work on the decoded value. A default object must behave just like one built from zero.
    EXPECT_TRUE(PInt() == PInt(0));
    EXPECT_TRUE(PLong() == PLong(int64_t{0}));
    EXPECT_TRUE(PFloat() == PFloat(0.0f));
    EXPECT_EQ(PInt().GetHashCode(), PInt(0).GetHashCode());
    EXPECT_EQ(PLong().GetHashCode(), PLong(int64_t{0}).GetHashCode());
    EXPECT_EQ(PFloat().GetHashCode(), PFloat(0.0f).GetHashCode());
}

TEST(ProtectedNumbers, IntegerArithmeticWrapsAndTruncates)
{
    PInt max = kIntMax;
    // Signed overflow is undefined for plain C++ integers, so the wrap to the minimum has to come
    // from the type's own arithmetic.
    ++max;
    EXPECT_EQ(max.Value(), kIntMin);
    PInt min = kIntMin;
    // The postfix form returns the old value and then steps, here wrapping from the minimum to the
    // maximum.
    EXPECT_EQ(min--.Value(), kIntMin);
    EXPECT_EQ(min.Value(), kIntMax);
    // The minimum has no positive counterpart in 32 bits, so negating it wraps back to itself.
    EXPECT_EQ((-PInt(kIntMin)).Value(), kIntMin);
    // The true product is 2^32 - 2, whose low 32 bits read as -2.
    EXPECT_EQ((PInt(kIntMax) * PInt(2)).Value(), -2);
    EXPECT_EQ((PInt(kIntMax) + 1).Value(), kIntMin);
    // Division drops the fraction toward zero: -3.5 becomes -3, not -4.
    EXPECT_EQ((PInt(-7) / PInt(2)).Value(), -3);
    EXPECT_EQ((PInt(7) / -2).Value(), -3);
    EXPECT_EQ(PInt(5) + int64_t{kIntMax}, int64_t{kIntMax} + 5); // widened, no wrap

    PLong big = kLongMax;
    EXPECT_EQ((++big).Value(), kLongMin);
    EXPECT_EQ((-PLong(kLongMin)).Value(), kLongMin);
    EXPECT_EQ((PLong(int64_t{-9}) / int64_t{4}).Value(), -2);

    PLong total = int64_t{10};
    total += 5; // PLong + int is a plain long, which converts back implicitly
    total *= PLong(int64_t{3});
    // (10 + 5) x 3 = 45.
    EXPECT_EQ(total.Value(), 45);
}

TEST(ProtectedNumbers, IntegerDivisionFailuresRaiseRuntimeErrors)
{
    EXPECT_THROW((void)(PInt(1) / PInt(0)), Sys::DivideByZeroException);
    // The mixed form computes in a plain long, and it still has to raise the error instead of
    // running a bare division by zero.
    EXPECT_THROW((void)(PInt(1) / int64_t{0}), Sys::DivideByZeroException);
    EXPECT_THROW((void)(PLong(int64_t{1}) / PLong(int64_t{0})), Sys::DivideByZeroException);
    // The quotient 2^31 does not fit in 32 bits. Unlike addition and negation, which wrap,
    // division reports this as an error.
    EXPECT_THROW((void)(PInt(kIntMin) / -1), Sys::OverflowException);
    EXPECT_THROW((void)(PLong(kLongMin) / int64_t{-1}), Sys::OverflowException);
    PInt value = kIntMin;
    // The error must come before the store, so that a failed compound division leaves the operand
    // unchanged, as the next check confirms.
    EXPECT_THROW(value /= -1, Sys::OverflowException);
    EXPECT_EQ(value.Value(), kIntMin); // left as it was
    // Float division follows IEEE.
    EXPECT_EQ((PFloat(1.0f) / PFloat(0.0f)).Value(), kInf);
    EXPECT_TRUE(std::isnan((PFloat(0.0f) / 0.0f).Value()));
}

TEST(ProtectedNumbers, ConversionsFollowTheRuntimesRules)
{
    // Narrowing keeps the low 32 bits: 2^32 becomes 0, 2^32 + 1 becomes 1, and -2^32 + 1 becomes 1
    // as well.
    EXPECT_EQ(PInt(int64_t{4294967296}).Value(), 0);
    EXPECT_EQ(PInt(int64_t{4294967297}).Value(), 1);
    EXPECT_EQ(PInt(PLong(int64_t{-4294967295})).Value(), 1);
    EXPECT_EQ(PLong(std::uint32_t{4294967295u}).Value(), 4294967295);
    EXPECT_EQ(static_cast<std::uint32_t>(PLong(int64_t{-1})), 4294967295u);
    EXPECT_EQ(static_cast<int32_t>(PLong(int64_t{4294967298})), 2);
    EXPECT_EQ(PLong(PInt(-5)).Value(), -5);
    // 16777217 is 2^24 + 1, which single precision cannot hold; it rounds to the even neighbour
    // 16777216.
    EXPECT_EQ(PFloat(PInt(16777217)).Value(), 16777216.0f);
    EXPECT_EQ(PFloat(0.1).Value(), 0.1f);

    struct Case {
        float value;
        int32_t asInt;
        int64_t asLong;
    };
    // Fractions are cut toward zero, and finite values out of range stop at the nearest limit. NaN
    // gives 0, and both infinities give the minimum, so a plain clamp would be wrong for positive
    // infinity. 3.0e9 overflows the int but fits the long exactly.
    const Case cases[] = {
        {2.9f, 2, 2},
        {-2.9f, -2, -2},
        {3.0e9f, kIntMax, 3000000000},
        {-3.0e9f, kIntMin, -3000000000},
        {1.0e19f, kIntMax, kLongMax},
        {-1.0e19f, kIntMin, kLongMin},
        {kNaN, 0, 0},
        {kInf, kIntMin, kLongMin},
        {-kInf, kIntMin, kLongMin},
    };
    // The same value goes through PFloat, float, double and the cast operators, because these
    // routes must agree on the edge cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PInt(PFloat(c.value)).Value(), c.asInt);
        EXPECT_EQ(PInt(c.value).Value(), c.asInt);
        EXPECT_EQ(PInt(static_cast<double>(c.value)).Value(), c.asInt);
        EXPECT_EQ(static_cast<int32_t>(PFloat(c.value)), c.asInt);
        EXPECT_EQ(PLong(PFloat(c.value)).Value(), c.asLong);
        EXPECT_EQ(static_cast<int64_t>(PFloat(c.value)), c.asLong);
    }
}

TEST(ProtectedNumbers, FloatsComputeInSinglePrecisionWithIeeeComparisons)
{
    // Rounded to single precision per operation: 2^24 + 1 is not representable.
    EXPECT_EQ((PFloat(16777216.0f) + 1.0f).Value(), 16777216.0f);
    const float a = 0.1f, b = 0.2f;
    // Compares bit patterns, so a difference in the last bit, as from computing in double
    // precision, would show.
    EXPECT_EQ(std::bit_cast<std::uint32_t>((PFloat(a) + PFloat(b)).Value()), std::bit_cast<std::uint32_t>(a + b));
    EXPECT_EQ((-PFloat(0.0f)).Value(), 0.0f);
    // Zero and negative zero compare equal, so the sign bit is checked by itself. Computing 0 - x
    // instead of flipping the sign would give positive zero and fail here.
    EXPECT_TRUE(std::signbit((-PFloat(0.0f)).Value()));

    const PFloat nan(kNaN);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < PFloat(1.0f));
    EXPECT_FALSE(nan >= PFloat(1.0f));
    // Equals follows the operator here: NaN is not equal to itself, while 0 and -0 are equal.
    EXPECT_FALSE(nan.Equals(nan));
    EXPECT_TRUE(PFloat(0.0f).Equals(PFloat(-0.0f)));
    EXPECT_TRUE(PFloat(1.5f) < 2);
    EXPECT_TRUE(PInt(3) > 2.5);
    EXPECT_TRUE(PLong(int64_t{5}) == PInt(5));
}

TEST(ProtectedNumbers, EqualsOnlyTheSameProtectedType)
{
    // The boxed type has to match exactly. A boxed plain 5 is not equal to a protected 5 even
    // though the == operator accepts mixed operands, and an empty box is equal to nothing.
    EXPECT_FALSE(PInt(5).Equals(Sys::Box::From(int32_t{5})));
    EXPECT_TRUE(PInt(5).Equals(Sys::Box::From(PInt(5))));
    EXPECT_FALSE(PInt(5).Equals(Sys::Box::From(PLong(int64_t{5}))));
    EXPECT_FALSE(PLong(int64_t{5}).Equals(Sys::Box::From(int64_t{5})));
    EXPECT_TRUE(PFloat(2.0f).Equals(Sys::Box::From(PFloat(2.0f))));
    EXPECT_FALSE(PFloat(2.0f).Equals(Sys::Box{}));
}

TEST(ProtectedNumbers, HashCodes)
{
    EXPECT_EQ(PInt(5).GetHashCode(), 5);
    EXPECT_EQ(PInt(-1).GetHashCode(), -1);
    // The upper and lower halves are combined by exclusive or: 2^32 gives 1 ^ 0 = 1, and -1 gives
    // two equal halves, which cancel to 0.
    EXPECT_EQ(PLong(int64_t{4294967296}).GetHashCode(), 1);
    EXPECT_EQ(PLong(int64_t{-1}).GetHashCode(), 0);
    EXPECT_EQ(PFloat(1.0f).GetHashCode(), 0x3F800000);
    EXPECT_EQ(PFloat(0.0f).GetHashCode(), 0);
    // Negative zero has its sign bit set but equals zero, so both must give the same hash.
    EXPECT_EQ(PFloat(-0.0f).GetHashCode(), 0);
    // NaNs of either sign are reduced to one hash value instead of using their raw bits.
    EXPECT_EQ(PFloat(kNaN).GetHashCode(), 0x7F800000);
    EXPECT_EQ(PFloat(-kNaN).GetHashCode(), 0x7F800000);
    EXPECT_EQ(std::hash<PInt>{}(PInt(7)), std::hash<PInt>{}(PInt(7)));
}

TEST(ProtectedNumbers, MemoryHoldsNoPlainValueAndEditsAreNoticed)
{
    const int32_t secret = 0x2468ACE1;
    PInt value = secret;
    // Three 32-bit words make up the whole object. The copies below rely on this size, so the test
    // stops here if it changes.
    ASSERT_EQ(sizeof(value), 12u);
    std::uint32_t words[3];
    std::memcpy(words, &value, sizeof(value));
    // A fixed mask would leave the plain value or its complement in memory; ours differs per value.
    PInt other = secret;
    EXPECT_NE(std::memcmp(&value, &other, sizeof(value)), 0);
    EXPECT_EQ(value.Value(), secret);
    EXPECT_EQ(other.Value(), secret);

    // The counter is shared, so the test compares against its earlier reading instead of assuming
    // zero.
    const auto before = Platform::Logic::ProtectedTamperCount();
    words[0] ^= 1u; // a memory editor changing the masked bits
    std::memcpy(&value, words, sizeof(value));
    (void)value.Value();
    // The read above is what notices the change; copying the altered bytes in does not raise the
    // counter by itself. The value returned by that read is ignored on purpose.
    EXPECT_EQ(Platform::Logic::ProtectedTamperCount(), before + 1);

    const std::string text = PInt(5).ToString();
    // The text starts with the plain value, followed by two more parts split off by bars, whose
    // content is left unchecked.
    EXPECT_EQ(text.substr(0, 2), "5|");
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 2);
}

TEST(ProtectedNumbers, WorkOnAnyThread)
{
    std::vector<int64_t> sums(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < sums.size(); ++t) {
        // The index is captured by value because the loop changes it while threads run. The vector
        // is captured by reference and needs no lock: it is not resized, and each thread writes
        // one slot of its own.
        threads.emplace_back([&sums, t] {
            PLong sum;
            for (int32_t i = 1; i <= 1000; ++i)
                sum += PInt(i) * PInt(static_cast<int32_t>(t) + 1);
            sums[t] = sum.Value();
        });
    }
    // Joining first makes the threads' writes visible here, so the sums can be read without
    // further synchronisation.
    for (auto& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < sums.size(); ++t)
        EXPECT_EQ(sums[t], 500500 * static_cast<int64_t>(t + 1));
}

TEST(ProtectedNumbers, ConfigurationHolders)
{
    using namespace Platform::Logic::Resources;
    // The first Value() returns the protected number and the second its plain value. The string
    // holder needs one call to reach its text.
    EXPECT_EQ(PIntData(-42).Value().Value(), -42);
    EXPECT_EQ(PFloatData(2.5f).Value().Value(), 2.5f);
    EXPECT_EQ(PStringData("10-20|x").Value(), "10-20|x");
    EXPECT_EQ(PStringData().Value(), "");
}

TEST(ProtectedNumbers, RegistrationNamesAndMarkers)
{
    using namespace Platform::Logic;
    using namespace Platform::Logic::Resources;
    using Platform::Security::Cryptography::Crc32;
    EXPECT_EQ(Sys::TypeOf<PInt>().FullName(), "Platform.Logic.PInt");
    EXPECT_EQ(Sys::TypeOf<PLong>().FullName(), "Platform.Logic.PLong");
    EXPECT_EQ(Sys::TypeOf<PFloat>().FullName(), "Platform.Logic.PFloat");
    EXPECT_EQ(Sys::TypeOf<PIntData>().FullName(), "Platform.Logic.Resources.PIntData");
    EXPECT_EQ(Sys::TypeOf<PFloatData>().FullName(), "Platform.Logic.Resources.PFloatData");
    EXPECT_EQ(Sys::TypeOf<PStringData>().CanonicalName(), "Platform.Logic.Resources.PStringData");
    // The checksum depends on the exact spelling of the canonical name, so renaming or moving the
    // type changes the number and fails here.
    EXPECT_EQ(Crc32::Compute(Sys::TypeOf<PStringData>().CanonicalName()), 1846167227u);
    // A generic name carries its parameter count after a backtick and its arguments in brackets;
    // the float argument below appears under its runtime name, System.Single.
    EXPECT_EQ(Sys::TypeOf<PIntData>().BaseType()->FullName(),
              "Platform.Logic.Resources.ProtectedVariableData`1[Platform.Logic.PInt]");
    EXPECT_EQ(Sys::TypeOf<IProtectedOf<float>>().FullName(), "Platform.Logic.IProtected`1[System.Single]");

    EXPECT_TRUE(Sys::TypeOf<PInt>().IsValueType());
    for (const Sys::TypeInfo* type : {&Sys::TypeOf<PInt>(), &Sys::TypeOf<PLong>(), &Sys::TypeOf<PFloat>()})
        EXPECT_TRUE(IsProtectedType(*type)) << type->FullName();
    // A plain integer is the counter-example: it is not marked as protected, and its kind is None
    // rather than an error.
    EXPECT_FALSE(IsProtectedType(Sys::TypeOf<int32_t>()));
    EXPECT_EQ(ProtectedKindOf(Sys::TypeOf<PInt>()), EProtectedKind::Int);
    EXPECT_EQ(ProtectedKindOf(Sys::TypeOf<PFloat>()), EProtectedKind::Float);
    EXPECT_EQ(ProtectedKindOf(Sys::TypeOf<PLong>()), EProtectedKind::Long);
    EXPECT_EQ(ProtectedKindOf(Sys::TypeOf<int32_t>()), EProtectedKind::None);
    // The registration must list the interface too, since this answer comes from the type tables
    // and not from the C++ class hierarchy.
    EXPECT_TRUE(Sys::TypeOf<PInt>().IsAssignableTo(Sys::TypeOf<IProtectedOf<int32_t>>()));
}

TEST(ProtectedNumbers, RegistrationTablesAreSound)
{
    // Validate takes no argument and so looks at the catalogue as a whole. Comparing with an empty
    // list, rather than testing for emptiness, makes a failure print the problems found.
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

} // namespace
