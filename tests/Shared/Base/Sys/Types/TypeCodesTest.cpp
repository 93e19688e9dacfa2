#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeCodes.h"
#include "TestTypes.h"

using Sys::TypeOf;

// The numbers travel in packets and saves and, with the names, in content authors' messages.
TEST(TypeCodes, TheKindsKeepTheirNumbersAndNames)
{
    std::vector<std::pair<std::string_view, int>> rows;
    Sys::ForEachValueKind([&]<class K>(K) { rows.emplace_back(K::Name, K::Code); });
    const std::vector<std::pair<std::string_view, int>> expected{
        {"Boolean", 3},   {"Char", 4},     {"SByte", 5},        {"Byte", 6},     {"Int16", 7},
        {"UInt16", 8},    {"Int32", 9},    {"UInt32", 10},      {"Int64", 11},   {"UInt64", 12},
        {"Single", 13},   {"Double", 14},  {"DateTime", 16},    {"String", 18},  {"UVector4", 19},
        {"UQuaternion", 20}, {"UVector3", 22}, {"UVector2", 23}, {"Vector2Int", 24}, {"Guid", 25}};
    EXPECT_EQ(rows, expected);
}

TEST(TypeCodes, EveryKindIsTheKindOfItsRegisteredType)
{
    Sys::ForEachValueKind([]<class K>(K) {
        SCOPED_TRACE(K::Name);
        const Sys::TypeInfo& type = TypeOf<typename K::Type>();
        EXPECT_EQ(Sys::ValueKindCodeOf(type), K::Code);
        EXPECT_EQ(Sys::VisitValueKind(K::Code, std::string_view(), []<class R>(R) { return R::Name; }), K::Name);
        // The runtime's own kinds are its type codes; the world forms' kinds are none of them.
        if (K::IsRuntime) {
            EXPECT_EQ(static_cast<int>(type.Code()), K::Code);
            EXPECT_EQ(Sys::TypeCodeMember(type.Code()), K::Name);
        } else {
            EXPECT_EQ(type.Code(), Sys::TypeCode::Object);
            EXPECT_EQ(Sys::TypeCodeMember(static_cast<Sys::TypeCode>(K::Code)), "");
        }
    });
    // An enumeration is the kind of its underlying integer; other types are of no kind.
    EXPECT_EQ(Sys::ValueKindCodeOf(TypeOf<TypesTest::EPlain>()), 7);
    EXPECT_EQ(Sys::ValueKindCodeOf(TypeOf<Sys::TimeSpan>()), 0);
    EXPECT_EQ(Sys::ValueKindCodeOf(TypeOf<Sys::Color>()), 0);
    EXPECT_EQ(Sys::TypeCodeMember(Sys::TypeCode::DBNull), "DBNull");
    EXPECT_EQ(Sys::TypeCodeMember(static_cast<Sys::TypeCode>(17)), "");
}
