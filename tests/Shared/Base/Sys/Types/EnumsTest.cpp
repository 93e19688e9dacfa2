#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "TestTypes.h"

using namespace TypesTest;
using Sys::TypeOf;

namespace EnumsTest {

// EFlags' members declared out of value order, one of them twice under another name.
enum class EShuffled : std::uint8_t { Big = 64, AC = 5, C = 4, None = 0, B = 2, A = 1, AlsoC = 4 };
SYS_TYPE_OF(EShuffled);

SYS_DEFINE_TYPE_OF(EShuffled, "EnumsTest.EShuffled")
{
    t.Module("EnumsTest").Flags();
    t.Member("Big", EShuffled::Big).Member("AC", EShuffled::AC).Member("C", EShuffled::C);
    t.Member("None", EShuffled::None).Member("B", EShuffled::B).Member("A", EShuffled::A);
    t.Member("AlsoC", EShuffled::AlsoC);
}

// More members than a text orders on the stack: 0 and each of the 64 bits, declared from the top.
enum class EWide : std::uint64_t { None = 0 };
SYS_TYPE_OF(EWide);

SYS_DEFINE_TYPE_OF(EWide, "EnumsTest.EWide")
{
    t.Module("EnumsTest").Flags();
    for (int bit = 63; bit >= 0; --bit)
        t.Member("M" + std::to_string(bit), static_cast<EWide>(std::uint64_t{1} << bit));
    t.Member("None", EWide::None);
}

} // namespace EnumsTest

namespace {

template <class E>
std::string Text(E value)
{
    return Sys::EnumToString(value);
}

} // namespace

TEST(TypeEnums, MembersInDeclarationOrder)
{
    const auto& color = TypeOf<EColor>();
    ASSERT_EQ(color.EnumMembers().size(), 3u);
    EXPECT_EQ(color.EnumMembers()[1].Name, "Red");
    EXPECT_EQ(color.EnumMembers()[1].Value, 1u);
    EXPECT_EQ(color.EnumUnderlyingType(), &TypeOf<std::int32_t>());
    EXPECT_EQ(TypeOf<EPlain>().EnumUnderlyingType(), &TypeOf<std::int16_t>());
    EXPECT_TRUE(TypeOf<EFlags>().IsFlagsEnum());
    EXPECT_FALSE(color.IsFlagsEnum());
    // Signed values widen with their sign.
    EXPECT_EQ(TypeOf<EPlain>().EnumMembers()[2].Value, ~std::uint64_t{0});
    const EPlain minus = EPlain::Minus;
    EXPECT_EQ(TypeOf<EPlain>().ReadEnum(&minus), ~std::uint64_t{0});
    EPlain written{};
    TypeOf<EPlain>().WriteEnum(&written, 1);
    EXPECT_EQ(written, EPlain::One);
}

// The texts the reference runtime printed for these values of the same declarations.
TEST(TypeEnums, InvariantTextAsTheRuntimePrintsIt)
{
    EXPECT_EQ(Text(EFlags::None), "None");
    EXPECT_EQ(Text(EFlags(5)), "AC");
    EXPECT_EQ(Text(EFlags(7)), "B, AC");
    EXPECT_EQ(Text(EFlags(3)), "A, B");
    EXPECT_EQ(Text(EFlags(8)), "8");
    EXPECT_EQ(Text(EFlags(66)), "B, Big");
    EXPECT_EQ(Text(EFlags(71)), "B, AC, Big");
    EXPECT_EQ(Text(EPlain::Zero), "Zero");
    EXPECT_EQ(Text(EPlain::Minus), "Minus");
    EXPECT_EQ(Text(EPlain(7)), "7");
    EXPECT_EQ(Text(EPlain(-7)), "-7");
    EXPECT_EQ(Text(ENoZero(0)), "0");
    EXPECT_EQ(Text(ENoZero(3)), "A, B");
    EXPECT_EQ(Text(ENoZero(4)), "4");
    EXPECT_EQ(Text(EColor::Green), "Green");
}

// The members are ordered by value for the text, whatever their declaration order (a value of two
// equal members takes the later one), however many members there are.
TEST(TypeEnums, FlagsTextDoesNotDependOnTheDeclarationOrder)
{
    const auto& sorted = TypeOf<EFlags>();
    const auto& shuffled = TypeOf<EnumsTest::EShuffled>();
    for (std::uint64_t bits = 0; bits < 256; ++bits) {
        SCOPED_TRACE(bits);
        // The same names, with C's value named by its later member.
        const std::string text = sorted.FormatEnum(bits);
        std::string expected;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find(", ", start), text.size());
            const std::string name = text.substr(start, end - start);
            expected += (start == 0 ? "" : ", ") + (name == "C" ? std::string("AlsoC") : name);
            start = end + 2;
        }
        EXPECT_EQ(shuffled.FormatEnum(bits), expected);
    }
    EXPECT_EQ(shuffled.FormatEnum(7), "B, AC");
    EXPECT_EQ(shuffled.FormatEnum(70), "B, AlsoC, Big");

    const auto& wide = TypeOf<EnumsTest::EWide>();
    ASSERT_EQ(wide.EnumMembers().size(), 65u);
    EXPECT_EQ(wide.FormatEnum(0), "None");
    EXPECT_EQ(wide.FormatEnum(5), "M0, M2");
    EXPECT_EQ(wide.FormatEnum((std::uint64_t{1} << 63) | 2), "M1, M63");
}

TEST(TypeEnums, ParsesNamesListsAndNumbers)
{
    const auto& flags = TypeOf<EFlags>();
    std::uint64_t bits = 0;
    EXPECT_TRUE(flags.TryParseEnum("AC", bits));
    EXPECT_EQ(bits, 5u);
    EXPECT_TRUE(flags.TryParseEnum(" B, Big ", bits));
    EXPECT_EQ(bits, 66u);
    EXPECT_TRUE(flags.TryParseEnum("200", bits));
    EXPECT_EQ(bits, 200u);
    EXPECT_FALSE(flags.TryParseEnum("256", bits)); // past the 8-bit underlying type
    EXPECT_FALSE(flags.TryParseEnum("ac", bits));  // names are case-sensitive
    EXPECT_FALSE(flags.TryParseEnum("A,", bits));
    EXPECT_FALSE(flags.TryParseEnum("", bits));
    EXPECT_TRUE(TypeOf<EPlain>().TryParseEnum("-7", bits));
    EXPECT_EQ(Text(EPlain(static_cast<std::int16_t>(bits))), "-7");
    EXPECT_FALSE(TypeOf<EPlain>().TryParseEnum("-40000", bits));
    // Lists are for flags only: for another enumeration they would OR members into one nobody wrote.
    EXPECT_TRUE(TypeOf<EColor>().TryParseEnum(" Green ", bits));
    EXPECT_EQ(bits, 2u);
    EXPECT_FALSE(TypeOf<EColor>().TryParseEnum("Red,Green", bits));
    EXPECT_FALSE(TypeOf<EColor>().TryParseEnum("Red, Red", bits));
}
