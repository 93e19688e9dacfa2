/*
 * Checks the bit operators that SYS_FLAG_ENUM gives an enumeration. The enumerations live in one
 * namespace and the tests in another, so the operators must be found by argument-dependent lookup.
 * Two opted-in types, one narrow and unsigned, one signed, cover the width and sign cases, and a
 * third without the macro must stay without operators.
 */
#include "Shared/Base/Sys/Core/FlagEnum.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Doors {

enum class ENarrow : std::uint8_t { None = 0, Open = 1, Locked = 2, High = 128 };
SYS_FLAG_ENUM(ENarrow);

enum class ESigned : std::int32_t { Everything = -1, None = 0, Low = 1, Mid = 4 };
SYS_FLAG_ENUM(ESigned);

enum class EChoice : std::int32_t { First = 1, Second = 2 };

} // namespace Doors

// Another namespace than the enumerations', so the operators must be found through their types.
namespace Elsewhere {

// True when a | b compiles for the type, so a missing operator becomes a false value and not a
// build error.
template <class E>
concept HasOr = requires(E a, E b) { a | b; };

static_assert(HasOr<Doors::ENarrow> && HasOr<Doors::ESigned>);
static_assert(!HasOr<Doors::EChoice>, "an enumeration that did not opt in has no operators");

TEST(FlagEnum, OperatorsWorkInTheEnumerationsWidth)
{
    using Doors::ENarrow;
    EXPECT_EQ(ENarrow::Open | ENarrow::Locked, static_cast<ENarrow>(3));
    EXPECT_EQ((ENarrow::Open | ENarrow::High) & ENarrow::High, ENarrow::High);
    EXPECT_EQ((ENarrow::Open | ENarrow::Locked) ^ ENarrow::Open, ENarrow::Locked);
    // In plain C++ the operand is promoted to int and ~1 is 0xFFFFFFFE; the result must come back
    // as 0xFE.
    EXPECT_EQ(~ENarrow::Open, static_cast<ENarrow>(0xFE)) << "eight bits, not an int's";
    EXPECT_EQ(~ENarrow::None & ENarrow::High, ENarrow::High);

    using Doors::ESigned;
    EXPECT_EQ(ESigned::Low | ESigned::Mid, static_cast<ESigned>(5));
    EXPECT_EQ(~ESigned::None, ESigned::Everything);
    EXPECT_EQ(ESigned::Everything & ESigned::Mid, ESigned::Mid);

    ENarrow door = ENarrow::None;
    door |= ENarrow::Open;
    door |= ENarrow::Locked;
    // 3 & 0xFE leaves 2, which is Locked.
    door &= ~ENarrow::Open;
    EXPECT_EQ(door, ENarrow::Locked);
    door ^= ENarrow::High;
    EXPECT_EQ(door, ENarrow::Locked | ENarrow::High);

    static_assert((ENarrow::Open | ENarrow::Locked) == static_cast<ENarrow>(3), "usable in constants");
}

TEST(FlagEnum, HasAnyFlagIsTrueForAnySharedBit)
{
    using Doors::ENarrow;
    const ENarrow both = ENarrow::Open | ENarrow::Locked;
    EXPECT_TRUE(HasAnyFlag(both, ENarrow::Locked));
    // High is not set, but sharing Locked is enough: any bit counts, not all of them.
    EXPECT_TRUE(HasAnyFlag(both, ENarrow::Locked | ENarrow::High));
    EXPECT_FALSE(HasAnyFlag(both, ENarrow::High));
    EXPECT_FALSE(HasAnyFlag(both, ENarrow::None));
    EXPECT_TRUE(HasAnyFlag(Doors::ESigned::Everything, Doors::ESigned::Low));
}

} // namespace Elsewhere
