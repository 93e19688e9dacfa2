#include <gtest/gtest.h>

#include <string>

#include "TestTypes.h"

using namespace TypesTest;
using Sys::TypeOf;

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
