#include "Shared/Base/Runtime/Expressions/ImplicitConversions.h"

#include <array>
#include <utility>

namespace Platform::Expressions {

namespace {

using enum TypeCode;

constexpr size_t kCodes = static_cast<size_t>(String) + 1;
using Table = std::array<std::vector<TypeCode>, kCodes>;

// Written target first, as the widening rules are usually stated; turning it around gives each
// source its targets in the order of this listing, which is the order overloads are tried in.
Table Build()
{
    const std::vector<std::pair<TypeCode, std::vector<TypeCode>>> byTarget{
        {Int16, {SByte, Byte}},
        {UInt16, {Char, Byte}},
        {Int32, {Char, SByte, Byte, Int16, UInt16}},
        {UInt32, {Char, Byte, UInt16}},
        {Int64, {Char, SByte, Byte, Int16, UInt16, Int32, UInt32}},
        {UInt64, {Char, Byte, UInt16, UInt32}},
        {Single, {Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64}},
        {Double, {Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single}},
        {Decimal, {Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64}},
        {Object, {Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64}},
    };
    Table table;
    for (const auto& [target, sources] : byTarget) {
        for (TypeCode source : sources)
            table[static_cast<size_t>(source)].push_back(target);
    }
    return table;
}

} // namespace

const std::vector<TypeCode>* ImplicitConversions::Get(TypeCode code)
{
    static const Table conversions = Build();
    const auto index = static_cast<size_t>(code);
    if (index >= conversions.size() || conversions[index].empty())
        return nullptr;
    return &conversions[index];
}

} // namespace Platform::Expressions
